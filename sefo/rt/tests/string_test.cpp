// The portable string layer: conversions, bounded copies, edits and the line
// readers.
#include "sefo/rt/string.h"

#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/TempDir.h"

using namespace sefo::_rt;

namespace {

// Each conversion is pinned to exact text because callers may compare or store it.
TEST(RtStringConversions, NumbersAndHex) {
    EXPECT_EQ("-42", to_tstring(-42));
    // This is the largest 64-bit unsigned value, 2^64 - 1. A conversion passing through a signed
    // type would print -1 instead.
    EXPECT_EQ("18446744073709551615", to_tstring(18446744073709551615ULL));
    EXPECT_EQ("1.500000", to_tstring(1.5));
    EXPECT_EQ("0.250000", to_tstring(0.25f));
    // The length form takes just the first two characters, so its input need not be terminated at
    // that point.
    EXPECT_EQ("ab", to_tstring("abc", 2));
    const unsigned char bytes[] = {0x00, 0xAB, 0x10};
    EXPECT_EQ("00ab10", to_hex_tstring(bytes, 3));
    EXPECT_EQ("", to_hex_tstring(bytes, 0));
}

TEST(RtStringParsing, Txtoi) {
    // Digits are read as hexadecimal: "1A" is 1 * 16 + 10 = 26. Leading blanks are skipped, and
    // "FFFFFFFF" fills all 32 bits, which reads as -1 in an int. Text without digits gives 0, so a
    // caller cannot tell it from a real zero.
    const struct {
        const char* text;
        int value;
    } cases[] = {
        {"1A", 26}, {"ff", 255}, {"  10", 16}, {"xyz", 0}, {"", 0}, {"123456789", 0x12345678}, {"FFFFFFFF", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value, txtoi(c.text)) << c.text;
    }
    EXPECT_EQ(0, txtoi(nullptr));
}

TEST(RtStringCopying, BoundedCopiesNeverWriteBeyondTheSize) {
    char buf[8];
    // The 'G' filler makes every byte the copy leaves alone recognizable afterwards.
    memset(buf, 'G', sizeof(buf));
    // Three characters plus the terminator fill the size of 4 exactly, so index 4 must still hold
    // the filler.
    EXPECT_EQ(0, tcscpy_s(buf, 4, "abc"));
    EXPECT_STREQ("abc", buf);
    EXPECT_EQ('G', buf[4]);
    memset(buf, 'G', sizeof(buf));
    // "abcd" needs five bytes. The copy is refused and leaves an empty string rather than a
    // shortened one.
    EXPECT_EQ(22, tcscpy_s(buf, 4, "abcd"));
    EXPECT_EQ('\0', buf[0]);
    EXPECT_EQ(std::string(4, 'G'), std::string(buf + 4, 4));
    EXPECT_EQ(22, tcscpy_s(nullptr, 4, "a"));
    EXPECT_EQ(22, tcscpy_s(buf, 0, "a"));
    EXPECT_EQ(22, tcscpy_s(buf, 4, nullptr));

    memset(buf, 'G', sizeof(buf));
    // With a count of 4 the two characters are followed by two zero bytes. Padding stops at the
    // count, not at the buffer size of 8.
    EXPECT_EQ(0, tcsncpy_s(buf, 8, "ab", 4));
    EXPECT_EQ(std::string("ab\0\0GGGG", 8), std::string(buf, 8));
    memset(buf, 'G', sizeof(buf));
    // A count shorter than the source copies three characters and adds no terminator, so the
    // buffer must be compared by length here and not as a C string.
    EXPECT_EQ(0, _strncpy_s(buf, 8, "abcdef", 3));
    EXPECT_EQ("abcGGGGG", std::string(buf, 8));
    memset(buf, 'G', sizeof(buf));
    // A count of 5 exceeds the size of 4 and is refused before any byte is written, unlike the
    // too-long tcscpy_s above, which empties the destination.
    EXPECT_EQ(22, tcsncpy_s(buf, 4, "abcdef", 5));
    EXPECT_EQ(std::string(8, 'G'), std::string(buf, 8));
}

// Collects the fields by passing the buffer on the first call and null afterwards, with the cursor
// carrying the position. The text is copied with its terminator because the tokenizer takes a
// writable buffer, and each field is copied out before that buffer goes away.
std::vector<std::string> fieldsOf(const char* text, const char* delimiters) {
    std::vector<char> buf(text, text + strlen(text) + 1);
    std::vector<std::string> out;
    char* cursor = nullptr;
    for (char* f = tcstok_e(buf.data(), delimiters, &cursor); f != nullptr;
         f = tcstok_e(nullptr, delimiters, &cursor)) {
        out.push_back(f);
        // Stops after eleven fields, so a cursor that fails to advance shows up as a wrong result
        // instead of an endless loop.
        if (out.size() > 10) {
            break;
        }
    }
    return out;
}

TEST(RtStringTokenizing, EmptyFieldsAreKeptByTcstokE) {
    using V = std::vector<std::string>;
    EXPECT_EQ((V{"a", "", "b"}), fieldsOf("a,,b", ","));
    // A leading delimiter yields an empty first field, but a trailing one yields nothing after it:
    // ",a," gives two fields, not three.
    EXPECT_EQ((V{"", "a"}), fieldsOf(",a,", ","));
    EXPECT_EQ((V{"a", "b", "c"}), fieldsOf("a;b,c", ",;"));
    EXPECT_EQ((V{}), fieldsOf("", ","));
    char* cursor = nullptr;
    char text[] = "a";
    EXPECT_EQ(nullptr, tcstok_e(text, nullptr, &cursor));
    EXPECT_EQ(nullptr, tcstok_e(text, ",", nullptr));

    // tcstok_s differs from tcstok_e: it treats the run ",," as one separator, so no empty field
    // appears between "a" and "b".
    char skip[] = "a,,b";
    char* ctx = nullptr;
    EXPECT_STREQ("a", tcstok_s(skip, ",", &ctx));
    EXPECT_STREQ("b", tcstok_s(nullptr, ",", &ctx));
    EXPECT_EQ(nullptr, tcstok_s(nullptr, ",", &ctx));
}

TEST(RtStringEditing, TrimLineBreaksAndWhiteSpace) {
    // Everything from the first line break on is dropped, including the "cd" that follows it.
    char crlf[] = "ab\r\ncd";
    bool cut = false;
    ttrim_line_breaks(crlf, &cut);
    EXPECT_STREQ("ab", crlf);
    EXPECT_TRUE(cut);
    char plain[] = "ab";
    // The flag starts out true so that the check below proves the call writes false when nothing
    // is cut.
    cut = true;
    _trim_line_breaks(plain, &cut);
    EXPECT_STREQ("ab", plain);
    EXPECT_FALSE(cut);
    ttrim_line_breaks(nullptr, &cut);
    EXPECT_EQ("x", tstring_trim_line_breaks("x\ny\n"));
    EXPECT_EQ("", tstring_trim_line_breaks("\rx"));

    char spaced[] = " \t x y \t";
    EXPECT_STREQ("x y", ttrim_white_spaces(spaced, strlen(spaced)));
    char blanks[] = "   ";
    // Leading blanks are skipped by moving the returned pointer, not by shifting bytes. For three
    // blanks it ends up on the terminator, so callers must use the result and keep the original
    // pointer for freeing.
    char* r = ttrim_white_spaces(blanks, 3);
    EXPECT_STREQ("", r);
    EXPECT_EQ(blanks + 3, r);
    // Only length bytes are considered; a terminator is written there.
    char longer[] = " ab  cd";
    EXPECT_STREQ("ab", ttrim_white_spaces(longer, 4));
    EXPECT_EQ(nullptr, ttrim_white_spaces(nullptr, 3));
    EXPECT_EQ("x y", tstring_trim_white_spaces("\t x y  "));
    // The string overload stops at the embedded zero, so the "b" behind it is lost.
    EXPECT_EQ("a", tstring_trim_white_spaces(std::string(" a\0 b", 5)));
}

TEST(RtStringEditing, PathsAndPadding) {
    char win[] = "a\\b\\c";
    treplace_path_separators(win, strlen(win), '\\');
    EXPECT_STREQ("a/b/c", win);
    char partial[] = "a:b:c";
    // Only the first three bytes are handled, and a terminator lands at index 3, so ":c"
    // disappears from the result.
    treplace_path_separators(partial, 3, ':');
    EXPECT_STREQ("a/b", partial);

    EXPECT_EQ("a", tcut_curdir_description("./a"));
    // A bare "./" stays as it is; the prefix is removed only when something follows it.
    EXPECT_EQ("./", tcut_curdir_description("./"));
    EXPECT_EQ("a/./b", tcut_curdir_description("a/./b"));

    char buf[5] = "7";
    // The third argument is the total width, not the number of characters to add: "7" padded to 3
    // gains two zeros.
    EXPECT_EQ(0, tcspadhead(buf, sizeof(buf), 3, '0'));
    EXPECT_STREQ("007", buf);
    char tail[5] = "7";
    EXPECT_EQ(0, tcspadtail(tail, sizeof(tail), 3, '0'));
    EXPECT_STREQ("700", tail);
    // A width of 5 in a five-byte buffer leaves no room for the terminator and is refused.
    EXPECT_EQ(-1, tcspadhead(tail, sizeof(tail), sizeof(tail), '0'));
    EXPECT_EQ(-1, tcspadtail(nullptr, 5, 3, '0'));
    char wide[5] = "1234";
    // Text already wider than requested counts as success and is not shortened.
    EXPECT_EQ(0, tcspadhead(wide, sizeof(wide), 2, '0'));
    EXPECT_STREQ("1234", wide);
}

TEST(RtStringEditing, ReplaceFamily) {
    using Fn = bool (*)(std::string&, const std::string&, const std::string&);
    // The head and tail forms match only at their own end of the text, while tstring_replace takes
    // the first match and tstring_rreplace the last. An empty search matches at the edge where
    // each function looks, so the replacement is inserted there.
    const struct {
        Fn fn;
        const char* text;
        const char* search;
        const char* replacement;
        bool result;
        const char* after;
    } cases[] = {
        {tstring_replace_tail, "file.txt", ".txt", ".bak", true, "file.bak"},
        {tstring_replace_tail, "file.txt", ".doc", ".bak", false, "file.txt"},
        {tstring_replace_tail, "a.txt.txtx", ".txt", "!", false, "a.txt.txtx"},
        {tstring_replace_head, "file.txt", "txt", "x", false, "file.txt"},
        {tstring_replace_head, "file.txt", "file", "doc", true, "doc.txt"},
        {tstring_replace, "abab", "b", "X", true, "aXab"},
        {tstring_rreplace, "abab", "b", "X", true, "abaX"},
        {tstring_replace, "ab", "", "X", true, "Xab"},
        {tstring_rreplace, "ab", "", "X", true, "abX"},
        {tstring_replace_tail, "ab", "", "X", true, "abX"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(c.result, c.fn(text, c.search, c.replacement)) << c.text << " " << c.search;
        EXPECT_EQ(c.after, text) << c.text << " " << c.search;
    }

    std::string aaa = "aaa";
    // Inserted text is not searched again. Otherwise replacing "a" with "aa" would never finish;
    // here three matches turn into six characters.
    EXPECT_EQ(3u, tstring_replace_all(aaa, "a", "aa"));
    EXPECT_EQ("aaaaaa", aaa);
    std::string none = "abc";
    EXPECT_EQ(0u, string_replace_all(none, "x", "y"));
    // Unlike the single replacements, replacing all treats an empty search as no match.
    EXPECT_EQ(0u, string_replace_all(none, "", "y"));
    EXPECT_EQ("abc", none);
    std::string path = "a//b//c";
    EXPECT_EQ(2u, string_replace_all(path, "//", "/"));
    EXPECT_EQ("a/b/c", path);

    std::string padded = "ab";
    // Here 3 is the number of characters appended, not a total width as in tcspadtail.
    tstring_pad_tail(padded, 3, '-');
    EXPECT_EQ("ab---", padded);
}

TEST(RtStringEditing, TsclearKeepsLengthAndZeroesContent) {
    // This text is long enough to live on the heap in the common libraries, while "abcde" below
    // fits inside the string object, so both kinds of storage are cleared.
    std::string secret = "hunter2-passphrase-longer-than-sso";
    const size_t n = secret.size();
    tsclear(secret);
    EXPECT_EQ(n, secret.size());
    EXPECT_EQ(std::string(n, '\0'), secret);
    std::string s = "abcde";
    _sclear(s);
    EXPECT_EQ(std::string(5, '\0'), s);
}

TEST(RtStringLineReaders, GetlineFromFile) {
    zyrtest::TempDir dir;
    // The explicit length carries the embedded zero into the file; a plain literal would end
    // there.
    const std::string path = dir.write("lines", std::string("abcdef\nx\r\ny\0z\nlast", 19));
    FILE* fp = fopen(path.c_str(), "r");
    ASSERT_NE(nullptr, fp);
    // Four bytes cannot hold "abcdef", so the reader has to assemble that line from several reads.
    char buf[4];
    // The reader drops "\r\n" as a whole, and in the third line what follows the embedded zero is
    // lost.
    const char* expected[] = {"abcdef", "x", "y", "last"};
    for (const char* e : expected) {
        std::string line;
        bool read = false;
        bool end = false;
        _getline(fp, line, read, end, buf, sizeof(buf));
        EXPECT_EQ(e, line);
        EXPECT_TRUE(read);
        // The end is reported together with "last", because no line break follows it.
        EXPECT_EQ(std::string(e) == "last", end) << e;
    }
    std::string line;
    bool read = false;
    bool end = false;
    // A further read after the end delivers no line and clears the read flag.
    _getline(fp, line, read, end, buf, sizeof(buf));
    EXPECT_EQ("", line);
    EXPECT_FALSE(read);
    EXPECT_TRUE(end);

    EXPECT_THROW(_getline(nullptr, line, read, end, buf, 4), SefoNullPointerException);
    EXPECT_THROW(_getline(fp, line, read, end, nullptr, 4), SefoNullPointerException);
    try {
        _getline(fp, line, read, end, buf, 0);
        FAIL() << "size 0 accepted";
    } catch (const SefoIllegalArgumentException& e) {
        EXPECT_EQ("sefo::_rt::string", e.getClazzName());
    }
    fclose(fp);
}

// Records what the logging library is handed.
std::mutex logMutex;
std::vector<std::string> loggedTexts;

// Copies the text under the lock, so the caller's pointer is not needed after the call and
// concurrent callbacks cannot damage the vector.
void record(const char*, uint64_t, int32_t, const char* text, bool) {
    std::lock_guard<std::mutex> g(logMutex);
    loggedTexts.push_back(text);
}

// The same function fills every slot, so a message is captured whichever callback it goes through.
const SEFOLogging RECORDER = {record, record, record, record, record, record, record, record, record};

TEST(RtStringLineReaders, GetlineFromStringStreamLogsNoContent) {
    SEFOLogSetCallbackLogging(&RECORDER);
    SEFOLogSetVerboseCallbackLogging(&RECORDER);
    SEFOLogSetLevel(1);
    SEFOLogSetVerboseLevel(1);
    SEFOLogEnableVerbose();

    std::istringstream in("SECRET-KEY-LINE\r\nab\nlast");
    char buf[6];
    std::vector<std::string> lines;
    bool eofOrError = false;
    // The bound keeps a reader that never reports the end from hanging the test.
    for (int i = 0; i < 5 && !eofOrError; ++i) {
        std::string line;
        bool read = false;
        _getline_str_is(in, line, read, eofOrError, buf, sizeof(buf));
        EXPECT_TRUE(read);
        lines.push_back(line);
    }
    // This reader keeps the '\r' that the file reader removes.
    EXPECT_EQ((std::vector<std::string>{"SECRET-KEY-LINE\r", "ab", "last"}), lines);
    EXPECT_TRUE(eofOrError);

    // Logging is detached before the mutex is taken, since record() locks the same non-recursive
    // mutex.
    SEFOLogDisableVerbose();
    SEFOLogSetCallbackLogging(nullptr);
    SEFOLogSetVerboseCallbackLogging(nullptr);
    std::lock_guard<std::mutex> g(logMutex);
    // Without at least one captured message the loop below would pass without checking anything.
    EXPECT_FALSE(loggedTexts.empty());
    for (const auto& text : loggedTexts) {
        // A six-byte buffer takes five characters at a time, "SECRE", "T-KEY", "-LINE", so these
        // pieces also catch a logged fragment.
        for (const char* piece : {"SECRE", "KEY", "LINE", "last"}) {
            EXPECT_EQ(std::string::npos, text.find(piece)) << text;
        }
    }
}

TEST(RtStringLineReaders, GetlineFromStringStreamEdges) {
    // A buffer of one byte cannot take a character: the read ends instead of
    // repeating forever.
    std::istringstream in("abc\n");
    char one[1];
    std::string line;
    bool read = false;
    bool eofOrError = false;
    _getline_str_is(in, line, read, eofOrError, one, 1);
    EXPECT_TRUE(eofOrError);
    EXPECT_EQ("", line);

    // An empty stream: read is set, the end is reached.
    std::istringstream empty("");
    char buf[8];
    read = false;
    eofOrError = false;
    _getline_str_is(empty, line, read, eofOrError, buf, sizeof(buf));
    EXPECT_TRUE(read);
    EXPECT_TRUE(eofOrError);

    // A stream that throws on failure.
    std::istringstream throwing("");
    // Reading from the empty stream sets failbit and so throws inside the reader, which must
    // report the end through its flag and let no exception out.
    throwing.exceptions(std::ios::failbit);
    eofOrError = false;
    _getline_str_is(throwing, line, read, eofOrError, buf, sizeof(buf));
    EXPECT_TRUE(eofOrError);

    EXPECT_THROW(_getline_str_is(in, line, read, eofOrError, nullptr, 4), SefoNullPointerException);
    EXPECT_THROW(_getline_str_is(in, line, read, eofOrError, buf, 0), SefoIllegalArgumentException);
}

}  // namespace
