#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/transfer/initiator/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/ZyrdtiSyncFileEvent.h"

namespace zyr::_mod {

using L = evt::transfer::ZyrTransferInitiatorEventListener;
using namespace transfer;

namespace {

void file(L* listener, void (L::*report)(const L::FileEvent&), const ZyrdtiEventListenerAPI::FileEvent& event,
          uint8_t fields) {
    forwardFile(listener, report, event, event.getSizeReadOrWrittenReceived(), fields);
}

}  // namespace

void ZyrdtiEventListenerAPI::onBegin(Event& event) {
    forwardTransfer(_listener, &L::transferStarted, event);
}
void ZyrdtiEventListenerAPI::onListed(Event& event) {
    forwardTransfer(_listener, &L::transferListed, event);
}
void ZyrdtiEventListenerAPI::onCompleted(Event& event) {
    forwardTransfer(_listener, &L::transferCompleted, event);
}
void ZyrdtiEventListenerAPI::onFailed(Event& event) {
    forwardTransfer(_listener, &L::transferFailed, event);
}
void ZyrdtiEventListenerAPI::fileOnWaiting(const FileEvent& event) {
    file(_listener, &L::fileSpooled, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirming(const FileEvent& event) {
    file(_listener, &L::filePreConfirming, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirmed(const FileEvent& event) {
    file(_listener, &L::filePreConfirmed, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnConfirming(const FileEvent& event) {
    file(_listener, &L::fileConfirming, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnAccepted(const FileEvent& event) {
    file(_listener, &L::fileAccepted, event, SIZE_ | RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnTransfer(const FileEvent& event) {
    file(_listener, &L::fileReadStarted, event, SIZE_ | RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnRead(const FileEvent& event) {
    if (_listener == nullptr) return;
    forwardFile(_listener, &L::fileRead, event, _read.add(event.getSequence(), event.getSizeReadOrWrittenReceived()),
                AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnReadFinished(const FileEvent& event) {
    file(_listener, &L::fileReadFinished, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnSupplyFinished(const FileEvent& event) {
    file(_listener, &L::fileChunksPrepared, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnWStartReceived(const FileEvent& event) {
    file(_listener, &L::fileWriteStarted, event, SIZE_);
}
void ZyrdtiEventListenerAPI::fileOnWrittenReceived(const FileEvent& event) {
    if (_listener == nullptr) return;
    forwardFile(_listener, &L::fileWritten, event,
                _written.add(event.getSequence(), event.getSizeReadOrWrittenReceived()), AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnWFinReceived(const FileEvent& event) {
    file(_listener, &L::fileWriteFinished, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnCompleted(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &L::fileCompleted, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnRejected(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &L::fileRejected, event, REASON_);
}
void ZyrdtiEventListenerAPI::fileOnError(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &L::fileErrorReceived, event, REASON_);
}
void ZyrdtiEventListenerAPI::syncFileOnWaiting(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncSpooled, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirming(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncConfirming, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirmed(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncAccepted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnCompleted(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncCompleted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnRejected(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncRejected, event, true);
}
void ZyrdtiEventListenerAPI::syncFileOnError(const SyncEvent& event) {
    forwardSync(_listener, &L::fileSyncErrorReceived, event, true);
}

}  // namespace zyr::_mod
