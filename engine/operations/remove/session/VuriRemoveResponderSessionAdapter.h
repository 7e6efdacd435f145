#pragma once

#include "engine/operations/halves/VuriRequestingHalfSessionAdapter.h"
#include "engine/operations/remove/VuriRemoveHalves.h"

namespace _zyr::driver::remove::session {

// The requesting side's adapter of a remove: the target paths that did not
// fit into the opening REQUEST go in trailing ones' destination lists, and
// each received element is read as a remove request.
class VuriRemoveResponderSessionAdapter
    : public _zyr::driver::_session::VuriReadingHalfSessionAdapter<VuriRemoveFileRequest,
                                                                   VuriRemoveResponderSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::ZyrdrSessionResponder";

    explicit VuriRemoveResponderSessionAdapter(bool noMoreMessageSignal);
    ~VuriRemoveResponderSessionAdapter() override;

private:
    friend VuriReadingHalfSessionAdapter;
    // One element of a received request, single or multiple.
    template <class M>
    VuriRemoveFileRequest _read(const M& m, uint16_t abortReason, Half& half) const;
};

}  // namespace _zyr::driver::remove::session
