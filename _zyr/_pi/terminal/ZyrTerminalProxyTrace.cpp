#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"

#include <atomic>
#include <cstdio>

namespace _zyr::_pi::terminal {

namespace {
std::atomic<ZyrTerminalProxyTraceWriter> g_writer{nullptr};
}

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
    writer(tag, line, text);
}

}  // namespace _zyr::_pi::terminal
