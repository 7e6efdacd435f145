#pragma once

#include "engine/operations/halves/VuriBoundSessionAdapter.h"
#include "engine/operations/driver/VuriResponder.h"

namespace _zyr::driver::_session {

// The base of every operation's session adapter for its responder half.
class VuriResponderSessionAdapter : public VuriBoundSessionAdapter<VuriResponder> {
public:
    using VuriBoundSessionAdapter::VuriBoundSessionAdapter;

protected:
    void _setResponder(VuriResponder* half) { _setHalf(half); }
    VuriResponder& _checkResponder() const { return _checkHalf("_zyr::driver::_session::VuriResponderSessionAdapter"); }
};

}  // namespace _zyr::driver::_session
