#include "engine/transfer/initiator/ZyrdtiWorkingFileMap.h"

#include <mutex>
#include <string>
#include <vector>

#include "engine/transfer/initiator/ZyrdiTransferOutputListener.h"
#include "engine/transfer/initiator/ZyrdtiFileReport.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiWorkingFileMap";

uint64_t saturatingSubtract(uint64_t total, uint64_t bytes) {
    return bytes < total ? total - bytes : 0;
}

uint64_t saturatingAdd(uint64_t total, uint64_t bytes) {
    return bytes < UINT64_MAX - total ? total + bytes : UINT64_MAX;
}

// The states before the file was offered in full: the peer knows nothing of
// it, so there is nothing to report.
bool beforeConfirmation(uint8_t state) {
    return state == ZyrdtiFile::STATE_WAITING_ || state == ZyrdtiFile::STATE_PRE_CONFIRMING_ ||
           state == ZyrdtiFile::STATE_PRE_CONFIRMED_ || state == ZyrdtiFile::STATE_CONFIRMING_;
}

void reportEnded(const ZyrdtiFile& file, uint8_t state, ZyrdiTransferOutputListener& listener) {
    const ZyrdtiFileReport::Names names(file);
    if (state == ZyrdtiFile::STATE_COMPLETED_) {
        ZyrdtiFileReport::completed(listener, file, names, file.getReason());
    } else if (state == ZyrdtiFile::STATE_REJECTED_) {
        ZyrdtiFileReport::rejected(listener, file, names, file.getReason());
    } else {
        ZyrdtiFileReport::error(listener, file, names, file.getReason());
    }
}

void reportWaiting(const ZyrdtiFile& file, const char* status, ZyrdiTransferOutputListener& listener) {
    ZyrdtiFileReport::waiting(listener, file, ZyrdtiFileReport::Names(file), status);
}
}  // namespace

ZyrdtiWorkingFileMap::~ZyrdtiWorkingFileMap() = default;

bool ZyrdtiWorkingFileMap::put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    auto* own = dynamic_cast<ZyrdtiFile*>(file);
    if (own == nullptr) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    std::lock_guard<std::mutex> guard(_getMutex());
    const uint64_t before = _getBytes();
    ZyrdtFileRef old;
    if (!_put(sequence, file, &old)) return false;
    const uint64_t kept =
        old ? saturatingSubtract(before, static_cast<ZyrdtiFile&>(*old).getAmountSentRemaining()) : before;
    _setBytes(saturatingAdd(kept, file->getFileSize()));
    // The entry follows the file the map now holds.
    _filesRemaining[sequence] = own;
    if (replaced != nullptr) *replaced = std::move(old);
    return true;
}

ZyrdtFileRef ZyrdtiWorkingFileMap::remove(uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_getMutex());
    const uint64_t before = _getBytes();
    ZyrdtFileRef file = _remove(sequence);
    _removeFileRemaining(sequence);
    const uint64_t stillToSend = file ? static_cast<ZyrdtiFile&>(*file).getAmountSentRemaining() : 0;
    _setBytes(saturatingSubtract(before, stillToSend));
    return file;
}

void ZyrdtiWorkingFileMap::removeAmount(uint64_t bytes) {
    std::lock_guard<std::mutex> guard(_getMutex());
    const uint64_t current = _getBytes();
    if (current < bytes) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "remove_amount skipped [cur_amount_under_given] (current=%llu, removing=%llu).",
                      static_cast<unsigned long long>(current), static_cast<unsigned long long>(bytes));
    }
    _setBytes(saturatingSubtract(current, bytes));
}

void ZyrdtiWorkingFileMap::_removeFileRemaining(uint32_t sequence) {
    _filesRemaining.erase(sequence);
}

uint16_t ZyrdtiWorkingFileMap::dumpFilesRemaining(uint16_t reason, ZyrdiTransferOutputListener* listener) {
    if (listener == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    std::vector<ZyrdtiFileRef> files;
    {
        std::lock_guard<std::mutex> guard(_getMutex());
        files.reserve(_filesRemaining.size());
        for (const auto& [sequence, file] : _filesRemaining) {
            if (file) files.push_back(file);
        }
    }
    uint16_t result = reason;
    size_t waitingListed = 0;
    uint64_t omitted = 0;
    for (const ZyrdtiFileRef& file : files) {
        const uint8_t state = file->getState();
        if (!beforeConfirmation(state)) {
            if (state == ZyrdtiFile::STATE_COMPLETED_ || state == ZyrdtiFile::STATE_REJECTED_ ||
                state == ZyrdtiFile::STATE_ERROR_) {
                reportEnded(*file, state, *listener);
            } else if (file->getAcknowledgeSequence() != 0) {
                reportWaiting(*file, "ST", *listener);
            } else if (waitingListed < MAXIMUM_WAITING_FILES_LISTED_) {
                ++waitingListed;
                reportWaiting(*file, "SW", *listener);
            } else {
                ++omitted;
            }
        }
        if (reason == 0 && result == 0) result = _validateFinishingState(file.get(), reason, result);
    }
    if (omitted != 0) listener->onFileOmitted(omitted);
    return result;
}

uint16_t ZyrdtiWorkingFileMap::_validateFinishingState(const ZyrdtFile* file, uint16_t reason, uint16_t result) {
    if (reason != 0) return reason;
    if (file == nullptr || result != 0) return result;
    const uint8_t state = file->getState();
    if (state == ZyrdtiFile::STATE_COMPLETED_ || state == ZyrdtiFile::STATE_REJECTED_) return 0;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected termination was found (seq=%u, state=%u).", file->getSequence(),
                 static_cast<unsigned>(state));
    return REASON_UNEXPECTED_TERMINATION_;
}

}  // namespace _zyr::driver::transfer::initiator
