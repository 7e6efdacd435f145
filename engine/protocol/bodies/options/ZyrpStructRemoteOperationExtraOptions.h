#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/protocol/bodies/options/ZyrpStructFixedRecord.h"

namespace _zyr::proto::msg::_struct::body {

// The application a remote-initiated transfer asks the peer to run (0x01,
// a transfer): the type byte, a reserved byte and a reserved word.
class ZyrpStructRemoteOperationExtraOptions : public ZyrpStructFixedRecord {
public:
    static constexpr uint8_t APP_TYPE_TRANSFER_ = 0x01;
    static constexpr size_t LENGTH_ = 4;

    ZyrpStructRemoteOperationExtraOptions();

    void setApplicationType(uint8_t type) { _appType = type; }
    void _set_app_type(uint8_t type) { _appType = type; }
    uint8_t getApplicationType() const { return _appType; }

private:
    void _put(uint8_t* bytes) const override { bytes[0] = _appType; }
    void _take(const uint8_t* bytes) override { _appType = bytes[0]; }
    void _trace(bool received) const override;

    uint8_t _appType = 0;
};

}  // namespace _zyr::proto::msg::_struct::body
