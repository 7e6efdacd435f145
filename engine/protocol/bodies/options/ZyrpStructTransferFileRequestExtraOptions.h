#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// Per-file flags of a transfer's file offer: the flags word and three
// reserved words.
class ZyrpStructTransferFileRequestExtraOptions : public ZyrpStructFlagged<uint16_t> {
public:
    static constexpr uint16_t FLAGS_ENTER_DIRECTORY_ = 0x8000;
    static constexpr uint16_t FLAGS_LEAVE_DIRECTORY_ = 0x4000;
    static constexpr uint16_t FLAGS_WITH_SOURCE_DIRECTORY_NAME_ = 0x2000;
    static constexpr uint16_t FLAGS_DEVICE_ = 0x0800;
    static constexpr uint16_t FLAGS_SPECIAL_ = 0x0400;
    static constexpr size_t LENGTH_ = 8;

    virtual ~ZyrpStructTransferFileRequestExtraOptions() = default;

    uint16_t getFlags() const { return _flags.get(); }

    uint32_t _length() const { return LENGTH_; }
    uint32_t _mean_length() const { return LENGTH_; }
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // More than limit bytes is ZyrpStructException before anything is read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

private:
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
