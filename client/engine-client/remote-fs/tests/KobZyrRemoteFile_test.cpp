// The listing line parsers: a name is kept exactly as the line carries it
// (blanks at either end, runs of blanks, tabs, " -> " in a name, escapes
// decoded), every column read by position, for each of a hundred thousand
// lines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace {

using fs::KobZyrRemoteFile;

// It ends with the single blank after the zone, so whatever a case appends starts the name at its
// first byte: appending "  lead" must give a name with both leading blanks.
const std::string kHead = "-rw-r--r--   1 root root     7 2026-12-28 15:52:16.288650189 +0000 ";

TEST(KobZyrRemoteFile, LsLinesKeepTheirNamesExactly) {
    const struct {
        std::string line;
        // Goes to setText as its last argument and says whether backslash sequences in the name
        // are decoded or kept as plain text.
        bool escaped;
        std::string name, target;
    } cases[] = {
        // Literal lines: the rest after the zone's one blank, unchanged.
        {kHead + "a ", false, "a ", ""},
        {kHead + "  lead", false, "  lead", ""},
        {kHead + "tab\there", false, "tab\there", ""},
        {kHead + "two  blanks", false, "two  blanks", ""},
        {kHead + "x -> y", false, "x -> y", ""},
        // Escaped lines: decoded, and " -> " inside a name is no arrow.
        {kHead + "a\\ ", true, "a ", ""},
        {kHead + "\\ lead", true, " lead", ""},
        {kHead + "tab\\there", true, "tab\there", ""},
        {kHead + "new\\nline", true, "new\nline", ""},
        {kHead + "bad\\377x", true, "bad\377x", ""},
        {kHead + "back\\\\slash", true, "back\\slash", ""},
        {kHead + "x\\ ->\\ y", true, "x -> y", ""},
        {"lrwxrwxrwx   1 root root     6 2026-12-28 15:52:16.288650189 +0000 l\\ n -> x\\ ->\\ y", true, "l n",
         "x -> y"},
        {"lrwxrwxrwx   1 root root     6 2026-12-28 15:52:16.288650189 +0000 ends\\\\ -> t", true, "ends\\", "t"},
        {"lrwxrwxrwx   1 root root     6 2026-12-28 15:52:16.288650189 +0000 a b -> c d", false, "a b", "c d"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        KobZyrRemoteFile f;
        f.setText(c.line, false, false, false, QString(), nullptr, c.escaped);
        EXPECT_EQ(f.fileNameBytes(), c.name);
        EXPECT_EQ(f.symLinkToBytes(), c.target);
        EXPECT_FALSE(f.hasErrorMessage());
    }
}

TEST(KobZyrRemoteFile, LsColumnsDevicesMarkersAndBrokenLines) {
    KobZyrRemoteFile dev;
    // A device line has "1,   3" (major, minor) where other lines have the size. Both parts must
    // be consumed, or the date and name would be read from the wrong columns; the size stays 0.
    // The "+" after the mode bits is not part of modes().
    dev.setText("crw-rw-rw-+  1 root root 1,   3 1960-05-04 03:02:01.000000000 +0000 null", false);
    EXPECT_EQ(dev.type(), u'c');
    EXPECT_EQ(dev.modes(), QStringLiteral("rw-rw-rw-"));
    EXPECT_EQ(dev.size(), 0);
    EXPECT_EQ(dev.fileNameBytes(), "null");
    EXPECT_EQ(dev.lastModified().date().year(), 1960);

    KobZyrRemoteFile huge;
    // The size needs 64 bits and the year lies past 2038, so a narrower type for either would show
    // here.
    huge.setText("-rwsr-xr-x   2 alice staff 3298534883328 2100-01-02 03:04:05.5 +0100 big", false);
    EXPECT_EQ(huge.size(), 3298534883328LL);
    EXPECT_EQ(huge.links(), 2);
    EXPECT_EQ(huge.owner(), QStringLiteral("alice"));
    EXPECT_EQ(huge.group(), QStringLiteral("staff"));
    // The fraction is scaled to nine digits: ".5" means 500000000 ns, not 5.
    EXPECT_EQ(huge.nanoseconds(), 500000000);
    EXPECT_EQ(huge.lastModified().date().year(), 2100);

    KobZyrRemoteFile error;
    error.setText("ls: cannot access 'x': No such file or directory", false);
    EXPECT_TRUE(error.hasErrorMessage());

    // Lines cut short at every place: no name, no crash.
    const std::string full = kHead + "name";
    // n runs from the empty line up to kHead without its final blank, so no cut reaches the first
    // byte of the name.
    for (size_t n = 0; n < full.size() - 4; ++n) {
        KobZyrRemoteFile cut;
        cut.setText(full.substr(0, n), false, false, false, QString(), nullptr, true);
        EXPECT_TRUE(cut.fileNameBytes().empty()) << n;
    }
    KobZyrRemoteFile broken;
    // A lone backslash at the end is an unfinished escape; the whole name is dropped rather than
    // shortened to "bad".
    broken.setText(kHead + "bad\\", false, false, false, QString(), nullptr, true);
    EXPECT_TRUE(broken.fileNameBytes().empty());
    EXPECT_TRUE(KobZyrRemoteFile::isHead("total 20", false));
}

// Lines that stop making sense somewhere keep what came before; a heading
// carries no entry.
TEST(KobZyrRemoteFile, OddLinesKeepWhatTheyGaveBeforeTheyStopped) {
    KobZyrRemoteFile noLinks;
    // Without a link count the later columns must not shift: "alice" is still the owner, and
    // links() stays 0.
    noLinks.setText("-rw-r--r-- alice staff 7 2026-12-28 15:52:16.1 +0000 f", false);
    EXPECT_EQ(noLinks.links(), 0);
    EXPECT_EQ(noLinks.owner(), QStringLiteral("alice"));
    EXPECT_EQ(noLinks.group(), QStringLiteral("staff"));
    EXPECT_EQ(noLinks.fileNameBytes(), "f");

    KobZyrRemoteFile noFraction;
    // Parsing stops at the time, which lacks its fraction, so the size read before it survives
    // while the date and name stay unset.
    noFraction.setText("-rw-r--r-- 1 u g 7 2026-12-28 15:52:16 +0000 f", false);
    EXPECT_FALSE(noFraction.lastModified().isValid());
    EXPECT_TRUE(noFraction.fileNameBytes().empty());
    EXPECT_EQ(noFraction.size(), 7);

    KobZyrRemoteFile noArrow;
    // With no arrow in a link line, the whole rest is the name, inner blanks included.
    noArrow.setText("lrwxrwxrwx 1 u g 1 2026-12-28 15:52:16.1 +0000 a  b", false);
    EXPECT_EQ(noArrow.fileNameBytes(), "a  b");
    EXPECT_TRUE(noArrow.symLinkToBytes().empty());

    int width = -1;
    KobZyrRemoteFile noSize;
    // "many" is no number, so reading ends there without a name, yet the line is not flagged as an
    // error because its date and time were good.
    noSize.setText("2026/12/28  15:52    many  name", true, false, false, QString(), &width);
    EXPECT_EQ(noSize.type(), u'-');
    EXPECT_EQ(noSize.size(), 0);
    EXPECT_TRUE(noSize.fileNameBytes().empty());
    EXPECT_FALSE(noSize.hasErrorMessage());

    // Starting at 0, the width is set by the "." line and carried into the ".." line. "HOST\bob"
    // is 8 characters and 3 blanks of padding follow, which gives 11; owner() keeps that padding.
    width = 0;
    for (const char* line :
         {"2026/12/28  15:52    <DIR>          HOST\\bob   .", "2026/12/28  15:52    <DIR>          HOST\\bob   .."}) {
        KobZyrRemoteFile entry;
        entry.setText(line, true, false, false, QString(), &width);
        EXPECT_EQ(width, 11) << line;
        EXPECT_EQ(entry.owner(), QStringLiteral("HOST\\bob   ")) << line;
    }
    KobZyrRemoteFile timeOnly;
    // A malformed date or time, unlike a malformed size, does flag the line as an error.
    timeOnly.setText("2026/12/28  15:5x    <DIR>   d", true);
    EXPECT_TRUE(timeOnly.hasErrorMessage());

    // Only the start of the line counts: "totalx" passes without a blank or number after "total",
    // while "total" further along, as in a file's name, does not make a heading.
    EXPECT_TRUE(KobZyrRemoteFile::isHead("totalx", false));
    EXPECT_TRUE(KobZyrRemoteFile::isHead(" Volume in drive C", true));
    EXPECT_FALSE(KobZyrRemoteFile::isHead("-rw-r--r-- total", false));
}

TEST(KobZyrRemoteFile, WindowsLinesAndTheOwnerColumn) {
    int width = 0;
    KobZyrRemoteFile dot;
    dot.setText("2026/12/28  15:52    <DIR>          MACHINE\\alice         .", true, false, false, QString(), &width);
    EXPECT_TRUE(dot.isDirectory());
    EXPECT_GT(width, 0);
    KobZyrRemoteFile file;
    file.setText("2026/12/28  15:52             1,234 MACHINE\\alice         a b.txt", true, false, false, QString(),
                 &width);
    KobZyrRemoteFile plain;
    // With -1 the line is read as having no owner column, so the name begins right after the size
    // and its one blank.
    int none = -1;
    plain.setText("2026/12/28  15:52                12 a  b.txt", true, false, false, QString(), &none);
    EXPECT_EQ(plain.size(), 12);
    EXPECT_EQ(plain.fileNameBytes(), "a  b.txt");
    KobZyrRemoteFile junction;
    // A junction counts as a directory, and its bracketed target is cut from the name together
    // with the blank before it.
    junction.setText("2026/12/28  15:52    <junction>     Link [C:\\target]", true, false, false, QString(), &none);
    EXPECT_TRUE(junction.isDirectory());
    EXPECT_EQ(junction.fileNameBytes(), "Link");
    KobZyrRemoteFile bytes;
    // The byte \352 followed by "n" is not valid UTF-8; it must come back unchanged, since a
    // replacement character would name a different file.
    bytes.setText("2026/12/28  15:52                 2 bad\352name", true, false, false, QString(), &none);
    EXPECT_EQ(bytes.fileNameBytes(), "bad\352name");
    KobZyrRemoteFile bad;
    // The date must use slashes here; the dashes alone make this line an error.
    bad.setText("2026-12-28  15:52    <DIR>   x", true);
    EXPECT_TRUE(bad.hasErrorMessage());
}

TEST(KobZyrRemoteFile, AHundredThousandLinesEachParseToTheirName) {
    size_t named = 0;
    for (int i = 0; i < 100000; ++i) {
        KobZyrRemoteFile f;
        f.setText(kHead + "file\\ number\\ " + std::to_string(i), false, false, false, QString(), nullptr, true);
        // Matches are summed and checked once after the loop, so a broken parser gives one failure
        // instead of up to 100000.
        named += f.fileNameBytes() == "file number " + std::to_string(i) ? 1 : 0;
    }
    EXPECT_EQ(named, 100000u);
}

}  // namespace
