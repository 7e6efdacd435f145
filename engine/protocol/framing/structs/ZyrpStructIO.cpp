#include "engine/protocol/framing/structs/ZyrpStructIO.h"

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct {

void throwEndOfStream(size_t got, size_t wanted, const char* clazz, int line, const char* format) {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    _SEFOLogInfo(clazz, 0, line, format, got, wanted);
#pragma GCC diagnostic pop
    throw _zyr::transport::io::ZyrtIOException(clazz, line);
}

void readFully(filter::ZyrpMessageIOFilter* io, void* data, size_t length, const char* clazz, int line,
               const char* format) {
    const size_t got = io->s_recv(data, length, 0, false);
    if (got != length) throwEndOfStream(got, length, clazz, line, format);
}

}  // namespace _zyr::proto::msg::_struct
