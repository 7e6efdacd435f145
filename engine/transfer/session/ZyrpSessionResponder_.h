#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/VuriResponderSessionAdapter.h"

namespace _zyr::driver::transfer::session {

// The receiving side's session adapter. The receiving side's manager reaches
// it only through what every session adapter answers: no further requests,
// abort the requests, request a reset, the module-finished request its base
// sends, and the pause event while the last data is written.
class ZyrpSessionResponder_ : public _zyr::driver::_session::VuriResponderSessionAdapter {
public:
    using VuriResponderSessionAdapter::VuriResponderSessionAdapter;

    // The source paths of a download that did not fit into the opening
    // REQUEST, for the peer: each is added to the REQUEST with sources that
    // waits to be sent (a new one when none waits); false when the session
    // refuses it, true also when the adapter takes no requests any more.
    virtual bool requestSource(const std::string& path) = 0;
    // Marks the waiting REQUEST, or a new one, as the last with sources.
    virtual void requestSourceFinished() = 0;
    // A REQUEST with sources still waits to be sent.
    virtual bool hasRequestMessage() const = 0;
    // Waits while a REQUEST with sources waits to be sent, woken when the
    // session takes it, for at most the given time (0: 16 ms); returns at
    // once when none waits.
    virtual void waitForRequestSource(uint32_t microseconds) = 0;
};

}  // namespace _zyr::driver::transfer::session
