#include "engine/tools-api/_mod/ZyrpSessionEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/session/ZyrSessionEventListener.h"

namespace zyr::_mod {

using evt::session::ZyrSessionEventListener;

void ZyrpSessionEventListenerAPI::_forward(const Event& event, Report report) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrSessionEvent> record;
    record.setValues(event.getReason(), event.getServerKeyAlgorithm(), event.getServerKeyFingerPrint(),
                     event.getEncryptionCipher());
    (_listener->*report)(record);
}

void ZyrpSessionEventListenerAPI::onNegotiating(const Event& event) {
    _forward(event, &ZyrSessionEventListener::sessionNegotiating);
}
void ZyrpSessionEventListenerAPI::onNegotiated(const Event& event) {
    _forward(event, &ZyrSessionEventListener::sessionNegotiated);
}
void ZyrpSessionEventListenerAPI::onNegotiationFailed(const Event& event) {
    _forward(event, &ZyrSessionEventListener::sessionNegotiationFailed);
}
void ZyrpSessionEventListenerAPI::onClosed(const Event& event) {
    _forward(event, &ZyrSessionEventListener::sessionClosed);
}
void ZyrpSessionEventListenerAPI::onAborted(const Event& event) {
    _forward(event, &ZyrSessionEventListener::sessionAborted);
}

}  // namespace zyr::_mod
