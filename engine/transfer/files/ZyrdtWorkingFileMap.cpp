/*
 * Keeps the files in work by sequence together with one running total of the bytes they still have
 * to move, and at the end reports those files and settles the final reason. The total grows by a
 * file's size in put, shrinks through removeAmount, and loses what a file has left when it is
 * removed or replaced. These three change map and total under one lock, so the two agree. The
 * closing dump takes its own list of the files under that lock and works through it after letting
 * go.
 */
#include "engine/transfer/files/ZyrdtWorkingFileMap.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "engine/runtime/process/ZyruBriefLock.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtWorkingFileMap";

constexpr uint8_t STATE_COMPLETED = ZyrdtFile::STATE_COMPLETED_;
constexpr uint8_t STATE_REJECTED = ZyrdtFile::STATE_REJECTED_;
constexpr uint8_t STATE_ERROR = ZyrdtFile::STATE_ERROR_;

uint64_t saturatingSubtract(uint64_t total, uint64_t bytes) {
    return bytes < total ? total - bytes : 0;
}

// Tested by subtraction because total + bytes could itself wrap: with total at UINT64_MAX - 5,
// adding 10 gives UINT64_MAX, not 4.
uint64_t saturatingAdd(uint64_t total, uint64_t bytes) {
    return bytes < UINT64_MAX - total ? total + bytes : UINT64_MAX;
}

// The states before the file was offered in full: the peer knows nothing of
// it, so there is nothing to report.
bool beforeConfirmation(uint8_t state) {
    return state == ZyrdtFile::STATE_WAITING_ || state == ZyrdtFile::STATE_PRE_CONFIRMING_ ||
           state == ZyrdtFile::STATE_PRE_CONFIRMED_ || state == ZyrdtFile::STATE_CONFIRMING_;
}
}  // namespace

ZyrdtWorkingFileMap::~ZyrdtWorkingFileMap() = default;

// When the insertion is declined, neither the total nor replaced is touched.
bool ZyrdtWorkingFileMap::put(uint32_t sequence, ZyrdtFile* file, ZyrdtFileRef* replaced) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _checkOwnFile(*file);
    const _zyr::util::ZyruBriefLockGuard guard(_getMutex());
    const uint64_t before = _getBytes();
    ZyrdtFileRef old;
    if (!_put(sequence, file, &old)) return false;
    // A replaced file takes only its unmoved bytes with it: from a total of 1000, an old file with
    // 300 left and a new one of 500 give 1200.
    const uint64_t kept = old ? saturatingSubtract(before, _amountRemaining(*old)) : before;
    _setBytes(saturatingAdd(kept, file->getFileSize()));
    if (replaced != nullptr) *replaced = std::move(old);
    return true;
}

ZyrdtFileRef ZyrdtWorkingFileMap::remove(uint32_t sequence) {
    const _zyr::util::ZyruBriefLockGuard guard(_getMutex());
    const uint64_t before = _getBytes();
    ZyrdtFileRef file = _remove(sequence);
    // Subtracting the full size would take off a second time what removeAmount already took. An
    // unknown sequence subtracts 0.
    const uint64_t stillToMove = file ? _amountRemaining(*file) : 0;
    _setBytes(saturatingSubtract(before, stillToMove));
    return file;
}

void ZyrdtWorkingFileMap::removeAmount(uint64_t bytes) {
    const _zyr::util::ZyruBriefLockGuard guard(_getMutex());
    const uint64_t current = _getBytes();
    if (current < bytes) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "remove_amount skipped [cur_amount_under_given] (current=%llu, removing=%llu).",
                      static_cast<unsigned long long>(current), static_cast<unsigned long long>(bytes));
    }
    _setBytes(saturatingSubtract(current, bytes));
}

// Sorted once, at the dump, rather than kept in order file by file.
std::vector<ZyrdtFileRef> ZyrdtWorkingFileMap::_filesInOrder() const {
    std::vector<std::pair<uint32_t, ZyrdtFileRef>> held;
    {
        const _zyr::util::ZyruBriefLockGuard guard(_getMutex());
        held.reserve(_size());
        _forEachFile([&held](uint32_t sequence, ZyrdtFile* file) { held.emplace_back(sequence, file); });
    }
    std::sort(held.begin(), held.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ZyrdtFileRef> files;
    files.reserve(held.size());
    for (auto& [sequence, file] : held) files.push_back(std::move(file));
    return files;
}

uint16_t ZyrdtWorkingFileMap::_dumpFilesRemaining(uint16_t reason, DumpReport& report, bool records) {
    const std::vector<ZyrdtFileRef> files = _filesInOrder();
    uint16_t result = reason;
    size_t waitingListed = 0;
    uint64_t omitted = 0;
    for (const ZyrdtFileRef& file : files) {
        // Read once, so that the branches below judge the same value even if the state changes
        // meanwhile; no lock is held here.
        const uint8_t state = file->getState();
        if (!beforeConfirmation(state)) {
            if (state == STATE_COMPLETED || state == STATE_REJECTED || state == STATE_ERROR) {
                if (records) report.ended(*file, state);
            } else if (file->hasFirstPartAtDestination()) {
                if (records) report.waiting(*file, "ST");
            } else if (waitingListed < MAXIMUM_WAITING_FILES_LISTED_) {
                // Only files of this kind count towards the limit; with three more than it allows,
                // omitted ends at 3.
                ++waitingListed;
                if (records) report.waiting(*file, "SW");
            } else {
                ++omitted;
            }
        }
        // Also asked of files passed over above, so one never offered still makes the ending
        // unexpected. The first failure, in sequence order, stops further checks and logging.
        if (reason == 0 && result == 0) result = _validateFinishingState(file.get(), reason, result);
    }
    if (omitted != 0 && records) report.omitted(omitted);
    return result;
}

uint16_t ZyrdtWorkingFileMap::_validateFinishingState(const ZyrdtFile* file, uint16_t reason, uint16_t result) {
    if (reason != 0) return reason;
    if (file == nullptr || result != 0) return result;
    const uint8_t state = file->getState();
    // STATE_ERROR is reported as ended, yet does not count as a proper finish here.
    if (state == STATE_COMPLETED || state == STATE_REJECTED) return 0;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected termination was found (seq=%u, state=%u).", file->getSequence(),
                 static_cast<unsigned>(state));
    return REASON_UNEXPECTED_TERMINATION_;
}

}  // namespace _zyr::driver::transfer
