#include <memory>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtFileNames.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"
#include "engine/transfer/responder/output/ZyrdtrEventListener.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/responder/mirroring/ZyrdtrSyncFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

using _zyr::proto::msg::ZyrpReasonCodes;

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

using SyncEvent = void (ZyrdtrEventListener::*)(const ZyrdtrSyncFileEvent&);

ZyrdtrSyncFileEvent syncEventOf(const ZyrdtrSyncFile& file, bool deleted, uint16_t reason) {
    ZyrdtrSyncFileEvent event;
    event.setValues(file.getSequence(), file.getSpecifier(), deleted, reason);
    return event;
}

SyncEvent finalEventOf(uint8_t state) {
    switch (state) {
        case ZyrdtrSyncFile::STATE_COMPLETED_:
            return &ZyrdtrEventListener::syncFileOnCompleted;
        case ZyrdtrSyncFile::STATE_REJECTED_:
            return &ZyrdtrEventListener::syncFileOnRejected;
        default:
            return &ZyrdtrEventListener::syncFileOnError;
    }
}
}  // namespace

uint32_t ZyrdtrManager::nextSequence() {
    return _syncSequenceGenerator.next();
}

bool ZyrdtrManager::putSyncFile(ZyrdtrSyncFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return _syncFileMap.put(file->getSequence(), file);
}

void ZyrdtrManager::waitForPutSyncFile(uint32_t microseconds) {
    _syncFileMap.waitForPut(microseconds);
}

ZyrdtrSyncFile* ZyrdtrManager::querySyncFile(uint32_t sequence) {
    auto* file = static_cast<ZyrdtrSyncFile*>(_syncFileMap.get(sequence));
    if (file == nullptr) {
        _SEFOLogErr(CLAZZ, 0, __LINE__, "Expected file was not found (%u).", sequence);
        throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    }
    return file;
}

ZyrdtrSyncFile* ZyrdtrManager::removeSyncFile(uint32_t sequence) {
    return static_cast<ZyrdtrSyncFile*>(_syncFileMap.remove(sequence));
}

uint64_t ZyrdtrManager::getSizeOfSyncFiles() {
    return _syncFileMap.size();
}

ZyrdtrSyncFile& ZyrdtrManager::_checkSyncFile(ZyrdtrSyncFile* file, int line) const {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
    return *file;
}

// A step before the outcome is told only to a listener that reads steps:
// its event, names and all, would be made for every entry of the
// destination.
void ZyrdtrManager::_tellSyncFileStep(const ZyrdtrSyncFile& file, uint16_t reason, SyncStep call) const {
    ZyrdtrEventListener* const listener = _eventListener.load();
    if (listener->readsFileSteps()) (listener->*call)(syncEventOf(file, false, reason));
}

void ZyrdtrManager::notifySyncFileWaiting(ZyrdtrSyncFile* file) {
    ZyrdtrSyncFile& sync = _checkSyncFile(file, __LINE__);
    sync.updateState(ZyrdtrSyncFile::STATE_WAITING_);
    _tellSyncFileStep(sync, 0, &ZyrdtrEventListener::syncFileOnWaiting);
}

void ZyrdtrManager::notifySyncFileConfirming(ZyrdtrSyncFile* file) {
    ZyrdtrSyncFile& sync = _checkSyncFile(file, __LINE__);
    sync.updateState(ZyrdtrSyncFile::STATE_CONFIRMING_);
    _tellSyncFileStep(sync, 0, &ZyrdtrEventListener::syncFileOnConfirming);
}

void ZyrdtrManager::notifySyncFileAccepted(ZyrdtrSyncFile* file, uint16_t reason) {
    ZyrdtrSyncFile& sync = _checkSyncFile(file, __LINE__);
    sync.updateState(ZyrdtrSyncFile::STATE_ACCEPTED_, reason);
    _tellSyncFileStep(sync, reason, &ZyrdtrEventListener::syncFileOnAccepted);
}

void ZyrdtrManager::notifySyncFileSyncing(ZyrdtrSyncFile* file) {
    ZyrdtrSyncFile& sync = _checkSyncFile(file, __LINE__);
    sync.updateState(ZyrdtrSyncFile::STATE_SYNCING_);
    _tellSyncFileStep(sync, 0, &ZyrdtrEventListener::syncFileOnSyncing);
}

void ZyrdtrManager::notifySyncFileCompleted(ZyrdtrSyncFile* file, bool deleted, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtrSyncFile::STATE_COMPLETED_, deleted, reason);
}

void ZyrdtrManager::notifySyncFileRejected(ZyrdtrSyncFile* file, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtrSyncFile::STATE_REJECTED_, false, reason);
}

void ZyrdtrManager::notifySyncFileError(ZyrdtrSyncFile* file, uint16_t reason) {
    _finishSyncFile(_checkSyncFile(file, __LINE__), ZyrdtrSyncFile::STATE_ERROR_, false, reason);
}

// The sync file leaves the map before the listeners hear of it, so that
// nothing they do can find a deleted sync file there. Its record goes to the
// output unless the transfer is a local copy, whose sending side reports the
// same entries; the record carries the reason. A completed sync file's event
// carries the deleted flag and no reason; the others carry the reason.
void ZyrdtrManager::_finishSyncFile(ZyrdtrSyncFile& file, uint8_t state, bool deleted, uint16_t reason) {
    removeSyncFile(file.getSequence());
    const std::unique_ptr<ZyrdtrSyncFile> owned(&file);
    file.updateState(state, reason);
    if (!_properties.isLoopback()) _reportSyncFile(file, state, deleted, reason);
    const uint16_t eventReason = state == ZyrdtrSyncFile::STATE_COMPLETED_ ? 0 : reason;
    (_eventListener.load()->*finalEventOf(state))(syncEventOf(file, deleted, eventReason));
}

void ZyrdtrManager::_reportSyncFile(const ZyrdtrSyncFile& file, uint8_t state, bool deleted, uint16_t reason) {
    ZyrdrTransferOutputListener& output = *_outputListener.load();
    const std::string path = file.getPath();
    const std::string normalizedPath = file.getNormalizedPath();
    switch (state) {
        case ZyrdtrSyncFile::STATE_COMPLETED_:
            output.onSyncFileCompleted(file.getSequence(), "OK", reason, path, normalizedPath, file.getSpecifier(),
                                       deleted);
            return;
        case ZyrdtrSyncFile::STATE_REJECTED_:
            output.onSyncFileRejected(file.getSequence(), rejectionStatusOf(reason), reason, path, normalizedPath,
                                      file.getSpecifier());
            return;
        default:
            output.onSyncFileError(file.getSequence(), "NG", reason, path, normalizedPath, file.getSpecifier());
    }
}

bool ZyrdtrManager::acquireMirroredEntry(const _zyr::_rt::ZyrFile& entry, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason) {
    const std::unique_ptr<_zyr::_rt::ZyrFile> standing(entry.isSymlink() ? entry.createParent() : nullptr);
    try {
        return acquire(standing ? *standing : entry, kind, reason, false);
    } catch (const VuriException& e) {
        // A folder on the entry's way that a file took the place of since
        // the walk found it there (a file of the transfer committed over the
        // folder): the entry went with its folder, and is judged by what
        // stands there now, as a deletion through it can reach nothing else.
        // Its query ended the transfer 0xFFFE.
        if (e.getReason() != ZyrpReasonCodes::REASON_NOT_DIR) throw;
        const std::unique_ptr<_zyr::_rt::ZyrFile> parent(entry.createParent());
        if (parent == nullptr) throw;
        return acquireMirroredEntry(*parent, kind, reason);
    }
}

}  // namespace _zyr::driver::transfer::responder
