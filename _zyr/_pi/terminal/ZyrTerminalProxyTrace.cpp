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
}  // namespace

void setTraceWriter(ZyrTerminalProxyTraceWriter writer) {
    g_writer.store(writer);
}

bool hasControls(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        if (isControl(static_cast<unsigned char>(*p))) return true;
    }
    return false;
}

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
    writer(tag, line, text);
}

}  // namespace _zyr::_pi::terminal
