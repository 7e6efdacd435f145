#pragma once
// The per-process log as the service's classes write it: one line per call,
// with the class's tag and the source line, formatted into 2,048 characters
// at most. Lines go to the installed writer; without one they are dropped
// before they are formatted, so that a trace costs nothing while the log is
// closed. The program entry installs the writer of the per-process log;
// tests install their own to read the lines back.
#include <cstdarg>
#include <string>

#if defined(__GNUC__)
#define ZYRTP_TRACE_PRINTF(f, a) __attribute__((format(printf, f, a)))
#else
#define ZYRTP_TRACE_PRINTF(f, a)
#endif

namespace _zyr::_pi::terminal {

// Called with the tag, the source line and the finished text; from any
// thread.
using ZyrTerminalProxyTraceWriter = void (*)(const char* tag, int line, const char* text);

// Whether the text holds a control character other than the tab.
bool hasControls(const char* text);
// The text with each such character as "\#" and three octal digits, as
// every line of the logs writes it: the names and texts the client hands
// over go into the lines as they are, and a line break in one began a line
// of its own. Only the controls are escaped, so that a name a line has
// escaped already is left as it is.
std::string withoutControls(const char* text);

// Null drops every line from then on.
void setTraceWriter(ZyrTerminalProxyTraceWriter writer);
bool isTracing();
void trace(const char* tag, int line, const char* format, ...) ZYRTP_TRACE_PRINTF(3, 4);

}  // namespace _zyr::_pi::terminal

#define ZYRTP_TRACE(tag, ...)                                                                             \
    do {                                                                                                  \
        if (::_zyr::_pi::terminal::isTracing()) ::_zyr::_pi::terminal::trace(tag, __LINE__, __VA_ARGS__); \
    } while (0)
