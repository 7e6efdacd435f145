#include "engine/tools-api/_mod/ZyrFileOperationEventListenerAPIs.h"

namespace zyr::_mod {

namespace {
// The reason of a file's report: only a rejection or a failure has one.
constexpr bool COMPLETED = false;
constexpr bool REFUSED = true;

template <class Event>
uint16_t reasonOf(const Event& event, bool refused) {
    return refused ? event.reason : 0;
}
}  // namespace

using RemoveL = evt::remove::ZyrRemoveEventListener;
void ZyrdrrEventListenerAPI::onBegin() {
    _end(&RemoveL::removeStarted, 0);
}
void ZyrdrrEventListenerAPI::onCompleted() {
    _end(&RemoveL::removeCompleted, 0);
}
void ZyrdrrEventListenerAPI::onFailed(uint16_t reason) {
    _end(&RemoveL::removeFailed, reason);
}
void ZyrdrrEventListenerAPI::fileOnWaiting(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileSpooled, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted, reasonOf(e, COMPLETED));
}
void ZyrdrrEventListenerAPI::fileOnConfirming(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileConfirming, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted,
          reasonOf(e, COMPLETED));
}
void ZyrdrrEventListenerAPI::fileOnAccepted(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileAccepted, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted,
          reasonOf(e, COMPLETED));
}
void ZyrdrrEventListenerAPI::fileOnNotifying(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileNotifying, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted,
          reasonOf(e, COMPLETED));
}
void ZyrdrrEventListenerAPI::fileOnCompleted(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileCompleted, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted,
          reasonOf(e, COMPLETED));
}
void ZyrdrrEventListenerAPI::fileOnRejected(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileRejected, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted, reasonOf(e, REFUSED));
}
void ZyrdrrEventListenerAPI::fileOnError(const _zyr::driver::remove::VuriRemoveFileEvent& e) {
    _file(&RemoveL::fileErrorReceived, e.targetIndex, e.sequence, e.path, e.deleted, e.parentDeleted,
          reasonOf(e, REFUSED));
}

using MkdL = evt::mkd::ZyrMakeDirectoryEventListener;
void ZyrdrMakeDirectoryEventListenerAPI::onBegin() {
    _end(&MkdL::makeDirectoryStarted, 0);
}
void ZyrdrMakeDirectoryEventListenerAPI::onCompleted() {
    _end(&MkdL::makeDirectoryCompleted, 0);
}
void ZyrdrMakeDirectoryEventListenerAPI::onFailed(uint16_t reason) {
    _end(&MkdL::makeDirectoryFailed, reason);
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnWaiting(
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directorySpooled, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, COMPLETED));
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnAccepted(
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directoryAccepted, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, COMPLETED));
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnNotifying(
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directoryNotifying, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, COMPLETED));
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnCompleted(
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directoryCompleted, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, COMPLETED));
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnRejected(
    const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directoryRejected, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, REFUSED));
}
void ZyrdrMakeDirectoryEventListenerAPI::directoryOnError(const _zyr::driver::mkd::VuriMakeDirectoryDirectoryEvent& e) {
    _file(&MkdL::directoryErrorReceived, e.sourceIndex, e.sequence, e.path, e.created, e.parentCreated,
          reasonOf(e, REFUSED));
}

}  // namespace zyr::_mod
