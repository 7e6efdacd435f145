#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/options/ZyrpStructFixedRecord.h"

namespace _zyr::proto::msg::_struct::body {

// Per-file flags of a transfer's file offer: the flags word and three
// reserved words.
class ZyrpStructTransferFileRequestExtraOptions : public ZyrpStructFixedRecord, public ZyrpStructFlagged<uint16_t> {
public:
    static constexpr uint16_t FLAGS_ENTER_DIRECTORY_ = 0x8000;
    static constexpr uint16_t FLAGS_LEAVE_DIRECTORY_ = 0x4000;
    static constexpr uint16_t FLAGS_WITH_SOURCE_DIRECTORY_NAME_ = 0x2000;
    static constexpr uint16_t FLAGS_DEVICE_ = 0x0800;
    static constexpr uint16_t FLAGS_SPECIAL_ = 0x0400;
    static constexpr size_t LENGTH_ = 8;

    ZyrpStructTransferFileRequestExtraOptions();

    uint16_t getFlags() const { return _flags.get(); }

private:
    void _put(uint8_t* bytes) const override;
    // The reserved words are not looked at.
    void _take(const uint8_t* bytes) override;
    void _trace(bool received) const override;
};

}  // namespace _zyr::proto::msg::_struct::body
