#pragma once
// What both sides' default output listeners write alike: result records and
// option lines for the result-record file and the callback script's files
// (ZyrdtOutputLines), timestamped lines for a server's file-operation log,
// rsync-style messages and out-format lines, and the progress display in
// scp style or rsync's per-file or whole-transfer style. Each side's
// listener derives from it and adds what only that side writes.
//
// A file whose data is under way gets its "ST" record at once, where the
// result-record file and the callback script's result file can take it with
// its place told (plain files of their own); its outcome later takes the
// place of that line, so that a run that ends without its end-of-transfer
// dump, killed, still leaves the file recorded as in transfer, and a file is
// never named twice.
//
// Every line is written with the fixed format "%s", and every path in it
// has its control characters escaped, so a name can neither forge a line nor
// reach the terminal as a command. The events come from several module
// threads; the progress state is changed under one lock. An event never
// throws into the manager: a failure is logged and the event's lines are
// skipped.
#include <atomic>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/transfer/VuriTransferUtility.h"
#include "engine/transfer/output/ZyrdtOutputLines.h"
#include "sefo/_std/log.h"

namespace _zyr::driver::transfer {

class ZyrdtTransferOutput {
public:
    // Redraws of one progress line are at least this far apart.
    static constexpr int64_t REDRAW_INTERVAL_US_ = 512000;

    ZyrdtTransferOutput(const ZyrdtTransferOutput&) = delete;
    ZyrdtTransferOutput& operator=(const ZyrdtTransferOutput&) = delete;
    virtual ~ZyrdtTransferOutput() = default;

protected:
    // clazz: the side's log tag; operation: the out-format's "%o" word;
    // completionLine: the server line's text before a completed file's path.
    ZyrdtTransferOutput(const char* clazz, const char* operation, const char* completionLine);

    // Once, before any event. The handles stay their openers'; a null output
    // handle is the process's default output log. With a server's
    // file-operation log an output handle is refused
    // (SefoIllegalArgumentException). scpStyle: the transfer is not
    // rsync-compatible; outFormat: the rsync-compatible out-format (empty:
    // "%n%L").
    void _setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
                SEFOLogHandler* callbackResult, const std::string& remoteEndPoint, const std::string& loginUser,
                bool scpStyle, const std::string& outFormat);
    // Out-format lines are left out altogether (the receiving half of a
    // local copy, whose sending half names every file already).
    void _leaveOutFormatLinesOut() { _outFormatLines = false; }

    // The server's file-operation log, present only when the engine runs as
    // a server.
    virtual SEFOLogHandler* _fetchFileOperationLog() const;

    uint32_t _getNumberOfSources() const { return _numberOfSources; }
    // To the callback script's parameter file, when there is one.
    void _writeParameterLine(const std::string& line) const;
    // "<date> <time>.<us> <remote> <user> <head><path, escaped>" to the
    // server log; nothing without one or when the time cannot be told. The
    // line is put together only then: a local copy has no server log, and
    // escaped every file's path for it.
    void _writeServerLine(std::string_view head, std::string_view path) const;

    // Runs one event; what it raises is logged, never passed to the manager.
    template <class Body>
    void _guarded(const char* event, Body&& body) const noexcept {
        try {
            body();
        } catch (const std::exception& e) {
            _logSkipped(event, e.what());
        } catch (...) {
            _logSkipped(event, nullptr);
        }
    }

    // The events both sides report alike, each guarded.
    void _filesListed();
    void _finished();
    void _fileDeleting(const std::string& specifier, uint16_t reason);
    void _fileAccepted(bool directoryEnter, bool directoryExit, bool asDirectory, bool asLink, bool asDevice,
                       bool asSpecial, int64_t size, int64_t resumePosition);
    void _fileWriteStarted(const std::string& specifier, int64_t size, int64_t resumePosition, uint16_t mode,
                           uint32_t uid, uint32_t gid, int64_t modificationTime);
    void _fileWritePerformed(const std::string& specifier, int64_t size, int64_t resumePosition, int64_t stepBytes,
                             int64_t writtenPosition);
    void _fileWriteFinished(const std::string& specifier, int64_t size, int64_t resumePosition,
                            int64_t writtenPosition);
    void _fileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, const std::string& specifier, const std::string& linkTarget,
                        bool directoryEnter, bool directoryExit, int64_t size, int64_t resumePosition,
                        int64_t writtenPosition, bool asDirectory, bool asLink, bool asDevice, bool asSpecial,
                        uint16_t mode, uint32_t uid, uint32_t gid, int64_t modificationTime, const uint8_t* checksum,
                        uint16_t checksumLength, const uint8_t* itemChanges);
    void _fileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                       const std::string& path, const std::string& specifier, const std::string& linkTarget,
                       bool directoryEnter, bool directoryExit);
    void _fileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                    const std::string& path, const std::string& specifier, bool directoryEnter, bool directoryExit);
    // A file whose data is under way: its "ST" record, for its outcome to
    // replace.
    void _fileInTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                         bool directoryEnter, bool directoryExit);
    // The record of a file still waiting ("SW") or in transfer ("ST") at the
    // end of the transfer.
    void _fileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                      bool directoryEnter, bool directoryExit);
    void _fileOmitted(uint64_t count);
    // deleted: the server log tells the deletion before the entry.
    void _syncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string& specifier, bool deleted);
    void _syncFileFailed(const char* event, uint32_t sequence, const std::string& status, uint16_t reason,
                         const std::string& path);

private:
    // Where a record goes besides the callback script's result file.
    enum class RecordKind { COMPLETION_, OTHER_ };
    // The progress display in use for the next event.
    enum class Display { NONE_, SCP_, PER_FILE_, WHOLE_ };

    // Where a file's "ST" line begins in the callback script's result file
    // and in the output; -1 where it has none.
    struct InTransferLine {
        int64_t result = -1;
        int64_t output = -1;
    };

    void _logSkipped(const char* event, const char* what) const noexcept;
    void _writeLine(SEFOLogHandler* handle, const std::string& line) const;
    // Over the "ST" line at offset when there is one, else appended.
    void _writeLineAt(SEFOLogHandler* handle, int64_t offset, const std::string& line) const;
    void _writeRecord(RecordKind kind, const std::string& line) const;
    void _writeRecord(RecordKind kind, const std::string& line, const InTransferLine& inTransfer) const;
    // A file's record takes the place of its "ST" line.
    void _writeFileRecord(RecordKind kind, const std::string& status, uint16_t reason, bool directoryEnter,
                          bool directoryExit, uint32_t sequence, uint32_t sourceIndex, const std::string& path);
    InTransferLine _takeInTransferLine(uint32_t sequence);
    // Whether the directory entry of sequence is its source's first one,
    // the source folder's own entry.
    bool _isSourceFolderEntry(uint32_t sourceIndex, uint32_t sequence);
    void _writeMirroringRecord(const std::string& status, uint16_t reason, uint32_t sequence, const std::string& path,
                               bool serverLineInstead) const;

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

    const char* const _clazz;
    const char* const _operation;
    const char* const _completionLine;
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
    bool _outFormatLines = true;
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

    // The "ST" lines of files not ended yet, by sequence, and their number,
    // set under the lock and read without it.
    std::mutex _inTransferLock;
    std::unordered_map<uint32_t, InTransferLine> _inTransfer;
    std::atomic<size_t> _inTransferHeld{0};
    // The sequence of each source's first directory entry, by source index.
    std::mutex _sourceFolderEntryLock;
    std::unordered_map<uint32_t, uint32_t> _sourceFolderEntries;
};

}  // namespace _zyr::driver::transfer
