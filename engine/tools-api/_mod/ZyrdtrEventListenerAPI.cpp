#include "engine/tools-api/_mod/ZyrdtrEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/tools-api/evt/transfer/ZyrTransferResponderEventListener.h"
#include "engine/transfer/responder/ZyrdtrFileEvent.h"
#include "engine/transfer/responder/ZyrdtrSyncFileEvent.h"

namespace zyr::_mod {

using L = evt::transfer::ZyrTransferResponderEventListener;
using namespace transfer;

namespace {

void file(L* listener, void (L::*report)(const L::FileEvent&), const ZyrdtrEventListenerAPI::FileEvent& event,
          uint8_t fields) {
    forwardFile(listener, report, event, event.getSizeWritten(), fields);
}

// The receiving side's sync record also tells whether an entry was deleted.
class SyncRecord : public L::SyncEvent {
public:
    using L::SyncEvent::setDeleted;
    using L::SyncEvent::setValues;
};

}  // namespace

void ZyrdtrEventListenerAPI::onBegin(Event& event) {
    forwardTransfer(_listener, &L::transferStarted, event);
}
void ZyrdtrEventListenerAPI::onListed(Event& event) {
    forwardTransfer(_listener, &L::transferListed, event);
}
void ZyrdtrEventListenerAPI::onCompleted(Event& event) {
    forwardTransfer(_listener, &L::transferCompleted, event);
}
void ZyrdtrEventListenerAPI::onFailed(Event& event) {
    forwardTransfer(_listener, &L::transferFailed, event);
}
void ZyrdtrEventListenerAPI::fileOnWaiting(const FileEvent& event) {
    file(_listener, &L::fileSpooled, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnPreConfirming(const FileEvent& event) {
    file(_listener, &L::filePreConfirming, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnPreConfirmed(const FileEvent& event) {
    file(_listener, &L::filePreConfirmed, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnConfirming(const FileEvent& event) {
    file(_listener, &L::fileConfirming, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnAccepted(const FileEvent& event) {
    file(_listener, &L::fileAccepted, event, SIZE_ | RESUME_);
}
void ZyrdtrEventListenerAPI::fileOnTransfer(const FileEvent& event) {
    file(_listener, &L::fileWriteStarted, event, SIZE_ | RESUME_);
}
void ZyrdtrEventListenerAPI::fileOnWritten(const FileEvent& event) {
    if (_listener == nullptr) return;
    forwardFile(_listener, &L::fileWritten, event, _written.add(event.getSequence(), event.getSizeWritten()), AMOUNT_);
}
void ZyrdtrEventListenerAPI::fileOnFinReceived(const FileEvent& event) {
    file(_listener, &L::fileFinReceived, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnWriteFinished(const FileEvent& event) {
    file(_listener, &L::fileWriteFinished, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnCompleted(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &L::fileCompleted, event, NONE_);
}
void ZyrdtrEventListenerAPI::fileOnRejected(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &L::fileRejected, event, REASON_);
}
void ZyrdtrEventListenerAPI::fileOnError(const FileEvent& event) {
    _written.forget(event.getSequence());
    file(_listener, &L::fileErrorReceived, event, REASON_);
}
void ZyrdtrEventListenerAPI::syncFileOnWaiting(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncSpooled, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnConfirming(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncConfirming, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnAccepted(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncAccepted, event, false);
}
void ZyrdtrEventListenerAPI::syncFileOnCompleted(const SyncEvent& event) {
    if (_listener == nullptr) return;
    SyncRecord record;
    record.setValues(event.getSequence(), event.getPath(), 0);
    record.setDeleted(event.isDeleted());
    _listener->fileSyncCompleted(record);
}
void ZyrdtrEventListenerAPI::syncFileOnRejected(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncRejected, event, true);
}
void ZyrdtrEventListenerAPI::syncFileOnError(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncErrorReceived, event, true);
}

}  // namespace zyr::_mod
