#pragma once

#include "engine/operations/VuriResponderSessionAdapter.h"

namespace _zyr::driver::transfer::session {

// The receiving side's session adapter. The receiving side's manager reaches
// it only through what every session adapter answers: no further requests,
// abort the requests, request a reset, the module-finished request its base
// sends, and the pause event while the last data is written.
class ZyrpSessionResponder_ : public _zyr::driver::_session::VuriResponderSessionAdapter {
public:
    using VuriResponderSessionAdapter::VuriResponderSessionAdapter;
};

}  // namespace _zyr::driver::transfer::session
