#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>

#include "client/engine-client/KobZyrFileConfirmation.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"

namespace fs {

// The options of one upload, download or synchronisation: a word of flags
// (copy_flags or sync_flags, by the kind of operation), the resume record's
// path, the size bounds, folders, rsync rules and filters.
class KobZyrTransferOptions {
public:
    virtual ~KobZyrTransferOptions() = default;

    // Copies every field of other.
    void load(const KobZyrTransferOptions& other);

    bool hasFlags(uint32_t bits) const { return (_flags & bits) == bits; }
    void addFlags(uint32_t bits) { _flags |= bits; }
    uint32_t flags() const { return _flags; }

    const std::string& resumeInfoPath() const { return _resumeInfoPath; }
    void setResumeInfoPath(const std::string& v) { _resumeInfoPath = v; }
    const std::string& partialDir() const { return _partialDir; }
    void setPartialDir(const std::string& v) { _partialDir = v; }
    const std::string& backupDir() const { return _backupDir; }
    void setBackupDir(const std::string& v) { _backupDir = v; }
    const std::string& backupSuffix() const { return _backupSuffix; }
    void setBackupSuffix(const std::string& v) { _backupSuffix = v; }
    const std::string& chmod() const { return _chmod; }
    void setChmod(const std::string& v) { _chmod = v; }
    const std::string& usermap() const { return _usermap; }
    void setUsermap(const std::string& v) { _usermap = v; }
    const std::string& groupmap() const { return _groupmap; }
    void setGroupmap(const std::string& v) { _groupmap = v; }
    int64_t maxSize() const { return _maxSize; }
    void setMaxSize(int64_t v) { _maxSize = v; }
    int64_t minSize() const { return _minSize; }
    void setMinSize(int64_t v) { _minSize = v; }
    const std::list<std::string>& filters() const { return _filters; }
    void setFilters(const std::list<std::string>& v) { _filters = v; }
    const std::string& filterIncludeFiles() const { return _filterIncludeFiles; }
    const std::string& filterExcludeFiles() const { return _filterExcludeFiles; }
    const std::string& filterIncludeDirs() const { return _filterIncludeDirs; }
    const std::string& filterExcludeDirs() const { return _filterExcludeDirs; }
    void setIncludeExcludeFilters(const std::string& includeFiles, const std::string& excludeFiles,
                                  const std::string& includeDirs, const std::string& excludeDirs);

    // Turns a chown value "user:group", "user", "user:" or ":group" into the
    // rsync maps "*:user" and "*:group"; a map whose part is empty is left
    // as it was. False for an empty value, a value without a name or one
    // with a second colon.
    static bool parseChown(const std::string& chown, std::string& usermap, std::string& groupmap);

private:
    uint32_t _flags = 0;
    std::string _resumeInfoPath;
    std::string _filterIncludeFiles, _filterExcludeFiles, _filterIncludeDirs, _filterExcludeDirs;
    int64_t _maxSize = -1;
    int64_t _minSize = -1;
    std::string _partialDir, _backupDir, _backupSuffix, _chmod, _usermap, _groupmap;
    std::list<std::string> _filters;
};

// The options of one change of remote attributes: recursion and the mode
// bits to set and to clear.
class KobZyrModificationOptions {
public:
    KobZyrModificationOptions() = default;
    KobZyrModificationOptions(bool recursive, bool modeSet, uint16_t modeSetNumber, bool modeUnset,
                              uint16_t modeUnsetNumber)
        : _recursive(recursive),
          _modeSet(modeSet),
          _modeSetNumber(modeSetNumber),
          _modeUnset(modeUnset),
          _modeUnsetNumber(modeUnsetNumber) {}
    virtual ~KobZyrModificationOptions() = default;
    void load(const KobZyrModificationOptions& other) { *this = other; }
    bool recursive() const { return _recursive; }
    bool modeSet() const { return _modeSet; }
    uint16_t modeSetNumber() const { return _modeSetNumber; }
    bool modeUnset() const { return _modeUnset; }
    uint16_t modeUnsetNumber() const { return _modeUnsetNumber; }

private:
    bool _recursive = false;
    bool _modeSet = false;
    uint16_t _modeSetNumber = 0;
    bool _modeUnset = false;
    uint16_t _modeUnsetNumber = 0;
};

// The relay between a running transfer and whoever shows it: every report
// of the engine's transfer comes here on the transfer's worker thread, and
// the cancel request (from any thread) is kept here for the transfer to
// look at, and wakes the transfer's worker when it waits. The session operation derives from it and overrides the reports
// it shows; the defaults keep the current file's figures and answer every
// question no.
class KobZyrTransferProgress {
public:
    virtual ~KobZyrTransferProgress();

    virtual void notifyRecordingPath(const std::string& path);
    void setFile(const std::string& name) { _file = name; }
    void setLocalSize(int64_t size) { _localSize = size; }
    void setTransferSize(int64_t size);
    void setTransferringFile(bool transferring);
    void addTransferred(int64_t bytes);
    const std::string& file() const { return _file; }
    int64_t localSize() const { return _localSize; }
    int64_t transferSize() const { return _transferSize; }
    int64_t transferred() const { return _transferred; }
    bool transferringFile() const { return _transferringFile; }

    // Reports, for the session operation to show.
    virtual void startTransfer(const std::string& name, int64_t size);
    virtual void onTransferred(int64_t bytes);
    virtual void onTransferCompleted(const std::string& name);
    virtual void onTransferFailed(const std::string& name, uint16_t reason);
    // A file sent whole as it was listed, though it grew while it was sent:
    // the engine warned of it after its end.
    virtual void onTransferGrown(const std::string& name);
    virtual void onAborted();
    // The engine client's text of the failure that ends the run, told just
    // before onDisconnected or onFailed.
    virtual void onFailureText(const std::string& text);
    virtual void onDisconnected();
    virtual void onCompleted();
    virtual void onFailed();
    virtual void onListed(int64_t first, int64_t second);
    virtual void onFilesAccepted(int64_t totalSize, int64_t totalBytes, uint64_t files);
    virtual void onFilesAcceptedFileNames(const std::list<std::string>& names);
    virtual void onFilesAcceptedDir(int64_t first, int64_t second);

    // Set from any thread (a suspension is a cancel too), looked at by the
    // transfer's worker; the wake set meanwhile ends its wait at once.
    void cancel();
    bool wasCanceled() const { return _cancelRequested.load(std::memory_order_acquire); }
    // While the transfer's worker waits for the engine's notices, a cancel
    // calls wake too, so that the abort goes out now rather than when the
    // worker next asks the engine; an empty one ends that. wake is never
    // called once this has replaced it.
    void setCancelWake(std::function<void()> wake);

    // The engine's questions: true to overwrite (toAll: for every later
    // file too), true when the file passes the filters.
    virtual bool handleOverwriteConfirmation(const std::string& sourcePath, int64_t sourceSize,
                                             const fs::KobZyrDateTime& sourceTime, const std::string& targetPath,
                                             int64_t targetSize, const fs::KobZyrDateTime& targetTime,
                                             const std::string& text, bool& toAll);
    virtual bool handleFileConfirmation(const KobZyrFileConfirmation& question);

private:
    std::string _file;
    bool _transferringFile = false;
    int64_t _localSize = 0;
    int64_t _transferSize = 0;
    int64_t _transferred = 0;
    std::atomic<bool> _cancelRequested{false};
    std::mutex _wakeLock;
    std::function<void()> _wake;
};

}  // namespace fs
