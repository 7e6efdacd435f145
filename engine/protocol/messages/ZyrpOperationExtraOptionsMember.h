#pragma once

#include <cstdint>
#include <memory>

#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBundle.h"

namespace _zyr::proto::msg {

// The operation extra options bundle (code 23) of REQUEST and RESPONSE, in
// three families by the record kind of the bundle's current element:
// transfer and synchronisation (operation type 1), change attributes (0x0a)
// and remote operation (0x4f). A family's record access makes the bundle on
// first use and, when the current element holds another kind, starts one of
// the family's type; its has gives false otherwise, and its fix appends the
// element only when it is of the family's kind.
class ZyrpOperationExtraOptionsMember {
public:
    using ExtraOptions = _struct::body::ZyrpStructOperationExtraOptionsExtensionBundle;
    using TransferExtraOptions = _struct::body::ZyrpStructTransferExtraOptions;
    using ChangeAttributesExtraOptions = _struct::body::ZyrpStructChangeAttributesExtraOptions;
    using RemoteOperationExtraOptions = _struct::body::ZyrpStructRemoteOperationExtraOptions;

    static constexpr uint8_t TYPE_TRANSFER_ = 0x01;
    static constexpr uint8_t TYPE_CHANGE_ATTRIBUTES_ = 0x0a;
    static constexpr uint8_t TYPE_REMOTE_OPERATION_ = 0x4f;

    bool hasOperationExtraOptions() const { return _extraOptions && !_extraOptions->_is_empty(); }
    void clearOperationExtraOptions() { _extraOptions.reset(); }

    bool hasTransferSyncExOptions() const { return _extraOptions && _extraOptions->hasTransferExtraOptions(); }
    TransferExtraOptions& transferSyncExOptions();
    void fixTransferSyncExOptions();
    void resetTransferSyncExOptionsIterator() {
        if (_extraOptions) _extraOptions->resetExtraOptionsIterator();
    }
    bool hasNextTransferSyncExOptions() const { return _extraOptions && _extraOptions->hasNextExtraOptions(); }
    // Past the end: ZyrpMessageException.
    void nextTransferSyncExOptions();

    bool hasChangeAttributesOperationOptions() const {
        return _extraOptions && _extraOptions->hasChangeAttributesExtraOptions();
    }
    ChangeAttributesExtraOptions& changeAttributesOperationOptions();
    void fixChangeAttributesOperationOptions();

    bool hasRemoteOperationOperationOptions() const {
        return _extraOptions && _extraOptions->hasRemoteOperationExtraOptions();
    }
    RemoteOperationExtraOptions& remoteOperationOperationOptions();
    void fixRemoteOperationOperationOptions();
    void setRemoteOperationOperationOptionsApplicationType(uint8_t t);
    uint8_t getRemoteOperationOperationOptionsApplicationType() const;

protected:
    explicit ZyrpOperationExtraOptionsMember(const char* clazz) : _clazz(clazz) {}

    std::unique_ptr<ExtraOptions> _extraOptions;

private:
    // The bundle, its current element of operation type type.
    ExtraOptions& _of_type(uint8_t type);

    const char* _clazz;
};

}  // namespace _zyr::proto::msg
