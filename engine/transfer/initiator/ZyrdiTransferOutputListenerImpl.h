#pragma once
// The sending side's output: result records and option lines for the
// result-record file and the callback script's files (ZyrdtOutputLines),
// timestamped lines for a server's file-operation log, rsync-style messages
// and out-format lines, and the progress display in scp style or rsync's
// per-file or whole-transfer style. One per transfer, owned by the manager.
//
// Every line is written with the fixed format "%s", and every path in it
// has its control characters escaped, so a name can neither forge a line nor
// reach the terminal as a command. The events come from several module
// threads; the progress state is changed under one lock. An event never
// throws into the manager: a failure is logged and the event's lines are
// skipped.
#include <cstdint>
#include <mutex>
#include <string>

#include "engine/transfer/VuriTransferUtility.h"
#include "engine/transfer/ZyrdtOutputLines.h"
#include "engine/transfer/initiator/ZyrdiTransferOutputListener.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer::initiator {

class ZyrdiTransferOutputListenerImpl : public ZyrdiTransferOutputListener {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::initiator::ZyrdiTransferOutputListenerImpl";
    // Redraws of one progress line are at least this far apart.
    static constexpr int64_t REDRAW_INTERVAL_US_ = 512000;

    ZyrdiTransferOutputListenerImpl();
    ~ZyrdiTransferOutputListenerImpl() override = default;

    // Once, before any event. The handles stay their openers'; a null output
    // handle is the process's default output log. With a server's
    // file-operation log an output handle is refused
    // (SefoIllegalArgumentException). scpStyle: the transfer is not
    // rsync-compatible; outFormat: the rsync-compatible out-format (empty:
    // "%n%L").
    void setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
               SEFOLogHandler* callbackResult, const std::string& remoteEndPoint, const std::string& loginUser,
               bool scpStyle, const std::string& outFormat);

    void onNumberOfSourcesDetermined(uint32_t count) override;
    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override;
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) override;
    void onParametersDetermined(const ZyrdtiProperties& properties) override;
    void onFilesListed() override;
    void onFinished(bool success, uint16_t reason) override;

    void onFileDeleting(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                        const std::string& normalizedPath, const std::string& specifier, uint16_t reason) override;
    void onFileAccepted(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                        const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                        bool directoryExit, bool asDirectory, bool asLink, bool asDevice, bool asSpecial, int64_t size,
                        int64_t resumePosition) override;
    void onFileReadFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                            const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                            bool directoryExit) override;
    void onFileWriteStarted(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                            const std::string& normalizedPath, const std::string& specifier, int64_t size,
                            int64_t resumePosition, uint16_t mode, uint32_t uid, uint32_t gid,
                            int64_t modificationTime) override;
    void onFileWritePerformed(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                              const std::string& normalizedPath, const std::string& specifier, int64_t size,
                              int64_t resumePosition, int64_t stepBytes, int64_t writtenPosition) override;
    void onFileWriteFinished(uint32_t sourceIndex, uint32_t sequence, const std::string& path,
                             const std::string& normalizedPath, const std::string& specifier, int64_t size,
                             int64_t resumePosition, int64_t writtenPosition) override;
    void onFileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                         const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                         const std::string& linkTarget, bool directoryEnter, bool directoryExit, int64_t size,
                         int64_t resumePosition, int64_t writtenPosition, bool asDirectory, bool asLink, bool asDevice,
                         bool asSpecial, uint16_t mode, uint32_t uid, uint32_t gid, int64_t modificationTime,
                         const uint8_t* checksum, uint16_t checksumLength, const uint8_t* itemChanges) override;
    void onFileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                        const std::string& linkTarget, bool directoryEnter, bool directoryExit) override;
    void onFileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path, const std::string& normalizedPath, const std::string& specifier,
                     const std::string& linkTarget, bool directoryEnter, bool directoryExit) override;
    void onFileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                       const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                       bool directoryExit) override;
    void onFileTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                        const std::string& normalizedPath, const std::string& specifier, bool directoryEnter,
                        bool directoryExit) override;
    void onFileOmitted(uint64_t count) override;

    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string& normalizedPath, const std::string& specifier, bool hasSourceIndex,
                             uint32_t sourceIndex) override;
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string& normalizedPath, const std::string& specifier, bool hasSourceIndex,
                            uint32_t sourceIndex) override;
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string& normalizedPath, const std::string& specifier, bool hasSourceIndex,
                         uint32_t sourceIndex) override;

protected:
    // The server's file-operation log, present only when the engine runs as
    // a server.
    virtual SEFOLogHandler* _fetchFileOperationLog() const;

private:
    // Where a record goes besides the callback script's result file.
    enum class RecordKind { COMPLETION_, OTHER_ };
    // The progress display in use for the next event.
    enum class Display { NONE_, SCP_, PER_FILE_, WHOLE_ };

    void _writeRecord(RecordKind kind, const std::string& line) const;
    void _writeFileRecord(RecordKind kind, const std::string& status, uint16_t reason, bool directoryEnter,
                          bool directoryExit, uint32_t sequence, uint32_t sourceIndex, const std::string& path) const;
    void _writeMirroringRecord(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path,
                               bool serverLineInstead) const;
    // "<date> <time>.<us> <remote> <user> <text>" to the server log; nothing
    // when the time cannot be told.
    void _writeServerLine(const std::string& text) const;

    bool _rsyncMessagesOn(const std::string& specifier) const;
    bool _rsyncConsoleOn() const;
    Display _display() const;

    bool _needsLogOutFormatBeforeProgress() const;
    void _logOutFormat(const std::string& format, const VuriTransferOutFormatEntry& entry) const;

    // The draws, each under the lock, applying their reports to the times.
    void _performAnimationScpStyle(int64_t now, const std::string& name, int64_t size, int64_t startPosition,
                                   int64_t position, bool starting, bool finishing);
    void _performAnimationProgress1(int64_t now, int64_t size, int64_t startPosition, int64_t position, bool starting,
                                    bool finishing);
    void _performAnimationProgress2(int64_t now, bool starting, bool finishing);
    void _apply(int64_t now, const VuriTransferAnimationReport& report);

    uint32_t _numberOfSources = 0;
    SEFOLogHandler* _output = nullptr;
    SEFOLogHandler* _callbackParameter = nullptr;
    SEFOLogHandler* _callbackResult = nullptr;
    SEFOLogHandler* _serverLog = nullptr;
    std::string _remoteEndPoint;
    std::string _loginUser;
    bool _scpStyle = false;
    bool _progress1 = false;
    bool _progress2 = false;
    bool _progress2NoNames = false;
    bool _stdoutNotTTY = false;
    int _numberForm = 1;
    std::string _outFormat = "%n%L";

    // Under _lock from here on.
    std::mutex _lock;
    int64_t _transferStart = 0;
    VuriTransferAnimationTimes _times;
    struct Remembered {
        std::string name;
        int64_t size = -1;  // -1: no file
        int64_t start = 0;
        int64_t position = 0;
    } _remembered;
    VuriTransferProgressTotals _totals;
    bool _wholeDrawn = false;
};

}  // namespace _zyr::driver::transfer::initiator
