#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace _zyr::_pi::terminal {

namespace {
std::atomic<ZyrTerminalProxyTraceWriter> g_writer{nullptr};

bool isControl(unsigned char c) {
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// The text with each control character but the tab as "\#" and three
// octal digits: the names and texts the client hands over go into the
// lines as they are, and a line break in one began a line of its own in
// the log. Only the controls are escaped, so that a name a line has
// escaped already is left as it is.
std::string withoutControls(const char* text) {
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (!isControl(c)) {
            out += *p;
            continue;
        }
        char escaped[6];
        std::snprintf(escaped, sizeof escaped, "\\#%03o", c);
        out += escaped;
    }
    return out;
}

bool hasControls(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (isControl(static_cast<unsigned char>(*p))) return true;
    }
    return false;
}
}  // namespace

void setTraceWriter(ZyrTerminalProxyTraceWriter writer) {
    g_writer.store(writer);
}

bool isTracing() {
    return g_writer.load(std::memory_order_relaxed) != nullptr;
}

void trace(const char* tag, int line, const char* format, ...) {
    ZyrTerminalProxyTraceWriter writer = g_writer.load();
    if (writer == nullptr || tag == nullptr || format == nullptr) return;
    char text[2049] = {};
    va_list values;
    va_start(values, format);
    int written = std::vsnprintf(text, sizeof(text), format, values);
    va_end(values);
    if (written < 0) std::snprintf(text, sizeof(text), "%s", format);
    if (hasControls(text)) {
        writer(tag, line, withoutControls(text).c_str());
    } else {
        writer(tag, line, text);
    }
}

}  // namespace _zyr::_pi::terminal
