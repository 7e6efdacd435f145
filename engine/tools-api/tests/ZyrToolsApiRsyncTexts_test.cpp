// The texts a transfer's settings take in rsync's syntax, judged by a real
// rsync beside ours: the modes (rsync's --chmod), the owner and group maps
// (--usermap, --groupmap), the filter rules (--filter) and the size limits
// (--max-size, --min-size). One row a text: rsync accepts it when a dry run
// with the text as its option succeeds, ours when the setter takes it (a
// size first goes through the rsync-style size parser, whose number the
// setter takes). Where the two differ on purpose the row says why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/ZyruNumberInBytesOrBits.h"
#include "engine/tools-api/settings/ZyrTerminalTransferOperationProperties.h"
#include "sefo/rt/SefoException.h"
#include "testsupport/RsyncTexts.h"

namespace zyr_tools_api_rsync_texts_test {

using zyrtest::MODES_COPY_NEEDS_CLASS;
using zyrtest::MODES_ONE_PREFIX;
using zyrtest::MODES_WIDER;
using zyrtest::RsyncTextRow;

// An empty text is the setting's default: nothing changed, nothing mapped.
const char* const DEFAULT = "an empty text is the setting's default, which changes nothing";
// Only the end of a list may be empty: "0:1," is taken, while "0:1,,2:3" with its gap in the
// middle is refused by both sides.
const char* const TRAILING_COMMA = "a trailing comma ends the list and adds nothing";
// The colon itself is still required: "root:" is taken here, "root" is refused by both. An empty
// left side, as in ":root", is taken by both.
const char* const EMPTY_TO = "an item with nothing after its colon is kept and maps nothing";
// The rule grammar knows the negation and the work-file marker only; a
// modifier it does not apply is refused rather than ignored.
const char* const MODIFIERS = "only the ! modifier is known; another is refused, not ignored";
// Covers the bare forms "-", "- ", "+ " and "include", which rsync refuses.
const char* const NO_PATTERN = "a rule without a pattern is kept and matches nothing";
// Seen in "- [a-", which rsync takes as a filter although its bracket is never closed.
const char* const REGEX = "a pattern must compile to a regular expression: an open bracket does not";
// The largest such number, 9223372036854775807, is taken by ours alone. One more, written as 8192P
// (2^13 times 2^50, or 2^63), is refused by both, while 8191P is still within both limits.
const char* const INT64 = "every size a signed 64-bit number holds is taken; rsync's limit lies below";

// Each row gives the option, the text, rsync's verdict, our verdict and the reason for a
// difference, which stays empty exactly where the two verdicts agree. The large sizes guard
// against wrapping: 16777216T is 2^24 times 2^40 and 17179869184G is 2^34 times 2^30, both 2^64,
// which unchecked 64-bit arithmetic would turn into 0 and accept. 18446744073709551617 is 2^64
// plus 1 and would likewise become 1.
const std::vector<RsyncTextRow> ROWS = {
    {"chmod", "644", true, true, ""},
    {"chmod", "0644", true, true, ""},
    {"chmod", "u+x", true, true, ""},
    {"chmod", "u=rwx,go=rx", true, true, ""},
    {"chmod", "a-w", true, true, ""},
    {"chmod", "+X", true, true, ""},
    {"chmod", "g=u", true, true, ""},
    {"chmod", "D755", true, true, ""},
    {"chmod", "F644", true, true, ""},
    {"chmod", "Dg+s,Fo-x", true, true, ""},
    {"chmod", "755,u+x", true, true, ""},
    {"chmod", "u+rwxst", true, true, ""},
    {"chmod", "DD755", true, false, MODES_ONE_PREFIX},
    {"chmod", "=u", true, false, MODES_COPY_NEEDS_CLASS},
    {"chmod", "u+r-w", false, true, MODES_WIDER},
    {"chmod", "u++x", false, true, MODES_WIDER},
    {"chmod", "+755", false, true, MODES_WIDER},
    {"chmod", "ur", false, true, MODES_WIDER},
    {"chmod", "u+x,", false, true, MODES_WIDER},
    {"chmod", "17777", false, true, MODES_WIDER},
    {"chmod", "8", false, false, ""},
    {"chmod", "99999", false, false, ""},
    {"chmod", "DFu+x", false, false, ""},
    {"chmod", ",u+x", false, false, ""},
    {"chmod", "u+x,,g+w", false, false, ""},
    {"chmod", "D", false, false, ""},
    {"chmod", "u=755", false, false, ""},
    {"chmod", "x+r", false, false, ""},
    {"chmod", "u+ x", false, false, ""},
    {"chmod", " u+x", false, false, ""},
    {"chmod", "", false, true, DEFAULT},
    {"usermap", "0:1", true, true, ""},
    {"usermap", "root:daemon", true, true, ""},
    {"usermap", "*:root", true, true, ""},
    {"usermap", "ro*:root", true, true, ""},
    {"usermap", "[ab]*:root", true, true, ""},
    {"usermap", "1-10:root", true, true, ""},
    {"usermap", ":root", true, true, ""},
    {"usermap", "0:1,2:3", true, true, ""},
    {"usermap", "root", false, false, ""},
    {"usermap", "root:", false, true, EMPTY_TO},
    {"usermap", "0:1,", false, true, TRAILING_COMMA},
    {"usermap", "0:1,,2:3", false, false, ""},
    {"usermap", "", false, true, DEFAULT},
    {"groupmap", "0:1", true, true, ""},
    {"groupmap", "root:daemon", true, true, ""},
    {"groupmap", "*:root", true, true, ""},
    {"groupmap", ":root", true, true, ""},
    {"groupmap", "root", false, false, ""},
    {"groupmap", "root:", false, true, EMPTY_TO},
    {"groupmap", "", false, true, DEFAULT},
    {"filter", "- *.o", true, true, ""},
    {"filter", "+ *.c", true, true, ""},
    {"filter", "exclude *.o", true, true, ""},
    {"filter", "include /a/", true, true, ""},
    {"filter", "-! *.c", true, true, ""},
    {"filter", "- /foo/**", true, true, ""},
    {"filter", "P keep", true, true, ""},
    {"filter", "protect keep", true, true, ""},
    {"filter", "H hidden", true, true, ""},
    {"filter", "S shown", true, true, ""},
    {"filter", "R risk", true, true, ""},
    {"filter", "hide *.o", true, true, ""},
    {"filter", "-,s *.o", true, false, MODIFIERS},
    {"filter", "-/ *.o", true, false, MODIFIERS},
    {"filter", "-x *.o", true, false, MODIFIERS},
    {"filter", "exclude,s *.o", true, false, MODIFIERS},
    {"filter", "- [a-", true, false, REGEX},
    {"filter", "- *.o extra", true, true, ""},
    {"filter", "clear", true, true, ""},
    {"filter", "!", true, true, ""},
    {"filter", "-C", true, false, MODIFIERS},
    {"filter", "- ", false, true, NO_PATTERN},
    {"filter", "-", false, true, NO_PATTERN},
    {"filter", "+ ", false, true, NO_PATTERN},
    {"filter", "include", false, true, NO_PATTERN},
    {"filter", "x *.o", false, false, ""},
    {"filter", "-*.o", false, false, ""},
    {"filter", "-e *.o", false, false, ""},
    {"filter", "-n *.o", false, false, ""},
    {"filter", "--- a", false, false, ""},
    {"max-size", "100", true, true, ""},
    {"max-size", "0", true, true, ""},
    {"max-size", "", true, true, ""},
    {"max-size", "1K", true, true, ""},
    {"max-size", "1k", true, true, ""},
    {"max-size", "1KB", true, true, ""},
    {"max-size", "1KiB", true, true, ""},
    {"max-size", "1kib", true, true, ""},
    {"max-size", "1.5M", true, true, ""},
    {"max-size", ".5K", true, true, ""},
    {"max-size", "1.5", true, true, ""},
    {"max-size", "1K+1", true, true, ""},
    {"max-size", "1K-1", true, true, ""},
    {"max-size", "100+1", true, true, ""},
    {"max-size", "1-1", true, true, ""},
    {"max-size", "10b", true, true, ""},
    {"max-size", "1B", true, true, ""},
    {"max-size", "1G", true, true, ""},
    {"max-size", "1T", true, true, ""},
    {"max-size", "1P", true, true, ""},
    {"max-size", "1Ki", false, false, ""},
    {"max-size", "+1", false, false, ""},
    {"max-size", "-1", false, false, ""},
    {"max-size", "1X", false, false, ""},
    {"max-size", "1E", false, false, ""},
    {"max-size", "1M1", false, false, ""},
    {"max-size", " 1K", false, false, ""},
    {"max-size", "1K ", false, false, ""},
    {"max-size", "5bytes", false, false, ""},
    {"max-size", "1e3", false, false, ""},
    {"max-size", "0x10", false, false, ""},
    {"max-size", "1K+", false, false, ""},
    {"max-size", "99999999999999999999", false, false, ""},
    {"max-size", "8191P", true, true, ""},
    {"max-size", "1000000000000000000", true, true, ""},
    {"max-size", "8192P", false, false, ""},
    {"max-size", "16777216T", false, false, ""},
    {"max-size", "17179869184G", false, false, ""},
    {"max-size", "18446744073709551617", false, false, ""},
    {"max-size", "9223372036854775807", false, true, INT64},
    {"min-size", "1M", true, true, ""},
    {"min-size", "1Mi", false, false, ""},
};

// Ours: the setter of the row's option takes the text.
bool oursAccepts(const RsyncTextRow& row) {
    // Fresh settings for each row, so a filter or limit taken from an earlier row cannot influence
    // the verdict on this one.
    zyr::terminal::ZyrTerminalTransferOperationProperties p;
    // A std::string, so that the comparisons below look at the characters and not at addresses.
    const std::string option = row.option;
    // A refusal is any SefoException. An exception of another type is not caught here and fails
    // the test instead of counting as a verdict.
    try {
        if (option == "chmod") {
            p.setModeModifiers(row.text);
        } else if (option == "usermap") {
            p.setUsermap(row.text);
        } else if (option == "groupmap") {
            p.setGroupmap(row.text);
        } else if (option == "filter") {
            // Filters are added to a list where the other options set a single value; with new
            // settings for each call, the list holds at most this one rule.
            p.addSyncExFilter(row.text);
        } else if (option == "max-size") {
            // Parser and setter share the try block, so a text counts as refused whether it fails
            // to parse as a size or its number is turned down afterwards.
            p.setSyncExMaximumFileSize(_zyr::util::ZyruNumberInBytesOrBits::parseAsRsyncFormat(row.text, 0));
        } else {
            // The last branch takes every option not named above; in the table that is min-size
            // alone. A row with a new option needs its own branch, or its text is read as a
            // minimum size.
            p.setSyncExMinimumFileSize(_zyr::util::ZyruNumberInBytesOrBits::parseAsRsyncFormat(row.text, 0));
        }
        // Reached when nothing was thrown. Only acceptance is judged: the value that was stored is
        // not read back, so a text taken with a wrong meaning would not show here.
        return true;
    } catch (const sefo::_rt::SefoException&) {
        return false;
    }
}

TEST(ToolsApiRsyncTexts, TheSettersAcceptAndRefuseTheTextsRsyncDoes) {
    // Without rsync there is nothing to compare with, so the test is skipped and not failed.
    // GTEST_SKIP returns from the test, so the judge below is not built in that case.
    if (!zyrtest::RsyncJudge::available()) GTEST_SKIP() << "rsync is missing";
    const zyrtest::RsyncJudge rsync;
    // Both verdicts are worked out anew and handed over with the row. The table's rsync column is
    // therefore checked against the installed rsync as well, and a row can fail because that
    // program answers differently, with our setters unchanged. One judge serves all rows, while
    // our side starts from new settings each time.
    for (const RsyncTextRow& row : ROWS) zyrtest::expectVerdicts(row, rsync.accepts(row), oursAccepts(row));
}

}  // namespace zyr_tools_api_rsync_texts_test
