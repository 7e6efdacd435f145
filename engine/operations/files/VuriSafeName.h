#pragma once
// Names that come from a peer or a file system are shown, logged and stored
// with their control characters escaped the way rsync escapes them: each such
// byte becomes "\#" and three octal digits. A backslash that would read as
// the start of such an escape is escaped itself, so the form can be read
// back exactly. Escaped are the bytes below 0x20 except the tab, DEL, and
// the UTF-8 forms of the C1 controls (U+0080 to U+009F), which terminals
// also obey, and every byte that is not part of a well-formed UTF-8
// character (an 8-bit terminal would read 0x9B as a control); every other
// character is kept.
// A newline in a name therefore cannot start a line of its own, and a
// terminal escape sequence in a name never reaches a terminal.
#include <string>
#include <string_view>

namespace _zyr::driver {

class VuriSafeName {
public:
    // The text with its control characters escaped.
    static std::string escape(std::string_view text);
    // The same, appended to out: a line that shows a name is built without
    // a copy of its own of the escaped name.
    static void escapeOnto(std::string& out, std::string_view text);
    // The reverse of escape: every "\#ooo" (three octal digits, at most
    // 0377) becomes its byte; anything else is kept as it stands.
    static std::string unescape(std::string_view text);
};

}  // namespace _zyr::driver
