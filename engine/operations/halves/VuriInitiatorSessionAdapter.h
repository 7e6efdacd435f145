#pragma once

#include "engine/operations/halves/VuriBoundSessionAdapter.h"
#include "engine/operations/driver/VuriInitiator.h"

namespace _zyr::driver::_session {

// The base of every operation's session adapter for its initiator half.
class VuriInitiatorSessionAdapter : public VuriBoundSessionAdapter<VuriInitiator> {
public:
    using VuriBoundSessionAdapter::VuriBoundSessionAdapter;

protected:
    void _setInitiator(VuriInitiator* half) { _setHalf(half); }
    VuriInitiator& _checkInitiator() const { return _checkHalf("_zyr::driver::_session::VuriInitiatorSessionAdapter"); }
};

}  // namespace _zyr::driver::_session
