#pragma once

#include "engine/operations/halves/VuriRequestingHalfSessionAdapter.h"
#include "engine/operations/remove/VuriRemoveHalves.h"

namespace _zyr::driver::remove::session {

// The requesting side's adapter of a remove: the target paths that did not
// fit into the opening REQUEST go in trailing ones' destination lists, and
// each received element is read as a remove request.
class VuriRemoveResponderSessionAdapter
    : public _zyr::driver::_session::VuriRequestingHalfSessionAdapter<VuriRemoveFileRequest> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::ZyrdrSessionResponder";

    explicit VuriRemoveResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriRemoveResponderSessionAdapter() override;

private:
    VuriRemoveFileRequest _decode(const SingleRequest& message, uint16_t abortReason, Half& half) const override;
    VuriRemoveFileRequest _decode(const MultipleRequest& message, uint16_t abortReason, Half& half) const override;
};

}  // namespace _zyr::driver::remove::session
