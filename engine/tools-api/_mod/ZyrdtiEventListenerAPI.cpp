#include "engine/tools-api/_mod/ZyrdtiEventListenerAPI.h"

#include "engine/tools-api/_mod/ZyrTransferEventForwarding.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/transfer/initiator/output/ZyrdtiFileEvent.h"
#include "engine/transfer/initiator/requests/ZyrdtiSyncFileEvent.h"

namespace zyr::_mod {

using InitiatorListener = evt::transfer::ZyrTransferInitiatorEventListener;

namespace {

void file(InitiatorListener* listener, void (InitiatorListener::*report)(const InitiatorListener::FileEvent&),
          const ZyrdtiEventListenerAPI::FileEvent& event, uint8_t fields) {
    transfer::forwardFile(listener, report, event, event.getSizeReadOrWrittenReceived(), fields);
}

}  // namespace

void ZyrdtiEventListenerAPI::onBegin(Event& event) {
    transfer::forwardTransfer(_listener, &InitiatorListener::transferStarted, event);
}
void ZyrdtiEventListenerAPI::onListed(Event& event) {
    transfer::forwardTransfer(_listener, &InitiatorListener::transferListed, event);
}
void ZyrdtiEventListenerAPI::onCompleted(Event& event) {
    transfer::forwardTransfer(_listener, &InitiatorListener::transferCompleted, event);
}
void ZyrdtiEventListenerAPI::onFailed(Event& event) {
    transfer::forwardTransfer(_listener, &InitiatorListener::transferFailed, event);
}
void ZyrdtiEventListenerAPI::fileOnWaiting(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileSpooled, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirming(const FileEvent& event) {
    file(_listener, &InitiatorListener::filePreConfirming, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnPreConfirmed(const FileEvent& event) {
    file(_listener, &InitiatorListener::filePreConfirmed, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnConfirming(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileConfirming, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnAccepted(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileAccepted, event, transfer::SIZE_ | transfer::RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnTransfer(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileReadStarted, event, transfer::SIZE_ | transfer::RESUME_);
}
void ZyrdtiEventListenerAPI::fileOnRead(const FileEvent& event) {
    if (_listener == nullptr) return;
    transfer::forwardFile(_listener, &InitiatorListener::fileRead, event,
                          _read.add(event.getSequence(), event.getSizeReadOrWrittenReceived()), transfer::AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnReadFinished(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileReadFinished, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnSupplyFinished(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileChunksPrepared, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnWStartReceived(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileWriteStarted, event, transfer::SIZE_);
}
void ZyrdtiEventListenerAPI::fileOnWrittenReceived(const FileEvent& event) {
    if (_listener == nullptr) return;
    transfer::forwardFile(_listener, &InitiatorListener::fileWritten, event,
                          _written.add(event.getSequence(), event.getSizeReadOrWrittenReceived()), transfer::AMOUNT_);
}
void ZyrdtiEventListenerAPI::fileOnWFinReceived(const FileEvent& event) {
    file(_listener, &InitiatorListener::fileWriteFinished, event, transfer::NONE_);
}
void ZyrdtiEventListenerAPI::fileOnCompleted(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    // Its reason is a remark of the file's end, 0 without one (a file that
    // grew while it was sent).
    file(_listener, &InitiatorListener::fileCompleted, event, transfer::REASON_);
}
void ZyrdtiEventListenerAPI::fileOnRejected(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &InitiatorListener::fileRejected, event, transfer::REASON_);
}
void ZyrdtiEventListenerAPI::fileOnError(const FileEvent& event) {
    _read.forget(event.getSequence());
    _written.forget(event.getSequence());
    file(_listener, &InitiatorListener::fileErrorReceived, event, transfer::REASON_);
}
void ZyrdtiEventListenerAPI::syncFileOnWaiting(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncSpooled, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirming(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncConfirming, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnConfirmed(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncAccepted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnCompleted(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncCompleted, event, false);
}
void ZyrdtiEventListenerAPI::syncFileOnRejected(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncRejected, event, true);
}
void ZyrdtiEventListenerAPI::syncFileOnError(const SyncEvent& event) {
    transfer::forwardSync(_listener, &InitiatorListener::fileSyncErrorReceived, event, true);
}

}  // namespace zyr::_mod
