#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"

#include "engine/protocol/framing/ZyrpStructIO.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

void readLeftover(filter::ZyrpMessageIOFilter* io, size_t left, const char* clazz, int line) {
    if (left >= 8) {
        _SEFOLogInfo(clazz, 0, line, "Unexpected size to read (%zu < %zu).", left, size_t{8});
        throw ZyrpStructException(clazz, line);
    }
    uint8_t padding[8];
    if (left != 0) readFully(io, padding, left, clazz, line);
}

}  // namespace _zyr::proto::msg::_struct::body
