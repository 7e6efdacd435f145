#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/ZyrpStructFields.h"

namespace _zyr::proto::msg::_struct::body {

// The application a remote-initiated transfer asks the peer to run (0x01,
// a transfer): the type byte, a reserved byte and a reserved word.
class ZyrpStructRemoteOperationExtraOptions {
public:
    static constexpr uint8_t APP_TYPE_TRANSFER_ = 0x01;
    static constexpr size_t LENGTH_ = 4;

    virtual ~ZyrpStructRemoteOperationExtraOptions() = default;

    void setApplicationType(uint8_t type) { _appType = type; }
    void _set_app_type(uint8_t type) { _appType = type; }
    uint8_t getApplicationType() const { return _appType; }

    uint32_t _length() const { return LENGTH_; }
    uint32_t _mean_length() const { return LENGTH_; }
    void _fix2send() {}
    void _validate4recv() {}
    void s_send(filter::ZyrpMessageIOFilter* io);
    // More than limit bytes is ZyrpStructException before anything is read.
    size_t s_recv(filter::ZyrpMessageIOFilter* io, size_t limit);

private:
    uint8_t _appType = 0;
    uint16_t _netio = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
