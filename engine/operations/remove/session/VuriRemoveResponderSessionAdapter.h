#pragma once

#include "engine/operations/VuriFileOperationResponderSessionAdapter.h"
#include "engine/operations/remove/VuriRemoveHalves.h"

namespace _zyr::driver::remove::session {

// The requesting side's adapter of a remove: the target paths that did not
// fit into the opening REQUEST go in trailing ones' destination lists, and
// each received element is read as a remove request.
class VuriRemoveResponderSessionAdapter
    : public _zyr::driver::_session::VuriFileOperationResponderSessionAdapter<VuriRemoveResponderCallbacks,
                                                                              VuriRemoveFileRequest> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::ZyrdrSessionResponder";

    explicit VuriRemoveResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriRemoveResponderSessionAdapter() override;

private:
    VuriRemoveFileRequest _decode(const _zyr::proto::msg::ZyrpSingleFileRequestMessage& message, uint16_t abortReason,
                                  VuriRemoveResponderCallbacks& half) const override;
    VuriRemoveFileRequest _decode(const _zyr::proto::msg::ZyrpMultipleFileRequestMessage& message, uint16_t abortReason,
                                  VuriRemoveResponderCallbacks& half) const override;
};

}  // namespace _zyr::driver::remove::session
