#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_trace_test {

// A text the client handed over (a path to make, a rename's source) went
// into its log line as it was: a line break in it began a line of the
// log's own, a carriage return or a terminal escape reached whoever read
// the log in a terminal. Control characters are escaped; a tab, text
// already escaped and the rest are kept.
TEST(ZyrTerminalProxyTrace, ControlCharactersInALogLinesTextAreEscaped) {
    // What the client hands over, and what the line writes.
    const std::pair<const char*, const char*> rows[] = {
        {"ma\nOK 0000 FT 00000001 x", "ma\\#012OK 0000 FT 00000001 x"},
        {"b\rc", "b\\#015c"},
        {"\x1b]0;t\x07", "\\#033]0;t\\#007"},
        {"d\x7f", "d\\#177"},
        {"tab\there", "tab\there"},
        {"e\\#012f", "e\\#012f"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
    };
    for (const auto& [given, written] : rows) {
        EXPECT_EQ(hasControls(given), std::string(given) != written) << given;
        EXPECT_EQ(withoutControls(given), written);
    }
}

}  // namespace zyr_terminal_proxy_trace_test
}  // namespace _zyr::_pi::terminal
