#pragma once

#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructWordExtensionBody.h"

namespace _zyr::proto::msg::_struct::body {

// Code 65: a transfer's modes in one word: copy mode in bits 12 to 15,
// overwrite mode in bits 4 to 9, fault action mode in bits 0 to 3.
class ZyrpStructModeExtensionBody : public ZyrpStructWordExtensionBody {
public:
    static constexpr uint8_t CODE_ = 65;

    ZyrpStructModeExtensionBody();

    // ORs the three modes into the word, which starts at 0, so the first
    // call on a new body sets them; bits beyond each field are dropped.
    void setModes(uint8_t copy, uint8_t overwrite, uint8_t faultAction);
    uint8_t getModeCopy() const { return static_cast<uint8_t>(_word >> 12); }
    uint8_t getModeOverwrite() const { return (_word >> 4) & 0x3F; }
    uint8_t getModeFaultAction() const { return _word & 0x0F; }

    static bool isCopyModeSupported(uint8_t m) { return m < 5; }
    static bool isOverwriteModeSupported(uint8_t m) { return m < 5; }
    static bool isFaultActionModeSupported(uint8_t m) { return m < 3; }
};

}  // namespace _zyr::proto::msg::_struct::body
