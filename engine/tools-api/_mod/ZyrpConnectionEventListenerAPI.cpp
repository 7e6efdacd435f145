#include "engine/tools-api/_mod/ZyrpConnectionEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrFilledRecord.h"
#include "engine/tools-api/evt/session/ZyrConnectionEventListener.h"

namespace zyr::_mod {

using evt::session::ZyrConnectionEventListener;

void ZyrpConnectionEventListenerAPI::_forward(const Event& event, Report report) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrConnectionEvent> record;
    record.setValues(event.getHostname(), event.getPortNumber(), event.getErrno(), event.getWssCipherName(),
                     event.getWssCipherDescription());
    (_listener->*report)(record);
}

void ZyrpConnectionEventListenerAPI::onCreating(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionPreparing);
}
void ZyrpConnectionEventListenerAPI::onSetUp(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionPrepared);
}
void ZyrpConnectionEventListenerAPI::onConnecting(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionConnecting);
}
void ZyrpConnectionEventListenerAPI::onConnected(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionConnected);
}
void ZyrpConnectionEventListenerAPI::onConnectFailed(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionConnectFailed);
}
void ZyrpConnectionEventListenerAPI::onClosed(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionClosed);
}
void ZyrpConnectionEventListenerAPI::onAborted(const Event& event) {
    _forward(event, &ZyrConnectionEventListener::connectionAborted);
}

void ZyrpConnectionEventListenerAPI::onPerforming(const Resolution& event) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrConnectionEvent> record;
    record.setValues(event.getHostname(), event.getPortNumber(), event.getErrno(), "", "");
    _listener->hostnameResolving(record);
}

void ZyrpConnectionEventListenerAPI::onPerformed(const Resolution& event) {
    if (_listener == nullptr) return;
    ZyrFilledRecord<evt::session::ZyrConnectionEvent> record;
    record.setValues(event.getHostname(), event.getPortNumber(), event.getErrno(), "", "");
    if (event.getErrno() == 0) {
        _listener->hostnameResolved(record);
    } else {
        _listener->hostnameResolutionFailed(record);
    }
}

}  // namespace zyr::_mod
