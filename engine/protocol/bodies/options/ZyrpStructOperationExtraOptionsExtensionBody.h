#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/options/ZyrpStructChangeAttributesExtraOptions.h"
#include "engine/protocol/bodies/options/ZyrpStructRemoteOperationExtraOptions.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferExtraOptions.h"

namespace _zyr::proto::msg::_struct::body {

// Code 23: one options record of an operation, chosen by the operation
// type byte (0x01 transfer, 0x0A change attributes, 0x4F remote-initiated
// transfer), behind the type and three reserved bytes.
class ZyrpStructOperationExtraOptionsExtensionBody : public ZyrpStructExtensionBody {
public:
    static constexpr uint8_t CODE_ = 23;
    static constexpr uint8_t TYPE_TRANSFER_ = 0x01;
    static constexpr uint8_t TYPE_CHANGE_ATTRIBUTES_ = 0x0A;
    static constexpr uint8_t TYPE_REMOTE_OPERATION_ = 0x4F;
    static constexpr uint16_t FIXED_LEN_ = 8;

    // Creates the record the type names. A body that holds a record is
    // SefoIllegalStateException; another type SefoIllegalArgumentException.
    void setOperationType(uint8_t type);
    uint8_t getOperationType() const { return _type; }
    void _set_optype(uint8_t type) { _type = type; }
    static bool isOperationType(uint8_t type);

    bool hasChangeAttributesExtraOptions() const { return _changeAttributes != nullptr; }
    bool hasRemoteOperationExtraOptions() const { return _remoteOperation != nullptr; }
    bool hasTransferExtraOptions() const { return _transfer != nullptr; }
    // The record the body holds; another kind is SefoIllegalStateException.
    ZyrpStructChangeAttributesExtraOptions& getChangeAttributesExtraOptions() const;
    ZyrpStructRemoteOperationExtraOptions& getRemoteOperationExtraOptions() const;
    ZyrpStructTransferExtraOptions& getTransferExtraOptions() const;

    uint16_t _mean_length() const override;
    // A body without a record, or one too long to travel, is
    // ZyrpStructException.
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    // The record's size, 0 without one.
    uint32_t _recordLength() const;
    void _checkSendable() const;
    void _trace(bool received) const;

    uint8_t _type = 0;
    std::unique_ptr<ZyrpStructChangeAttributesExtraOptions> _changeAttributes;
    std::unique_ptr<ZyrpStructRemoteOperationExtraOptions> _remoteOperation;
    std::unique_ptr<ZyrpStructTransferExtraOptions> _transfer;
};

}  // namespace _zyr::proto::msg::_struct::body
