#include "engine/tools-api/_mod/ZyrpAuthenticationEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/session/ZyrAuthenticationEventListener.h"

namespace zyr::_mod {

using evt::session::ZyrAuthenticationEventListener;

void ZyrpAuthenticationEventListenerAPI::_forward(const Event& event, Report report) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrAuthenticationEvent> record;
    record.setValues(event.getHostname(), event.getUsername(), _hasPassphrase->load(), event.getReason());
    (_listener->*report)(record);
}

void ZyrpAuthenticationEventListenerAPI::onStarted(const Event& event) {
    _forward(event, &ZyrAuthenticationEventListener::authenticationStarted);
}
void ZyrpAuthenticationEventListenerAPI::onAuthenticated(const Event& event) {
    _forward(event, &ZyrAuthenticationEventListener::authenticationCompleted);
}
void ZyrpAuthenticationEventListenerAPI::onFailed(const Event& event) {
    _forward(event, &ZyrAuthenticationEventListener::authenticationFailed);
}

}  // namespace zyr::_mod
