#pragma once

#include <cstdint>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::proto {

// Logs a foundation exception with a format holding one "%s": at INFO with
// the exception's combined messages while the threshold is above DEBUG,
// otherwise at DEBUG with its full description.
inline void logFoundationException(const char* tag, int32_t line, const char* format,
                                   const sefo::_rt::SefoException& exception) {
    if (SEFOLogGetLevel() > 2) {
        _SEFOLogInfo(tag, 0, line, format, exception.getMessages().c_str());
    } else {
        _SEFOLogDebug(tag, 0, line, format, exception.what());
    }
}

}  // namespace _zyr::proto
