/*
 * Checks that the text of a result file turns back into headers and records. Single lines are
 * parsed first; then a parser walks a file written to a temporary directory, and a finder on top
 * of it looks up records by path and source index. The parser has to be reset before reading, and
 * its headers and records come from one shared position, so asking for one kind uses up lines of
 * the other. The finder reads ahead through the parser and caches what it passes. The last test
 * compares the parser's reading with that of a separate Python program.
 */
#include "engine/transfer/output/ZyrdtOutputParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "engine/transfer/output/ZyrdtOutputRecordFinder.h"
#include "engine/transfer/tests/ResultRecordReading.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrdt_output_parser_test {

using namespace _zyr::driver::transfer;

// Flattens a record into one string so that a single comparison covers every field. Numbers come
// out in decimal: the reason A001 shows as 40961 and the sequence 0000001A as 26.
std::string recordText(const ZyrdtOutputRecord& r) {
    return r.getResult() + "|" + std::to_string(r.getReason()) + "|" + r.getOperationType() + "|" +
           std::to_string(r.getSequence()) + "|" + std::to_string(r.getSourceIndex()) + "|" + r.getPath();
}

// The reason is read as hex and cut to 16 bits: 12345 leaves 0x2345, which is 9029. SW and ST need
// dashes there and are refused with a number. One blank after the sequence number is the
// separator, and further blanks belong to the path.
TEST(ZyrdtOutputRecord, ParsesOnlyWellFormedLines) {
    struct Case {
        const char* line;
        // Decides whether a source token is expected. With one source, SRC1 is simply the start of
        // the path; with more, the token is required, in upper case, with an index below this
        // number.
        uint32_t sources;
        const char* parsed;  // null: no record
    } cases[] = {
        {"OK 0000 FT 0000001A /a", 1, "OK|0|FT|26|0|/a"},
        {"ok 2c0e FT 1 /a", 1, "ok|11278|FT|1|0|/a"},                   // lower case kept
        {"NG zz FT 00000001 /a", 1, "NG|0|FT|1|0|/a"},                  // no hex number: reason 0
        {"NG 12345 FT 00000001 /a", 1, "NG|9029|FT|1|0|/a"},            // kept in 16 bits
        {"  OK   0001  DE  00000002   /d  ", 1, "OK|1|DE|2|0|  /d  "},  // the rest of the line
        {"SW ---- FT 00000003 /a", 1, "SW|0|FT|3|0|/a"},
        {"SW 0000 FT 00000003 /a", 1, nullptr},
        {"ST 2C0E FT 00000003 /a", 1, nullptr},
        {"OK 0000 FT 00000001 SRC1 /a", 1, "OK|0|FT|1|0|SRC1 /a"},  // one source: all of it is the path
        {"OK 0000 FT 00000001 /a b", 1, "OK|0|FT|1|0|/a b"},        // a blank in the path
        {"OK 0000 FT 00000001 SRC2 /a", 3, "OK|0|FT|1|2|/a"},
        {"OK 0000 FT 00000001 SRC3 /a", 3, nullptr},  // index not below the number of sources
        {"OK 0000 FT 00000001 /a", 3, nullptr},       // no source token
        {"OK 0000 FT 00000001 src1 /a", 3, nullptr},
        {"OK 0000 FT 00000001 SRC99999999999 /a", 3, nullptr},
        {"SW ---- FT 1200 FILES OMITTED", 1, nullptr},
        {"SW ---- FT 1200 FILES OMITTED", 2, nullptr},
        {"OK 0000 FT", 1, nullptr},
        {"OK 0000 FT 00000001", 1, nullptr},
        {"OK 0000 FT 00000001 a\\#012b", 1, "OK|0|FT|1|0|a\nb"},
        {"XX 0000 FT 00000001 /a", 1, nullptr},
        {"", 1, nullptr},
        {"TRANSFER h:1", 1, nullptr},
    };
    for (const Case& c : cases) {
        const std::unique_ptr<ZyrdtOutputRecord> r = ZyrdtOutputRecord::createInstance(c.line, c.sources);
        // A refused line gives null and no exception, so it is handled before the record is
        // dereferenced.
        if (c.parsed == nullptr) {
            EXPECT_EQ(r, nullptr) << c.line;
        } else {
            ASSERT_NE(r, nullptr) << c.line;
            EXPECT_EQ(recordText(*r), c.parsed) << c.line;
        }
    }
}

// The number of sources decides what a source keyword may look like. With one it is SRC without an
// index, in either case; with several the index is required. DST needs the blank after it even
// when the path is empty, while an unrelated word such as DSTX is simply no header.
TEST(ZyrdtOutputHeader, ParsesHeadersAndRefusesBadSourceKeywords) {
    struct Case {
        const char* line;
        uint32_t sources;
        int32_t type;  // 0: no header; -1 illegal argument; -2 standard failure
        uint32_t index;
        const char* value;
    } cases[] = {
        {"TRANSFER host:33001", 1, 3, 0, "host:33001"},
        {"transfer host:1 more", 1, 3, 0, "host:1 more"},
        {"SRC h:22:/a", 1, 1, 0, "h:22:/a"},
        {"src /a", 1, 1, 0, "/a"},
        {"SRC1 /a", 1, -1, 0, nullptr},
        {"SRC0 /a", 2, 1, 0, "/a"},
        {"SRC12x /a", 13, 1, 12, "/a"},  // text after the digits is ignored
        {"SRC /a", 2, -2, 0, nullptr},
        {"src1 /a", 2, -2, 0, nullptr},
        {"TRANSFERS x", 1, -1, 0, nullptr},  // taken for a source keyword
        {"DST h:22:/with blank", 1, 2, 0, "h:22:/with blank"},
        {"DST ", 1, 2, 0, ""},  // an empty path
        {"DST", 1, -1, 0, nullptr},
        {"DSTX /a", 1, 0, 0, nullptr},
        {"OK 0000 FT 00000001 /a", 1, 0, 0, nullptr},
        {"", 1, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        if (c.type == -1) {
            EXPECT_THROW(ZyrdtOutputHeader::createInstance(c.line, c.sources), sefo::_rt::SefoIllegalArgumentException)
                << c.line;
            continue;
        }
        // A source keyword without a usable index among several sources fails with another
        // exception type than a malformed keyword, so the two are told apart here.
        if (c.type == -2) {
            EXPECT_THROW(ZyrdtOutputHeader::createInstance(c.line, c.sources), sefo::_rt::SefoStdException) << c.line;
            continue;
        }
        const std::unique_ptr<ZyrdtOutputHeader> h = ZyrdtOutputHeader::createInstance(c.line, c.sources);
        if (c.type == 0) {
            EXPECT_EQ(h, nullptr) << c.line;
            continue;
        }
        ASSERT_NE(h, nullptr) << c.line;
        EXPECT_EQ(h->getType(), c.type) << c.line;
        EXPECT_EQ(h->getIndex(), c.index) << c.line;
        EXPECT_EQ(h->getValue(), c.value) << c.line;
        // A parsed header keeps its line unchanged as the description, including lower-case
        // keywords and text that was ignored.
        EXPECT_EQ(h->getDescription(), c.line);
    }
    // The other form of createInstance takes type, index and value. No line was parsed, so the
    // description is empty, and a type outside the known ones, here 4, is refused.
    EXPECT_STREQ(ZyrdtOutputHeader::createInstance(2, 0, "/d")->getTypeAsString(), "DST");
    EXPECT_EQ(ZyrdtOutputHeader::createInstance(1, 4, "/s")->getDescription(), "");
    EXPECT_THROW(ZyrdtOutputHeader::createInstance(4, 0, "/d"), sefo::_rt::SefoIllegalArgumentException);
}

// Gives the tests a temporary directory and parsers over files written into it.
class ResultFile : public ::testing::Test {
protected:
    // The parser is returned before its reset, so the caller has to reset it. The file name is the
    // same in every call, so new content replaces what an earlier parser was made for.
    std::unique_ptr<ZyrdtOutputParser> parserOf(const std::string& content, uint32_t sources = 1) {
        return ZyrdtOutputParser::createInstance(dir.write("records", content), sources);
    }
    // Collects records from the current position to the end, which leaves nothing for a later read
    // until the parser is reset.
    std::vector<std::string> records(ZyrdtOutputParser& p) {
        std::vector<std::string> out;
        while (auto r = p.createNextRecord()) out.push_back(recordText(*r));
        return out;
    }
    zyrtest::TempDir dir;
};

TEST_F(ResultFile, HeadersAndRecordsShareOnePosition) {
    auto p = parserOf("TRANSFER h:1\nSRC /a\nOK 0000 FT 00000001 /a/x\nDST /d\nNG A001 FT 00000002 /a/y\n");
    // Before the first reset there is no position to read from, and both reads throw.
    EXPECT_THROW(p->createNextHeader(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(p->createNextRecord(), sefo::_rt::SefoIllegalStateException);
    p->reset();
    EXPECT_EQ(p->createNextHeader()->getType(), 3);
    EXPECT_EQ(p->createNextRecord()->getPath(), "/a/x");  // passes over "SRC /a"
    EXPECT_EQ(p->createNextHeader()->getValue(), "/d");
    // The search for another header passes over the NG record as well, which is why the next
    // request for a record finds nothing.
    EXPECT_EQ(p->createNextHeader(), nullptr);  // reads to the end
    EXPECT_EQ(p->createNextRecord(), nullptr);
    p->reset();
    EXPECT_EQ(records(*p), (std::vector<std::string>{"OK|0|FT|1|0|/a/x", "NG|40961|FT|2|0|/a/y"}));

    auto onlyRecords = parserOf("OK 0000 FT 00000001 /a\n");
    // With no header in the file, the first call consumes its one record. Reset again to get at
    // records after such a search.
    onlyRecords->reset();
    EXPECT_EQ(onlyRecords->createNextHeader(), nullptr);
    EXPECT_EQ(onlyRecords->createNextRecord(), nullptr);
}

// Making a parser does not touch the file. It is opened on reset, so a missing file is reported
// there.
TEST_F(ResultFile, MissingFileIsFileNotFound) {
    auto p = ZyrdtOutputParser::createInstance(dir.file("none"), 1);
    try {
        p->reset();
        FAIL() << "no exception";
    } catch (const sefo::io::SefoFileNotFoundException& e) {
        EXPECT_EQ(e.getMessage(), "Opening a file to read the application output.");
    }
}

// A line longer than the reader's line is passed over whole: its tail never
// counts as a line of its own, so a long name cannot hide a record.
TEST_F(ResultFile, OverlongLineIsOneLine) {
    const std::string forged = "OK 0000 FT 00000009 /forged";
    // With 8,174 characters of name the first 8,195 end just before the
    // forged text, which a reader in pieces would take for a record.
    for (size_t head :
         {ZyrdtOutputParser::LINE_MAX_ - 21, ZyrdtOutputParser::LINE_MAX_ * 2 - 21, ZyrdtOutputParser::LINE_MAX_ * 3}) {
        // The text before the name is 21 characters long, counting the slash. A head of LINE_MAX_
        // - 21 therefore puts the forged text at offset 8,195, and the second head puts it at
        // 16,390, the start of a third piece.
        auto p = parserOf("OK 0000 FT 00000001 /" + std::string(head, 'x') + forged + "\nOK 0000 FT 00000002 /b\n");
        p->reset();
        EXPECT_EQ(records(*p), (std::vector<std::string>{"OK|0|FT|2|0|/b"})) << head;
    }
    const std::string longest = "OK 0000 FT 00000003 /" + std::string(ZyrdtOutputParser::LINE_MAX_ - 21, 'y');
    ASSERT_EQ(longest.size(), ZyrdtOutputParser::LINE_MAX_);
    // A line of exactly LINE_MAX_ characters is still accepted, and its CR LF does not count
    // towards the length. One more character makes the second line too long, so it is dropped.
    auto p = parserOf(longest + "\r\n" + longest + "y\n");
    p->reset();
    // The first 20 characters are the fields and their blanks; the path starts with the slash
    // after them.
    EXPECT_EQ(records(*p), (std::vector<std::string>{"OK|0|FT|3|0|" + longest.substr(20)}));
}

TEST_F(ResultFile, CutOffLastLineAndNulBytesAreNoRecords) {
    // The length is passed explicitly because the NUL would otherwise end the string inside the
    // first line.
    auto p =
        parserOf(std::string("OK 0000 FT 00000001 /a\0\nOK 0000 FT 00000002 /b\nOK 0000 FT 00000003 /partial", 74));
    p->reset();
    const std::vector<std::string> got = records(*p);
    // The line with the NUL still counts as a record, though its text is not compared. The last
    // line has no newline and gives none, as a writer may have been stopped in the middle of it.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1], "OK|0|FT|2|0|/b");
}

// Every path the writer escapes reads back as it was, blanks included, and
// a newline in a name never makes a record of its own.
TEST_F(ResultFile, WrittenRecordsReadBack) {
    const std::string names[] = {"/d/x\nOK 0000 FT 00000063 /etc/passwd",
                                 "/d/a\nb",
                                 "/d/\x1b[2J",
                                 "/d/caf\xc3\xa9",
                                 "/d/lit\\#012",
                                 "/d/two  blanks ",
                                 " /lead"};
    std::string content;
    uint32_t sequence = 1;
    for (const std::string& n : names) {
        // Written with one source, so there is no source token and the path runs to the end of the
        // line. This is what lets leading and trailing blanks come back.
        content += ZyrdtOutputLines::record("OK", 0, ZyrdtRecordKind::FILE_, sequence++, 1, 0, n) + "\n";
    }
    auto p = parserOf(content);
    p->reset();
    for (const std::string& n : names) {
        auto r = p->createNextRecord();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->getPath(), n);
    }
    // Had a newline in a name reached the file unescaped, there would be an extra record left over
    // here.
    EXPECT_EQ(p->createNextRecord(), nullptr);
}

// Adds a finder to the file fixture and keeps the parser that the finder reads from.
class Finder : public ResultFile {
protected:
    std::unique_ptr<ZyrdtOutputRecordFinder> finderOf(const std::string& content, uint32_t sources = 1) {
        // The finder gets a bare pointer, so the parser has to outlive it. A second call frees the
        // previous parser, after which the earlier finder must no longer be used.
        parser = parserOf(content, sources);
        return ZyrdtOutputRecordFinder::createInstance(parser.get());
    }
    // Turns a failed search into the word none, so found and missing records can be compared in
    // the same way.
    static std::string found(const std::unique_ptr<ZyrdtOutputRecord>& r) { return r ? recordText(*r) : "none"; }
    std::unique_ptr<ZyrdtOutputParser> parser;
};

TEST_F(Finder, FindsByExactPathAndSourceIndex) {
    auto f = finderOf(
        "TRANSFER h:1\nSRC0 /s0\nSRC1 /s1\nDST /d\n"
        "OK 0000 DE 00000001 SRC0 /A\n"
        "OK 0000 FT 00000002 SRC0 /A\n"
        "NG A001 FT 00000003 SRC0 /b\n"
        "OK 0000 FT 00000004 SRC1 /b\n"
        "OK 0000 ft 00000005 SRC1 /c\n"
        "ST ---- FT 00000006 SRC0 /c\n"
        "OK 0000 FT 00000007 SRC0 /c\n",
        2);
    // Read from the file past /A's records: "/a" is another file.
    EXPECT_EQ(found(f->find("/a", 0)), "none");
    // Taken from the cache, which held /A (the DE record is not kept).
    EXPECT_EQ(found(f->find("/A", 0)), "OK|0|FT|2|0|/A");
    // A record is handed out once: finding it takes it out of the cache, and the file has already
    // been read to its end.
    EXPECT_EQ(found(f->find("/A", 0)), "none");
    // The first /b read (source 0) was cached; source 1's record was dropped.
    EXPECT_EQ(found(f->find("/b", 1)), "none");
    // The miss for source 1 left the cached record of source 0 in place, so it can still be found.
    EXPECT_EQ(found(f->find("/b", 0)), "NG|40961|FT|3|0|/b");
    // The cache holds one record per path and keeps the first, here sequence 5 of source 1.
    // Records 6 and 7 of source 0 came later and were dropped. The lower-case ft counts as a file
    // record.
    EXPECT_EQ(found(f->find("/c", 0)), "none");
    EXPECT_EQ(found(f->find("/c", 1)), "OK|0|ft|5|1|/c");
}

TEST_F(Finder, ReadsAheadInOrderAndStopsAtAFullCache) {
    // The search for /y caches the first /x on its way and stops at the match, so the second /x is
    // still unread. It is read from the file only after the cached one has been taken.
    auto f = finderOf("OK 0000 FT 00000001 /x\nST ---- FT 00000002 /y\nOK 0000 FT 00000003 /x\n");
    EXPECT_EQ(found(f->find("/y", 0)), "ST|0|FT|2|0|/y");
    EXPECT_EQ(found(f->find("/x", 0)), "OK|0|FT|1|0|/x");  // the first of two
    EXPECT_EQ(found(f->find("/x", 0)), "OK|0|FT|3|0|/x");

    std::string many;
    const size_t cacheMax = ZyrdtOutputRecordFinder::CACHE_MAX_;
    // Two lines more than the cache holds: the first extra one meets the full cache, and the
    // second is the one searched for.
    for (size_t i = 0; i < cacheMax + 2; ++i) many += "OK 0000 FT 00000001 /f" + std::to_string(i) + "\n";
    auto full = finderOf(many);
    // After caching /f0 ... the cache is full when /f100000 is read.
    EXPECT_EQ(found(full->find("/f" + std::to_string(cacheMax + 1), 0)), "none");
    // The same search now succeeds because reading goes on from where it stopped. After a full
    // cache, none means not reached yet, not that the file lacks the record. Cached entries such
    // as /f7 remain available.
    EXPECT_EQ(found(full->find("/f" + std::to_string(cacheMax + 1), 0)), "OK|0|FT|1|0|/f100001");
    EXPECT_EQ(found(full->find("/f7", 0)), "OK|0|FT|1|0|/f7");

    EXPECT_THROW(ZyrdtOutputRecordFinder::createInstance(nullptr), sefo::_rt::SefoNullPointerException);
    auto missing = ZyrdtOutputParser::createInstance(dir.file("none"), 1);
    // The finder opens the file through the parser when it is created, so a missing file is
    // reported here and not at the first search. This is also why finderOf does not reset the
    // parser.
    EXPECT_THROW(ZyrdtOutputRecordFinder::createInstance(missing.get()), sefo::io::SefoFileNotFoundException);
}

// The same files read by our parser and by the independent Python reader
// of testsupport/resultrecord give the same headers and records.
TEST_F(ResultFile, IndependentReaderAgrees) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 missing";
    // The header block for two sources. The second source path contains a newline, so the escaping
    // of header values is compared too.
    const std::string head = ZyrdtOutputLines::transferHeader("srv", 33001) + "\n" +
                             ZyrdtOutputLines::sourceHeader(2, 0, "srv:33001:/s 0") + "\n" +
                             ZyrdtOutputLines::sourceHeader(2, 1, "srv:33001:/s\n1") + "\n" +
                             ZyrdtOutputLines::destinationHeader("/d") + "\n";
    // Builds one file record with its line end. Cases that need another kind, no line end or a
    // malformed line add their text directly.
    auto rec = [](const char* status, uint16_t reason, uint32_t seq, uint32_t sources, uint32_t index,
                  const std::string& path) {
        return ZyrdtOutputLines::record(status, reason, ZyrdtRecordKind::FILE_, seq, sources, index, path) + "\n";
    };
    struct Case {
        const char* name;
        uint32_t sources;
        // The contents mix lines from the writer with handmade ones: numbers too wide for their
        // field or negative, a line that is only CR LF, a source index equal to the number of
        // sources, and a source header that the parser refuses.
        std::string content;
    } cases[] = {
        {"blanks in paths", 1, "SRC /s\n" + rec("OK", 0, 1, 1, 0, "/s/a b") + rec("OK", 0, 2, 1, 0, "/s/c")},
        {"non-ASCII and controls", 1,
         rec("OK", 0, 1, 1, 0, "/s/\xe6\x97\xa5\xe6\x9c\xac") + rec("NG", 0xA003, 2, 1, 0, "/s/n\nOK 0000 FT 3 /x") +
             rec("OK", 1, 4, 1, 0, "/s/\x1b[31m\xc2\x9b") + rec("OK", 1, 5, 1, 0, "/s/\\#101") +
             rec("OK", 1, 6, 1, 0, "/s/\xff\xfe")},
        {"several sources", 2,
         head + rec("OK", 0, 1, 2, 0, "/s0/a") + rec("ST", 0, 2, 2, 1, "/s1/b") +
             ZyrdtOutputLines::record("OK", 0x2C0C, ZyrdtRecordKind::MIRRORING_, 3, 2, 0, "/d/old") + "\n" +
             "OK 0000 FT 00000004 SRC2 /s2/none\n"},
        {"SRC lines with one source", 1, "SRC /a\nSRC1 /b\n" + rec("OK", 0, 1, 1, 0, "/a/x")},
        {"FILES OMITTED", 1, rec("SW", 0, 1, 1, 0, "/w") + ZyrdtOutputLines::omittedFiles(1200) + "\n"},
        {"FILES OMITTED, two sources", 2, rec("SW", 0, 1, 2, 1, "/w") + ZyrdtOutputLines::omittedFiles(7) + "\n"},
        {"truncated last line", 1, rec("OK", 0, 1, 1, 0, "/a") + "ST ---- FT 00000002 /b"},
        {"over-long line", 1, "OK 0000 FT 00000001 /" + std::string(9000, 'q') + " OK 0000 FT 00000002 /z\n"},
        {"hand-written oddities", 1,
         "ok zz ft 1 /a\n  NG   12345  FT  ABCDEF0123 /b  \nSW 0000 FT 1 /c\nOK 0000 FT\n\r\nOK -1 FT -1 /d\r\n"},
        {"bad source keyword", 2, "TRANSFER h:1\nSRC /a\nDST /d\n" + rec("OK", 0, 1, 2, 1, "/a")},
    };
    for (const Case& c : cases) {
        const std::string path = dir.write("edge", c.content);
        const zyrtest::CommandResult python = transfertest::independentReading(path, c.sources);
        // The Python reader has to end with status 0 for every case, including the refused header.
        // Otherwise its output means nothing and the test stops with its error text.
        ASSERT_EQ(python.status, 0) << c.name << ": " << python.err;
        // Both readings are compared as complete text, so a difference in order or in the number
        // of records fails as well as one in a field.
        EXPECT_EQ(transfertest::ourReading(path, c.sources), python.out) << c.name;
    }
}

}  // namespace zyrdt_output_parser_test
