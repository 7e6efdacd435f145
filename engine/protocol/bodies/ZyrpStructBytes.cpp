#include "engine/protocol/bodies/ZyrpStructBytes.h"

#include <new>
#include <string>

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::_struct::body {

void ZyrpStructBytes::set(uint16_t length, const void* bytes, const char* clazz, int line, const char* nullText) {
    if (length != 0 && bytes == nullptr) {
        if (nullText != nullptr) throw ZyrpStructException(clazz, line, std::string(nullText));
        throw ZyrpStructException(clazz, line);
    }
    try {
        const auto* b = static_cast<const uint8_t*>(bytes);
        std::vector<uint8_t> copy(b, b + length);
        _copy.swap(copy);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(clazz, line, e);
    }
    _length = length;
    _ptr = length == 0 ? nullptr : _copy.data();
}

}  // namespace _zyr::proto::msg::_struct::body
