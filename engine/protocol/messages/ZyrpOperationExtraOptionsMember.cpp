#include "engine/protocol/messages/ZyrpOperationExtraOptionsMember.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"

namespace _zyr::proto::msg {

ZyrpOperationExtraOptionsMember::ExtraOptions& ZyrpOperationExtraOptionsMember::_of_type(uint8_t type) {
    ExtraOptions& bundle = ensureOwned(_extraOptions, _clazz, __LINE__);
    if (bundle.getOperationType() != type) bundle.setOperationType(type);
    return bundle;
}

ZyrpOperationExtraOptionsMember::TransferExtraOptions& ZyrpOperationExtraOptionsMember::transferSyncExOptions() {
    return _of_type(TYPE_TRANSFER_).getTransferExtraOptions();
}

void ZyrpOperationExtraOptionsMember::fixTransferSyncExOptions() {
    if (hasTransferSyncExOptions()) _extraOptions->fixExtraOptions();
}

void ZyrpOperationExtraOptionsMember::nextTransferSyncExOptions() {
    if (!_extraOptions) return;
    try {
        _extraOptions->nextExtraOptions();
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(_clazz, __LINE__, &e);
    }
}

ZyrpOperationExtraOptionsMember::ChangeAttributesExtraOptions&
ZyrpOperationExtraOptionsMember::changeAttributesOperationOptions() {
    return _of_type(TYPE_CHANGE_ATTRIBUTES_).getChangeAttributesExtraOptions();
}

void ZyrpOperationExtraOptionsMember::fixChangeAttributesOperationOptions() {
    if (hasChangeAttributesOperationOptions()) _extraOptions->fixExtraOptions();
}

ZyrpOperationExtraOptionsMember::RemoteOperationExtraOptions&
ZyrpOperationExtraOptionsMember::remoteOperationOperationOptions() {
    return _of_type(TYPE_REMOTE_OPERATION_).getRemoteOperationExtraOptions();
}

void ZyrpOperationExtraOptionsMember::fixRemoteOperationOperationOptions() {
    if (hasRemoteOperationOperationOptions()) _extraOptions->fixExtraOptions();
}

void ZyrpOperationExtraOptionsMember::setRemoteOperationOperationOptionsApplicationType(uint8_t t) {
    remoteOperationOperationOptions().setApplicationType(t);
}

uint8_t ZyrpOperationExtraOptionsMember::getRemoteOperationOperationOptionsApplicationType() const {
    return hasRemoteOperationOperationOptions() ? _extraOptions->getRemoteOperationExtraOptions().getApplicationType()
                                                : 0;
}

}  // namespace _zyr::proto::msg
