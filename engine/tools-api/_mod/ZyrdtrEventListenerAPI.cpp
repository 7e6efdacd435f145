#include "engine/tools-api/_mod/ZyrdtrEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/tools-api/evt/transfer/ZyrTransferResponderEventListener.h"
#include "engine/transfer/responder/output/ZyrdtrFileEvent.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFileEvent.h"

namespace zyr::_mod {

using ResponderListener = evt::transfer::ZyrTransferResponderEventListener;

namespace {

void file(ResponderListener* listener, void (ResponderListener::*report)(const ResponderListener::FileEvent&),
          const ZyrdtrEventListenerAPI::FileEvent& event, uint8_t fields) {
    transfer::forwardFile(listener, report, event, event.getSizeWritten(), fields);
}

// The receiving side's sync record also tells whether an entry was deleted.
class SyncRecord : public ResponderListener::SyncEvent {
public:
    using ResponderListener::SyncEvent::setDeleted;
    using ResponderListener::SyncEvent::setValues;
};

}  // namespace

void ZyrdtrEventListenerAPI::onBegin(Event& event) {
    transfer::forwardTransfer(_listener, &ResponderListener::transferStarted, event);
}
void ZyrdtrEventListenerAPI::onListed(Event& event) {
    transfer::forwardTransfer(_listener, &ResponderListener::transferListed, event);
}
void ZyrdtrEventListenerAPI::onCompleted(Event& event) {
    transfer::forwardTransfer(_listener, &ResponderListener::transferCompleted, event);
}
void ZyrdtrEventListenerAPI::onFailed(Event& event) {
    transfer::forwardTransfer(_listener, &ResponderListener::transferFailed, event);
}
void ZyrdtrEventListenerAPI::fileOnWaiting(const FileEvent& event) {
    file(_listener, &ResponderListener::fileSpooled, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnPreConfirming(const FileEvent& event) {
    file(_listener, &ResponderListener::filePreConfirming, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnPreConfirmed(const FileEvent& event) {
    file(_listener, &ResponderListener::filePreConfirmed, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnConfirming(const FileEvent& event) {
    file(_listener, &ResponderListener::fileConfirming, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnAccepted(const FileEvent& event) {
    file(_listener, &ResponderListener::fileAccepted, event, transfer::SIZE_ | transfer::RESUME_);
}
void ZyrdtrEventListenerAPI::fileOnTransfer(const FileEvent& event) {
    file(_listener, &ResponderListener::fileWriteStarted, event, transfer::SIZE_ | transfer::RESUME_);
}
void ZyrdtrEventListenerAPI::fileOnWritten(const FileEvent& event) {
    if (_listener == nullptr) return;
    transfer::forwardFile(_listener, &ResponderListener::fileWritten, event,
                          _written.add(event.getSequence(), event.getSizeWritten()), transfer::AMOUNT_);
}
void ZyrdtrEventListenerAPI::fileOnFinReceived(const FileEvent& event) {
    file(_listener, &ResponderListener::fileFinReceived, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnWriteFinished(const FileEvent& event) {
    file(_listener, &ResponderListener::fileWriteFinished, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnCompleted(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &ResponderListener::fileCompleted, event, transfer::NONE_);
}
void ZyrdtrEventListenerAPI::fileOnRejected(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &ResponderListener::fileRejected, event, transfer::REASON_);
}
void ZyrdtrEventListenerAPI::fileOnError(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &ResponderListener::fileErrorReceived, event, transfer::REASON_);
}
void ZyrdtrEventListenerAPI::syncFileOnWaiting(const SyncEvent& event) {
    transfer::forwardSync(_listener, &ResponderListener::fileSyncSpooled, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnConfirming(const SyncEvent& event) {
    transfer::forwardSync(_listener, &ResponderListener::fileSyncConfirming, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnAccepted(const SyncEvent& event) {
    transfer::forwardSync(_listener, &ResponderListener::fileSyncAccepted, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnCompleted(const SyncEvent& event) {
    if (_listener == nullptr) return;
    SyncRecord record;
    record.setValues(event.getSequence(), event.getPath(), 0);
    record.setDeleted(event.isDeleted());
    _listener->fileSyncCompleted(record);
}
void ZyrdtrEventListenerAPI::syncFileOnRejected(const SyncEvent& event) {
    transfer::forwardSync(_listener, &ResponderListener::fileSyncRejected, event, true);
}
void ZyrdtrEventListenerAPI::syncFileOnError(const SyncEvent& event) {
    transfer::forwardSync(_listener, &ResponderListener::fileSyncErrorReceived, event, true);
}

}  // namespace zyr::_mod
