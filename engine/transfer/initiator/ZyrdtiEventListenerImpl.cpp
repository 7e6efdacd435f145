/*
 * Turns every notice it receives into one log line and changes no state of its own. Whole-transfer
 * handlers log a fixed word, and the failure handler adds the reason. File and sync-file handlers
 * mostly pass their word and event to one of two templates, the second of which also prints a
 * reason code. The read and written notices build their own lines because they report a byte
 * count.
 */
#include "engine/transfer/initiator/ZyrdtiEventListenerImpl.h"

#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiEventListenerImpl";

// The events' paths are escaped already.
template <class Event>
void logEntry(int line, const char* word, const Event& event) {
    // The path goes in as an argument, not as part of the format, so a percent sign in a file name
    // is printed as it stands. The pointer from c_str() is used only within this one statement.
    _SEFOLogDebug(CLAZZ, 0, line, "%s %u, %s ...", word, event.getSequence(), event.getPath().c_str());
}

// Works for file and sync-file events alike: an event type needs only getSequence(), getPath() and
// getReason(). Use it where the notice carries an outcome worth a code, and logEntry elsewhere.
template <class Event>
void logEntryWithReason(int line, const char* word, const Event& event) {
    // The reason is padded to at least four upper-case hex digits, so 0x2A prints as 002A. The
    // cast gives the variadic call the unsigned int that %X expects.
    _SEFOLogDebug(CLAZZ, 0, line, "%s %u, %s, reason=%04X ...", word, event.getSequence(), event.getPath().c_str(),
                  static_cast<unsigned>(event.getReason()));
}
}  // namespace

void ZyrdtiEventListenerImpl::onBegin(ZyrdtEvent&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_begin ...");
}
void ZyrdtiEventListenerImpl::onListed(ZyrdtEvent&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_listed ...");
}
void ZyrdtiEventListenerImpl::onCompleted(ZyrdtEvent&) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_completed ...");
}
// Of the four whole-transfer handlers, this one alone reads its event, for the reason; the others
// leave the parameter unnamed.
void ZyrdtiEventListenerImpl::onFailed(ZyrdtEvent& event) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "on_failed %04X ...", static_cast<unsigned>(event.getReason()));
}

void ZyrdtiEventListenerImpl::fileOnWaiting(const ZyrdtiFileEvent& event) {
    // __LINE__ is expanded here and passed down, so the log shows the handler's line; inside the
    // template every notice would show the same one.
    logEntry(__LINE__, "file_on_waiting", event);
}
void ZyrdtiEventListenerImpl::fileOnPreConfirming(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_pre_confirming", event);
}
void ZyrdtiEventListenerImpl::fileOnPreConfirmed(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_pre_confirmed", event);
}
void ZyrdtiEventListenerImpl::fileOnConfirming(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_confirming", event);
}
void ZyrdtiEventListenerImpl::fileOnAccepted(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_accepted", event);
}
void ZyrdtiEventListenerImpl::fileOnTransfer(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_transfer", event);
}
void ZyrdtiEventListenerImpl::fileOnRead(const ZyrdtiFileEvent& event) {
    // Once per piece read: the verbose logger only.
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "file_on_read %u, %s, %lld ...", event.getSequence(), event.getPath().c_str(),
                   static_cast<long long>(event.getSizeReadOrWrittenReceived()));
}
void ZyrdtiEventListenerImpl::fileOnReadFinished(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_read_finished", event);
}
void ZyrdtiEventListenerImpl::fileOnSupplyFinished(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_supply_finished", event);
}
// The logged word spells out "write_start" where the method name has WStart, so a search of the
// log needs the word, not the method name.
void ZyrdtiEventListenerImpl::fileOnWStartReceived(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_write_start_received", event);
}
// The count comes from the same getter that fileOnRead uses, but here it goes to the ordinary
// debug logger. The cast to long long matches %lld.
void ZyrdtiEventListenerImpl::fileOnWrittenReceived(const ZyrdtiFileEvent& event) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "file_on_written_received %u, %s, %lld ...", event.getSequence(),
                  event.getPath().c_str(), static_cast<long long>(event.getSizeReadOrWrittenReceived()));
}
void ZyrdtiEventListenerImpl::fileOnWFinReceived(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_write_fin_received", event);
}
void ZyrdtiEventListenerImpl::fileOnCompleted(const ZyrdtiFileEvent& event) {
    logEntry(__LINE__, "file_on_completed", event);
}
void ZyrdtiEventListenerImpl::fileOnRejected(const ZyrdtiFileEvent& event) {
    logEntryWithReason(__LINE__, "file_on_rejected", event);
}
void ZyrdtiEventListenerImpl::fileOnError(const ZyrdtiFileEvent& event) {
    logEntryWithReason(__LINE__, "file_on_error", event);
}

void ZyrdtiEventListenerImpl::syncFileOnWaiting(const ZyrdtiSyncFileEvent& event) {
    logEntry(__LINE__, "sync_file_on_waiting", event);
}
void ZyrdtiEventListenerImpl::syncFileOnConfirming(const ZyrdtiSyncFileEvent& event) {
    logEntry(__LINE__, "sync_file_on_confirming", event);
}
void ZyrdtiEventListenerImpl::syncFileOnConfirmed(const ZyrdtiSyncFileEvent& event) {
    logEntry(__LINE__, "sync_file_on_confirmed", event);
}
void ZyrdtiEventListenerImpl::syncFileOnSyncing(const ZyrdtiSyncFileEvent& event) {
    logEntry(__LINE__, "sync_file_on_syncing", event);
}
// Completion of a sync file is logged with its reason, unlike fileOnCompleted, which logs the
// sequence and path only.
void ZyrdtiEventListenerImpl::syncFileOnCompleted(const ZyrdtiSyncFileEvent& event) {
    logEntryWithReason(__LINE__, "sync_file_on_completed", event);
}
void ZyrdtiEventListenerImpl::syncFileOnRejected(const ZyrdtiSyncFileEvent& event) {
    // The word is spelled as the lines of earlier releases have it, which
    // log readers match.
    logEntryWithReason(__LINE__, "sync_file_on_rejcected", event);
}
void ZyrdtiEventListenerImpl::syncFileOnError(const ZyrdtiSyncFileEvent& event) {
    logEntryWithReason(__LINE__, "sync_file_on_error", event);
}

}  // namespace _zyr::driver::transfer::initiator
