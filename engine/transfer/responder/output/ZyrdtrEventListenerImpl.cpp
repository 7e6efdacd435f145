/*
 * Writes each notification of the receiving side as one log line through a single constant log
 * object, choosing per event whether a reason, a flag or a byte amount goes with the entry. The
 * two reads... methods tell whether such lines would be written at all, by asking the loggers at
 * the moment of the call. Nothing is stored between calls, so there is no state of this class to
 * lock when several threads report at once.
 */
#include "engine/transfer/responder/output/ZyrdtrEventListenerImpl.h"

#include "engine/transfer/output/ZyrdtEventLog.h"

namespace _zyr::driver::transfer::responder {

namespace {
// A compile-time constant, so it is ready before any listener exists and can be shared by all of
// them.
constexpr ZyrdtEventLog LOG("_zyr::driver::transfer::responder::ZyrdtrEventListenerImpl");
}  // namespace

void ZyrdtrEventListenerImpl::onBegin(ZyrdtEvent&) {
    LOG.begin(__LINE__);
}
void ZyrdtrEventListenerImpl::onListed(ZyrdtEvent&) {
    LOG.listed(__LINE__);
}
void ZyrdtrEventListenerImpl::onCompleted(ZyrdtEvent&) {
    LOG.completed(__LINE__);
}
void ZyrdtrEventListenerImpl::onFailed(ZyrdtEvent& event) {
    // Unlike the other three events of the whole side, a failure passes its event on, because the
    // line needs what the event carries.
    LOG.failed(__LINE__, event);
}
bool ZyrdtrEventListenerImpl::readsFileSteps() const {
    // Asked afresh on each call, so a change of the log level takes effect without a new listener.
    return SEFOLogWritesDebug();
}
bool ZyrdtrEventListenerImpl::readsFileDataSteps() const {
    // Either logger is enough here, while readsFileSteps looks at the ordinary debug logger only.
    return SEFOLogWritesDebug() || SEFOVLogWritesDebug();
}

void ZyrdtrEventListenerImpl::fileOnWaiting(const ZyrdtrFileEvent& event) {
    // __LINE__ is expanded here and handed over, so the log entry points at this method and not at
    // the shared log helper.
    LOG.entry(__LINE__, "file_on_waiting", event);
}
void ZyrdtrEventListenerImpl::fileOnPreConfirming(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_pre_confirming", event);
}
void ZyrdtrEventListenerImpl::fileOnPreConfirmed(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_pre_confirmed", event);
}
void ZyrdtrEventListenerImpl::fileOnConfirming(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_confirming", event);
}
void ZyrdtrEventListenerImpl::fileOnAccepted(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_accepted", event);
}
void ZyrdtrEventListenerImpl::fileOnTransfer(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_transfer", event);
}
// The amount is this one piece's bytes; a file's total is the sum over its lines.
void ZyrdtrEventListenerImpl::fileOnWritten(const ZyrdtrFileEvent& event) {
    // Once per piece written: the verbose logger only.
    LOG.entryWithAmount(__LINE__, "file_on_written", event, event.getSizeWritten(), true);
}
void ZyrdtrEventListenerImpl::fileOnFinReceived(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_fin_received", event);
}
void ZyrdtrEventListenerImpl::fileOnWriteFinished(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_write_finished", event);
}
void ZyrdtrEventListenerImpl::fileOnCompleted(const ZyrdtrFileEvent& event) {
    LOG.entry(__LINE__, "file_on_completed", event);
}
void ZyrdtrEventListenerImpl::fileOnRejected(const ZyrdtrFileEvent& event) {
    // A refusal is logged with its reason, as is an error; the plain steps of a file have none to
    // show.
    LOG.entryWithReason(__LINE__, "file_on_rejected", event);
}
void ZyrdtrEventListenerImpl::fileOnError(const ZyrdtrFileEvent& event) {
    LOG.entryWithReason(__LINE__, "file_on_error", event);
}

void ZyrdtrEventListenerImpl::syncFileOnWaiting(const ZyrdtrSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_waiting", event);
}
void ZyrdtrEventListenerImpl::syncFileOnConfirming(const ZyrdtrSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_confirming", event);
}
void ZyrdtrEventListenerImpl::syncFileOnAccepted(const ZyrdtrSyncFileEvent& event) {
    // The reason matters even for an accepted query: 0 and 0xA001 both arrive here and mean
    // opposite answers about the path.
    LOG.entryWithReason(__LINE__, "sync_file_on_accepted", event);
}
void ZyrdtrEventListenerImpl::syncFileOnSyncing(const ZyrdtrSyncFileEvent& event) {
    LOG.entry(__LINE__, "sync_file_on_syncing", event);
}
void ZyrdtrEventListenerImpl::syncFileOnCompleted(const ZyrdtrSyncFileEvent& event) {
    // Completion alone does not say what became of the path, so the deleted flag is written beside
    // it.
    LOG.entryWithFlag(__LINE__, "sync_file_on_completed", event, "deleted", event.isDeleted());
}
void ZyrdtrEventListenerImpl::syncFileOnRejected(const ZyrdtrSyncFileEvent& event) {
    LOG.entryWithReason(__LINE__, "sync_file_on_rejected", event);
}
void ZyrdtrEventListenerImpl::syncFileOnError(const ZyrdtrSyncFileEvent& event) {
    LOG.entryWithReason(__LINE__, "sync_file_on_error", event);
}

}  // namespace _zyr::driver::transfer::responder
