#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_trace_test {

std::vector<std::string> g_lines;

void keep(const char* /*tag*/, int /*line*/, const char* text) {
    g_lines.emplace_back(text);
}

// A text the client handed over (a path to make, a rename's source) went
// into its line as it was: a line break in it began a line of the log's
// own, a carriage return or a terminal escape reached whoever read the log
// in a terminal. Control characters are escaped; a tab, text already
// escaped and the rest are kept.
TEST(ZyrTerminalProxyTrace, ControlCharactersInATracedTextAreEscaped) {
    // What the client hands over, and the line written.
    const std::pair<const char*, const char*> rows[] = {
        {"ma\nOK 0000 FT 00000001 x", "paths[0]ma\\#012OK 0000 FT 00000001 x"},
        {"b\rc", "paths[0]b\\#015c"},
        {"\x1b]0;t\x07", "paths[0]\\#033]0;t\\#007"},
        {"d\x7f", "paths[0]d\\#177"},
        {"tab\there", "paths[0]tab\there"},
        {"e\\#012f", "paths[0]e\\#012f"},
        {"caf\xc3\xa9", "paths[0]caf\xc3\xa9"},
    };
    setTraceWriter(keep);
    for (const auto& [given, written] : rows) ZYRTP_TRACE("trace-test", "paths[0]%s", given);
    setTraceWriter(nullptr);
    ASSERT_EQ(g_lines.size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) EXPECT_EQ(g_lines[i], rows[i].second) << i;
}

}  // namespace zyr_terminal_proxy_trace_test
}  // namespace _zyr::_pi::terminal
