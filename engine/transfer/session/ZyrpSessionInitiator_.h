#pragma once

#include "engine/operations/VuriInitiatorSessionAdapter.h"

namespace _zyr::driver::transfer::session {

// The sending side's session adapter: its worker threads queue there what
// goes to the peer, and the session reports back through it. The sending
// side's manager reaches it only through what every session adapter
// answers: no further requests, abort the requests, request a reset, and
// the module-finished request its base sends.
class ZyrpSessionInitiator_ : public _zyr::driver::_session::VuriInitiatorSessionAdapter {
public:
    using VuriInitiatorSessionAdapter::VuriInitiatorSessionAdapter;
};

}  // namespace _zyr::driver::transfer::session
