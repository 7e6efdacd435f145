/*
 * Turns an identifier length into its shift by checking that one relevant bit is set and counting
 * the zeros below it.
 */
#include "engine/protocol/framing/structs/ZyrpStructUtility.h"

#include <bit>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::proto::msg::_struct {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::ZyrpStructUtility";
}

uint8_t ZyrpStructUtility::getShiftForSessionDataLength(uint16_t length) {
    const auto bits = static_cast<uint16_t>(length & 0x7F8);
    // The range is tested on the unmasked length: 2056 (0x808) would otherwise pass as 8.
    if (length < 8 || length > 1024 || std::popcount(bits) != 1) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // For 32 (0x20), 5 trailing zeros give shift 2, and 8 << 2 is 32.
    return static_cast<uint8_t>(std::countr_zero(bits) - 3);
}

}  // namespace _zyr::proto::msg::_struct
