/*
 * Copies and fills in transfer settings, and keeps the figures and the cancel request of a running
 * transfer. The options half splits a chown value into two rsync maps and copies settings field by
 * field. In the progress half, small setters update the current file's figures and pass them on to
 * virtual reports, whose defaults here do nothing. Cancelling joins an atomic flag, which can be
 * polled, with a wake callback guarded by a mutex.
 */
#include "client/engine-client/KobZyrTransferOptions.h"

#include <utility>

namespace fs {

bool KobZyrTransferOptions::parseChown(const std::string& chown, std::string& usermap, std::string& groupmap) {
    const size_t colon = chown.find(':');
    // Without a colon, colon is npos and substr takes the whole value: "alice" gives "*:alice" and
    // leaves groupmap alone.
    const std::string user = chown.substr(0, colon);
    if (!user.empty()) usermap = "*:" + user;
    std::string group;
    if (colon != std::string::npos) {
        const size_t second = chown.find(':', colon + 1);
        // usermap may be written by now: "a:b:c" sets it to "*:a" and then answers false.
        if (second != std::string::npos) return false;
        // For "alice:" the start equals the length, where substr gives an empty string instead of
        // throwing.
        group = chown.substr(colon + 1);
        if (!group.empty()) groupmap = "*:" + group;
    }
    // A group alone changes the group alone, as rsync's --chown=:group
    // does: the caller keeps the group map just set only when this answers
    // true, and would otherwise replace it with the dialog's own maps.
    return !user.empty() || !group.empty();
}

}  // namespace fs

namespace fs {

// A field added to the class needs its own line here, or the target keeps its old value.
void KobZyrTransferOptions::load(const KobZyrTransferOptions& other) {
    if (&other == this) return;
    _flags = other._flags;
    _resumeInfoPath = other._resumeInfoPath;
    _filterIncludeFiles = other._filterIncludeFiles;
    _filterExcludeFiles = other._filterExcludeFiles;
    _filterIncludeDirs = other._filterIncludeDirs;
    _filterExcludeDirs = other._filterExcludeDirs;
    _maxSize = other._maxSize;
    _minSize = other._minSize;
    _partialDir = other._partialDir;
    _backupDir = other._backupDir;
    _backupSuffix = other._backupSuffix;
    _chmod = other._chmod;
    _usermap = other._usermap;
    _groupmap = other._groupmap;
    _filters = other._filters;
}

void KobZyrTransferOptions::setIncludeExcludeFilters(const std::string& includeFiles, const std::string& excludeFiles,
                                                     const std::string& includeDirs, const std::string& excludeDirs) {
    _filterIncludeFiles = includeFiles;
    _filterExcludeFiles = excludeFiles;
    _filterIncludeDirs = includeDirs;
    _filterExcludeDirs = excludeDirs;
}

KobZyrTransferProgress::~KobZyrTransferProgress() = default;
void KobZyrTransferProgress::notifyRecordingPath(const std::string&) {}
// The report carries the stored name, so setFile has to come first.
void KobZyrTransferProgress::setTransferSize(int64_t size) {
    _transferSize = size;
    startTransfer(_file, size);
}
// Only a start clears the count; after the end transferred() still gives the file's total.
void KobZyrTransferProgress::setTransferringFile(bool transferring) {
    _transferringFile = transferring;
    if (transferring) _transferred = 0;
}
// The total grows before the report, so an override reading transferred() sees these bytes
// included.
void KobZyrTransferProgress::addTransferred(int64_t bytes) {
    _transferred += bytes;
    onTransferred(bytes);
}
void KobZyrTransferProgress::cancel() {
    // The flag is set before the lock is taken: a worker that installs its wake too late for this
    // call still finds wasCanceled() true if it looks afterwards.
    _cancelRequested.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> lock(_wakeLock);
    // Called under the lock, so setCancelWake waits for a running wake to return. The wake must
    // not call cancel or setCancelWake on this object, as the mutex is not recursive.
    if (_wake) _wake();
}
void KobZyrTransferProgress::setCancelWake(std::function<void()> wake) {
    std::lock_guard<std::mutex> lock(_wakeLock);
    _wake = std::move(wake);
}
void KobZyrTransferProgress::startTransfer(const std::string&, int64_t) {}
void KobZyrTransferProgress::onTransferred(int64_t) {}
void KobZyrTransferProgress::onTransferCompleted(const std::string&) {}
void KobZyrTransferProgress::onTransferFailed(const std::string&, uint16_t) {}
void KobZyrTransferProgress::onTransferGrown(const std::string&) {}
void KobZyrTransferProgress::onAborted() {}
void KobZyrTransferProgress::onDisconnected() {}
void KobZyrTransferProgress::onCompleted() {}
void KobZyrTransferProgress::onFailed() {}
void KobZyrTransferProgress::onFailureText(const std::string&) {}
void KobZyrTransferProgress::onListed(int64_t, int64_t) {}
void KobZyrTransferProgress::onFilesAccepted(int64_t, int64_t, uint64_t) {}
void KobZyrTransferProgress::onFilesAcceptedFileNames(const std::list<std::string>&) {}
void KobZyrTransferProgress::onFilesAcceptedDir(int64_t, int64_t) {}
bool KobZyrTransferProgress::handleOverwriteConfirmation(const std::string&, int64_t, const fs::KobZyrDateTime&,
                                                         const std::string&, int64_t, const fs::KobZyrDateTime&,
                                                         const std::string&, bool& toAll) {
    toAll = false;
    return false;
}
// Without an override, each file asked about is turned down.
bool KobZyrTransferProgress::handleFileConfirmation(const KobZyrFileConfirmation&) {
    return false;
}

}  // namespace fs
