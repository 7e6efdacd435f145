#include "engine/operations/halves/VuriSessionAdapter.h"

#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::_session::VuriSessionAdapter";
}

VuriSessionAdapter::~VuriSessionAdapter() {
    _closedForRequests = false;
    _noFurtherNotification = false;
    _noTransportWork = false;
    _signaled = false;
    _signalImmediately = false;
}

_zyr::proto::evt::ZyrpEvent* VuriSessionAdapter::nextEvent(_zyr::proto::evt::ZyrpEvent** event) {
    if (event == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    *event = _events.poll();
    return *event;
}

void VuriSessionAdapter::_nextSignal(_zyr::proto::msg::ZyrpSignalMessage** out) {
    if (out == nullptr) return;
    if (_zyr::proto::msg::ZyrpSignalMessage* signal = _signals.poll()) *out = signal;
}

}  // namespace _zyr::driver::_session
