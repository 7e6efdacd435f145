#include "engine/session/ZyrpString.h"

namespace _zyr::proto {

ZyrpString::ZyrpString(uint16_t length, const uint8_t* bytes) {
    if (bytes != nullptr) _bytes.assign(bytes, bytes + length);
}

}  // namespace _zyr::proto
