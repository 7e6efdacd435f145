#include "engine/transfer/initiator/output/ZyrdtiEventListenerImpl.h"

#include "engine/transfer/output/ZyrdtEventLog.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr ZyrdtEventLog LOG("_zyr::driver::transfer::initiator::ZyrdtiEventListenerImpl");
}  // namespace

void ZyrdtiEventListenerImpl::onBegin(ZyrdtEvent&) {
    LOG.begin(__LINE__);
}
void ZyrdtiEventListenerImpl::onListed(ZyrdtEvent&) {
    LOG.listed(__LINE__);
}
void ZyrdtiEventListenerImpl::onCompleted(ZyrdtEvent&) {
    LOG.completed(__LINE__);
}
void ZyrdtiEventListenerImpl::onFailed(ZyrdtEvent& event) {
    LOG.failed(__LINE__, event);
}
bool ZyrdtiEventListenerImpl::readsFileSteps() const {
    return SEFOLogWritesDebug();
}
bool ZyrdtiEventListenerImpl::readsFileDataSteps() const {
    return SEFOLogWritesDebug() || SEFOVLogWritesDebug();
}

void ZyrdtiEventListenerImpl::fileOnWaiting(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_waiting", event);
}
void ZyrdtiEventListenerImpl::fileOnPreConfirming(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_pre_confirming", event);
}
void ZyrdtiEventListenerImpl::fileOnPreConfirmed(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_pre_confirmed", event);
}
void ZyrdtiEventListenerImpl::fileOnConfirming(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_confirming", event);
}
void ZyrdtiEventListenerImpl::fileOnAccepted(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_accepted", event);
}
void ZyrdtiEventListenerImpl::fileOnTransfer(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_transfer", event);
}
void ZyrdtiEventListenerImpl::fileOnRead(const ZyrdtiFileEvent& event) {
    // Once per piece read: the verbose logger only.
    LOG.entryWithAmount(__LINE__, "file_on_read", event, event.getSizeReadOrWrittenReceived(), true);
}
void ZyrdtiEventListenerImpl::fileOnReadFinished(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_read_finished", event);
}
void ZyrdtiEventListenerImpl::fileOnSupplyFinished(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_supply_finished", event);
}
void ZyrdtiEventListenerImpl::fileOnWStartReceived(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_write_start_received", event);
}
void ZyrdtiEventListenerImpl::fileOnWrittenReceived(const ZyrdtiFileEvent& event) {
    LOG.entryWithAmount(__LINE__, "file_on_written_received", event, event.getSizeReadOrWrittenReceived(), false);
}
void ZyrdtiEventListenerImpl::fileOnWFinReceived(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_write_fin_received", event);
}
void ZyrdtiEventListenerImpl::fileOnCompleted(const ZyrdtiFileEvent& event) {
    LOG.entry(__LINE__, "file_on_completed", event);
}
void ZyrdtiEventListenerImpl::fileOnRejected(const ZyrdtiFileEvent& event) {
    LOG.entryWithReason(__LINE__, "file_on_rejected", event);
}
void ZyrdtiEventListenerImpl::fileOnError(const ZyrdtiFileEvent& event) {
    LOG.entryWithReason(__LINE__, "file_on_error", event);
}

void ZyrdtiEventListenerImpl::syncFileOnWaiting(const ZyrdtiSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_waiting", event);
}
void ZyrdtiEventListenerImpl::syncFileOnConfirming(const ZyrdtiSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_confirming", event);
}
void ZyrdtiEventListenerImpl::syncFileOnConfirmed(const ZyrdtiSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_confirmed", event);
}
void ZyrdtiEventListenerImpl::syncFileOnSyncing(const ZyrdtiSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_syncing", event);
}
void ZyrdtiEventListenerImpl::syncFileOnCompleted(const ZyrdtiSyncFileEvent& event) {
    LOG.entryWithReason(__LINE__, "sync_file_on_completed", event);
}
void ZyrdtiEventListenerImpl::syncFileOnRejected(const ZyrdtiSyncFileEvent& event) {
    // The word is spelled as the lines of earlier releases have it, which
    // log readers match.
    LOG.entryWithReason(__LINE__, "sync_file_on_rejcected", event);
}
void ZyrdtiEventListenerImpl::syncFileOnError(const ZyrdtiSyncFileEvent& event) {
    LOG.entryWithReason(__LINE__, "sync_file_on_error", event);
}

}  // namespace _zyr::driver::transfer::initiator
