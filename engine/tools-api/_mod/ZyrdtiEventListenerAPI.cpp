#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/transfer/initiator/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/ZyrdtiSyncFileEvent.h"

namespace zyr::_mod {

using InitiatorListener = evt::transfer::ZyrTransferInitiatorEventListener;
using namespace transfer;

namespace {

void file(InitiatorListener* listener, void (InitiatorListener::*report)(const InitiatorListener::FileEvent&),
          const ZyrdtiEventListenerAPI::FileEvent& event, uint8_t fields) {
    forwardFile(listener, report, event, event.getSizeReadOrWrittenReceived(), fields);
}

}  // namespace

void ZyrdtiEventListenerAPI::onBegin(Event& event) {
    forwardTransfer(_listener, &InitiatorListener::transferStarted, event);
}
void ZyrdtiEventListenerAPI::onListed(Event& event) {
    forwardTransfer(_listener, &InitiatorListener::transferListed, event);
}
void ZyrdtiEventListenerAPI::onCompleted(Event& event) {
    forwardTransfer(_listener, &InitiatorListener::transferCompleted, event);
}
void ZyrdtiEventListenerAPI::onFailed(Event& event) {
    forwardTransfer(_listener, &InitiatorListener::transferFailed, event);
}
void ZyrdtiEventListenerAPI::fileOnWaiting(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileSpooled, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirming(const FileEvent& event) {
    file(_listener, &InitiatorListener::filePreConfirming, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirmed(const FileEvent& event) {
    file(_listener, &InitiatorListener::filePreConfirmed, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnConfirming(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileConfirming, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnAccepted(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileAccepted, event, SIZE_ | RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnTransfer(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileReadStarted, event, SIZE_ | RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnRead(const FileEvent& event) {
    if (_listener == nullptr) return;
    forwardFile(_listener, &InitiatorListener::fileRead, event,
                _read.add(event.getSequence(), event.getSizeReadOrWrittenReceived()), AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnReadFinished(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileReadFinished, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnSupplyFinished(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileChunksPrepared, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnWStartReceived(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileWriteStarted, event, SIZE_);
}
void ZyrdtiEventListenerAPI::fileOnWrittenReceived(const FileEvent& event) {
    if (_listener == nullptr) return;
    forwardFile(_listener, &InitiatorListener::fileWritten, event,
                _written.add(event.getSequence(), event.getSizeReadOrWrittenReceived()), AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnWFinReceived(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileWriteFinished, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnCompleted(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &InitiatorListener::fileCompleted, event, NONE_);
}
void ZyrdtiEventListenerAPI::fileOnRejected(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &InitiatorListener::fileRejected, event, REASON_);
}
void ZyrdtiEventListenerAPI::fileOnError(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &InitiatorListener::fileErrorReceived, event, REASON_);
}
void ZyrdtiEventListenerAPI::syncFileOnWaiting(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncSpooled, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirming(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncConfirming, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirmed(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncAccepted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnCompleted(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncCompleted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnRejected(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncRejected, event, true);
}
void ZyrdtiEventListenerAPI::syncFileOnError(const SyncEvent& event) {
    forwardSync(_listener, &InitiatorListener::fileSyncErrorReceived, event, true);
}

}  // namespace zyr::_mod
