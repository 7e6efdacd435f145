#pragma once
// The relay of one run of a session operation: the engine client reports
// the run's steps to it on the run's worker thread, and it hands each to
// the operation's entry point of the same purpose, the texts and times
// turned into Qt's; the two questions are answered by the operation.
#include <atomic>
#include <functional>

#include "client/engine-client/KobZyrTransferOptions.h"

class VeskSessionOperation;

class VeskSessionOperationProgress : public fs::KobZyrTransferProgress {
public:
    explicit VeskSessionOperationProgress(VeskSessionOperation* operation) : _op(operation) {}
    // The run has reported its end.
    bool ended() const { return _ended.load(); }
    // Work done on the run's thread once the run has completed, before the
    // operation hears of it (and says so at its end); a run that fails or
    // is aborted does not wait for it. Set before the run starts.
    void setBeforeCompleted(std::function<void()> work) { _beforeCompleted = std::move(work); }
    void notifyRecordingPath(const std::string& path) override;
    void startTransfer(const std::string& name, int64_t size) override;
    void onTransferred(int64_t bytes) override;
    void onTransferCompleted(const std::string& name) override;
    void onTransferFailed(const std::string& name, uint16_t reason) override;
    void onTransferGrown(const std::string& name) override;
    void onAborted() override;
    void onFailureText(const std::string& text) override;
    void onDisconnected() override;
    void onCompleted() override;
    void onFailed() override;
    void onListed(int64_t first, int64_t second) override;
    void onFilesAccepted(int64_t totalSize, int64_t totalBytes, uint64_t files) override;
    void onFilesAcceptedFileNames(const std::list<std::string>& names) override;
    void onFilesAcceptedDir(int64_t first, int64_t second) override;
    bool handleOverwriteConfirmation(const std::string& sourcePath, int64_t sourceSize,
                                     const fs::KobZyrDateTime& sourceTime, const std::string& targetPath,
                                     int64_t targetSize, const fs::KobZyrDateTime& targetTime, const std::string& text,
                                     bool& toAll) override;
    bool handleFileConfirmation(const fs::KobZyrFileConfirmation& question) override;

private:
    VeskSessionOperation* const _op;
    std::atomic<bool> _ended{false};
    std::function<void()> _beforeCompleted;
};
