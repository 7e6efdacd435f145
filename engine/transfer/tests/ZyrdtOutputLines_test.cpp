/*
 * Checks the text of a transfer's output: names are escaped so that they stay on one line and can
 * be read back, and record, header and option lines are built around them. The name tests compare
 * both directions and move a byte through every position of a longer name. The line tests compare
 * whole strings, so a change of wording, padding or order shows up as a failure. No files are
 * involved; every result comes straight from a static call.
 */
#include "engine/transfer/output/ZyrdtOutputLines.h"

#include <gtest/gtest.h>

#include "engine/transfer/files/ZyrdtSafeName.h"

namespace zyrdt_output_lines_test {

using _zyr::driver::transfer::ZyrdtOptionLineValues;
using _zyr::driver::transfer::ZyrdtOutputLines;
using _zyr::driver::transfer::ZyrdtRecordKind;
using _zyr::driver::transfer::ZyrdtSafeName;

// An escape is a backslash, a hash and the byte as three octal digits: a newline is 10, which
// gives \#012, and 0x9b is 155, which gives \#233. Bytes that form valid UTF-8 stay as they are
// unless they encode a control.
TEST(ZyrdtSafeName, EscapesControlsAndReadsThemBack) {
    struct Case {
        // Held as a string, not a pointer, because one name contains a NUL and its length of 5 has
        // to survive.
        std::string name;
        std::string escaped;
    } cases[] = {
        {"plain name.txt", "plain name.txt"},
        {"a\nOK 0000 FT 00000002 /etc/passwd", "a\\#012OK 0000 FT 00000002 /etc/passwd"},
        {"cr\rbell\a", "cr\\#015bell\\#007"},
        {"\x1b]0;title\x07", "\\#033]0;title\\#007"},
        {"del\x7f", "del\\#177"},
        {"tab\tkept", "tab\tkept"},
        {"caf\xc3\xa9 \xe6\x97\xa5", "caf\xc3\xa9 \xe6\x97\xa5"},  // UTF-8 letters stay
        {"csi\xc2\x9b"
         "31m",
         "csi\\#302\\#23331m"},  // U+009B, the C1 CSI
        {"nbsp\xc2\xa0", "nbsp\xc2\xa0"},
        {"latin1 \xe9t\xe9", "latin1 \\#351t\\#351"},  // not UTF-8
        {"csi8 \x9b"
         "2J",
         "csi8 \\#2332J"},
        {"cut \xe6\x97", "cut \\#346\\#227"},
        {"surrogate \xed\xa0\x80 overlong \xc0\xaf \xe0\x80\xaf",
         "surrogate \\#355\\#240\\#200 overlong \\#300\\#257 \\#340\\#200\\#257"},
        {"emoji \xf0\x9f\x98\x80 max \xf4\x8f\xbf\xbf over \xf4\x90\x80\x80",
         "emoji \xf0\x9f\x98\x80 max \xf4\x8f\xbf\xbf over \\#364\\#220\\#200\\#200"},
        {"lit\\#012", "lit\\#134#012"},  // a literal escape is escaped itself
        {"back\\slash\\#1x", "back\\slash\\#1x"},
        {std::string("nul\0x", 5), "nul\\#000x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZyrdtSafeName::escape(c.name), c.escaped) << c.escaped;
        // Exactly three digits belong to an escape, so \#23331m reads as byte 0x9b followed by
        // 31m. The result is not read again: \#134#012 gives a backslash and #012, not a newline.
        EXPECT_EQ(ZyrdtSafeName::unescape(c.escaped), c.name) << c.escaped;
    }
}

// Names are looked at several bytes a step: a byte to escape is found at
// every place of a step and in the rest after the last whole one, and a tab
// there is still kept.
TEST(ZyrdtSafeName, FindsAControlAtAnyPlaceOfALongName) {
    // One word of eight and a rest; two steps of sixteen, one of eight and a rest.
    const std::string plains[] = {"abcdefghijklm", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS"};
    // The literal escape is four characters after its backslash, so at some positions it crosses
    // from one step into the next.
    const struct {
        std::string byte;
        std::string escaped;
    } kinds[] = {{"\x01", "\\#001"}, {"\x1f", "\\#037"},       {"\x7f", "\\#177"},
                 {"\x9b", "\\#233"}, {"\\#012", "\\#134#012"}, {"\t", "\t"}};
    for (const std::string& plain : plains) {
        for (const auto& kind : kinds) {
            // The bound is inclusive so that the byte is also put after the last character: 14
            // positions for the short name and 46 for the long one.
            for (size_t at = 0; at <= plain.size(); ++at) {
                const std::string name = plain.substr(0, at) + kind.byte + plain.substr(at);
                EXPECT_EQ(ZyrdtSafeName::escape(name), plain.substr(0, at) + kind.escaped + plain.substr(at))
                    << kind.escaped << " at " << at;
            }
        }
    }
}

TEST(ZyrdtOutputLines, RecordsAndHeaders) {
    // The sequence number is padded to eight hex digits, 0x1A becoming 0000001A. The source index
    // appears because there are two sources; with one, as in the next line, it is left out.
    EXPECT_EQ(ZyrdtOutputLines::record("OK", 0, ZyrdtRecordKind::FILE_, 0x1A, 2, 1, "/d/a b"),
              "OK 0000 FT 0000001A SRC1 /d/a b");
    EXPECT_EQ(ZyrdtOutputLines::record("NG", 0xA001, ZyrdtRecordKind::FILE_, 7, 1, 0, "/x"), "NG A001 FT 00000007 /x");
    // SW and ST carry dashes in place of a reason, even when one such as 0x1234 is passed in.
    EXPECT_EQ(ZyrdtOutputLines::record("SW", 0x1234, ZyrdtRecordKind::DIRECTORY_ENTER_, 0xFFFFFFFF, 1, 0, "/d"),
              "SW ---- DE FFFFFFFF /d");
    EXPECT_EQ(ZyrdtOutputLines::record("ST", 0, ZyrdtRecordKind::DIRECTORY_EXIT_, 3, 3, 2, "/d"),
              "ST ---- DX 00000003 SRC2 /d");
    // A mirroring record has no source token although three sources are given.
    EXPECT_EQ(ZyrdtOutputLines::record("OK", 0x2C0C, ZyrdtRecordKind::MIRRORING_, 9, 3, 2, "/gone"),
              "OK 2C0C FS 00000009 /gone");
    EXPECT_EQ(ZyrdtOutputLines::record("OK", 0, ZyrdtRecordKind::FILE_, 1, 1, 0, "a\nOK 0000 FT 00000002 b"),
              "OK 0000 FT 00000001 a\\#012OK 0000 FT 00000002 b");
    EXPECT_EQ(ZyrdtOutputLines::omittedFiles(200), "SW ---- FT 200 FILES OMITTED");
    EXPECT_EQ(ZyrdtOutputLines::transferHeader("srv", 33001), "TRANSFER srv:33001");
    EXPECT_EQ(ZyrdtOutputLines::sourceHeader(1, 0, "/a"), "SRC /a");
    EXPECT_EQ(ZyrdtOutputLines::sourceHeader(2, 1, "/b"), "SRC1 /b");
    EXPECT_EQ(ZyrdtOutputLines::destinationHeader(ZyrdtOutputLines::pathDescription("h", 22, "/d")), "DST h:22:/d");
    // Without a path the colon before it goes too, and without a host the port is dropped along
    // with it.
    EXPECT_EQ(ZyrdtOutputLines::pathDescription("h", 22, ""), "h:22");
    EXPECT_EQ(ZyrdtOutputLines::pathDescription("", 22, "/p"), "/p");
}

TEST(ZyrdtOutputLines, OptionLinesInTheirOrder) {
    ZyrdtOptionLineValues v;
    v.copyMode = 3;
    v.overwriteMode = 4;
    v.failActionMode = 7;
    v.recursive = true;
    v.noApplicationIO = true;
    v.noApplicationIONumberOfFiles = 12;
    v.noApplicationIOFileSize = -1;
    v.syncExDeleteExtraneousFromDestination = true;
    const std::vector<std::string> sending = ZyrdtOutputLines::optionLines(v, true);
    ASSERT_EQ(sending.size(), 32u);
    EXPECT_EQ(sending[0], "OPT copy_mode DIFF_STRICT");
    EXPECT_EQ(sending[1], "OPT overwrite_mode SYNC");
    // 7 has no word, so the line ends after the blank and still keeps its place in the order.
    EXPECT_EQ(sending[2], "OPT fail_action_mode ");
    EXPECT_EQ(sending[3], "OPT preserve_permission no");
    EXPECT_EQ(sending[4], "OPT recursive yes");
    EXPECT_EQ(sending[18], "OPT resuming no");
    EXPECT_EQ(sending[19], "OPT no_app_io yes num_files 12 file_size -1");
    EXPECT_EQ(sending[20], "OPT no_sess_io no");
    EXPECT_EQ(sending[21], "OPT sync-ex no");
    // The value is printed as set even though sync-ex itself is off.
    EXPECT_EQ(sending[31], "OPT sync-ex-delete-extraneous-from-destination yes");
    const std::vector<std::string> receiving = ZyrdtOutputLines::optionLines(v, false);
    ASSERT_EQ(receiving.size(), 31u);
    // The receiving list has no no_sess_io line, so what follows moves up by one: sync-ex is at 20
    // here and at 21 when sending.
    EXPECT_EQ(receiving[20], "OPT sync-ex no");
}

}  // namespace zyrdt_output_lines_test
