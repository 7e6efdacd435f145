#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"

namespace _zyr::proto::msg::_struct::body {

// Code 88, repeatable: one file's options of one operation type: the type,
// three reserved bytes and, for the transfer (type 1), its 8-byte record.
class ZyrpStructFileRequestExtraOptionsExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 88;
    static constexpr uint8_t OPTYPE_TRANSFER_ = 1;
    static constexpr uint16_t FIXED_ = 8;

    ZyrpStructFileRequestExtraOptionsExtensionBody() { _set_mean_length(_mean_length()); }

    // Makes the options of the type, then stores it: a second call is
    // SefoIllegalStateException, a type other than 1
    // SefoIllegalArgumentException; the type stays either way.
    void setOperationType(uint8_t type);
    uint8_t getOperationType() const { return _operationType; }
    bool hasTransferFileRequestExtraOptions() const { return _transfer != nullptr; }
    // Without them: "Internal error." and SefoIllegalStateException.
    ZyrpStructTransferFileRequestExtraOptions* getTransferFileRequestExtraOptions() const;
    void _new_obj(uint8_t type);
    void _set_optype(uint8_t type) { _operationType = type; }
    void _checkTransferFileRequestExtraOptions() const;

    uint16_t _mean_length() const override {
        return static_cast<uint16_t>(FIXED_ + (_transfer ? _transfer->_length() : 0));
    }
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // A type other than 1 is SefoIllegalArgumentException; 8 or more bytes
    // after the record "Unexpected size to read" and ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    uint8_t _operationType = 0;
    std::unique_ptr<ZyrpStructTransferFileRequestExtraOptions> _transfer;
};

}  // namespace _zyr::proto::msg::_struct::body
