#pragma once

#include <cstdint>

namespace sefo::_rt {
class SefoException;
}

namespace _zyr::security {

// Logs a caught exception through a format with one %s: its combined
// messages at INFO when the threshold is above DEBUG, else its whole what()
// text at DEBUG.
void logCaught(const char* tag, int32_t line, const char* format, const sefo::_rt::SefoException& e);

}  // namespace _zyr::security
