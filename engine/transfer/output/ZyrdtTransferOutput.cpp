/*
 * Turns the events of a transfer into records, callback-script lines, server log lines,
 * rsync-style messages and a progress display. _setup picks the outputs and display settings and
 * has to run before the events. Event methods that write records or draw run their bodies through
 * _guarded. _fileInTransfer appends a line and keeps its offsets by sequence; the next record of
 * that sequence overwrites the line's head instead of adding a line. _lock covers the progress
 * figures, _inTransferLock the offsets, and _sourceFolderEntryLock the source folders' entries.
 */
#include "engine/transfer/output/ZyrdtTransferOutput.h"

#include <sys/time.h>

#include <cinttypes>
#include <cstdio>
#include <ctime>
#include <exception>
#include <limits>

#include "engine/operations/VuriFileOperationLog.h"
#include "engine/operations/files/VuriOperationFile.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/logging/ZyrCLITerminalLogHandler.h"
#include "engine/runtime/logging/ZyrFileOperationLogHandler.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/output/ZyrRsyncCompatLogHandler.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

// Separate bits of the mask that sorts rsync-style messages into classes. Messages logged below
// with 0 in this place belong to none of these classes.
constexpr uint64_t INFO_DELETIONS = 0x4;
constexpr uint64_t INFO_NAMES = 0x100;
constexpr uint64_t INFO_NAMES2 = 0x200;
constexpr uint64_t INFO_SKIP = 0x2000;
constexpr int64_t INT64_TOP = std::numeric_limits<int64_t>::max();

int64_t monotonicMicros() {
    // The monotonic clock does not jump when the system time is set. Its values are good for
    // differences only, not as dates. 2 s and 1500 ns give 2000001.
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000 + ts.tv_nsec / 1000;
}

int64_t saturatingAdd(int64_t total, int64_t amount) {
    // Amounts of zero or less change nothing, so a total never shrinks; _fileWritePerformed counts
    // on this. The overflow test subtracts instead of adding, since the sum itself could overflow:
    // a total 5 below the top plus 10 gives the top.
    if (amount <= 0) return total;
    return total > INT64_TOP - amount ? INT64_TOP : total + amount;
}

uint64_t countUp(uint64_t count) {
    // Stays at the highest value instead of wrapping round to 0.
    return count == std::numeric_limits<uint64_t>::max() ? count : count + 1;
}

ZyrdtRecordKind kindOf(bool directoryEnter, bool directoryExit) {
    // Enter wins should both flags be set.
    if (directoryEnter) return ZyrdtRecordKind::DIRECTORY_ENTER_;
    if (directoryExit) return ZyrdtRecordKind::DIRECTORY_EXIT_;
    return ZyrdtRecordKind::FILE_;
}

// The name rsync-style output shows: the specifier without a leading "./".
std::string shownName(const std::string& specifier) {
    return VuriOperationFile::normalizePrefixedPathSeparator(specifier);
}

std::string baseName(const std::string& specifier) {
    // "a/b.txt" gives "b.txt", a name without a slash is returned whole, and "a/" gives an empty
    // name.
    const size_t slash = specifier.find_last_of('/');
    return slash == std::string::npos ? specifier : specifier.substr(slash + 1);
}

// rsync's deletion messages; a conflicted entry's deletion only where the
// peer deletes it while writing.
void logDeletion(uint16_t reason, const std::string& name, bool conflicted) {
    switch (reason) {
        case R::REASON_DELETED:
            _ZYR_RsyncCompatLog(INFO_DELETIONS, 0, 0, "deleting %s", name.c_str());
            break;
        case R::REASON_CONFLICTED_DELETED:
            // _fileDeleting passes true and _syncFileCompleted false, so the end of a mirrored
            // deletion does not announce a conflicted entry.
            if (conflicted) _ZYR_RsyncCompatLog(INFO_DELETIONS, 0, 0, "deleting conflicted %s", name.c_str());
            break;
        case R::REASON_DELETE_ERROR:
            _ZYR_RsyncCompatLog(INFO_DELETIONS, 0, 0, "cannot delete file: %s", name.c_str());
            break;
        case R::REASON_DIRECTORY_NOT_EMPTY:
            _ZYR_RsyncCompatLog(INFO_DELETIONS, 0, 0, "cannot delete non-empty directory: %s", name.c_str());
            break;
        default:
            break;
    }
}

}  // namespace

ZyrdtTransferOutput::ZyrdtTransferOutput(const char* clazz, const char* operation, const char* completionLine)
    : _clazz(clazz), _operation(operation), _completionLine(completionLine) {
    // The clocks start at construction and not at the first file, so whole-transfer times include
    // whatever passes in between, and the first redraw interval is counted from here too.
    _transferStart = monotonicMicros();
    _times.fileStart = _transferStart;
    _times.lastDrawn = _transferStart;
}

SEFOLogHandler* ZyrdtTransferOutput::_fetchFileOperationLog() const {
    return _rt::ZyrSystem::s_getFileOperationLogHandler();
}

void ZyrdtTransferOutput::_setup(uint32_t numberOfSources, SEFOLogHandler* output, SEFOLogHandler* callbackParameter,
                                 SEFOLogHandler* callbackResult, const std::string& remoteEndPoint,
                                 const std::string& loginUser, bool scpStyle, const std::string& outFormat) {
    _numberOfSources = numberOfSources;
    _serverLog = _fetchFileOperationLog();
    // The file-operation log and a caller's output handler exclude each other. _numberOfSources
    // and _serverLog are already set when this is thrown; the other members are not yet.
    if (_serverLog != nullptr && output != nullptr) throw sefo::_rt::SefoIllegalArgumentException(_clazz, __LINE__);
    // With a file-operation log, _output keeps the value it had from construction.
    if (_serverLog == nullptr) _output = output;
    _callbackParameter = callbackParameter;
    _callbackResult = callbackResult;
    _remoteEndPoint = remoteEndPoint;
    _loginUser = loginUser;
    _scpStyle = scpStyle;
    // These settings are read once, so a later change to the rsync-style log's options does not
    // reach this object. An empty outFormat leaves the format as it was.
    if (ZYRRsyncCompatLogHandlerGetWorking()) {
        if (!outFormat.empty()) _outFormat = outFormat;
        _progress1 = ZYRRsyncCompatLogHandlerGetProgress1();
        _progress2 = ZYRRsyncCompatLogHandlerGetProgress2();
        // Set when neither names flag is on. The whole-transfer display then runs through all
        // files as one, which changes how _fileWriteStarted, _fileWriteFinished and _finished open
        // and close it.
        _progress2NoNames = _progress2 && !ZYRRsyncCompatLogHandlerHasInfoFlags(INFO_NAMES) &&
                            !ZYRRsyncCompatLogHandlerHasInfoFlags(INFO_NAMES2);
        _numberForm = ZYRRsyncCompatLogHandlerGetHumanReadable() ? 7 : 1;
    }
    // When true, the write events remember the last drawn position so that _finished can close a
    // display left open. It stays false when whole-transfer progress is the only display asked
    // for.
    _stdoutNotTTY = (_scpStyle || _progress1) && ZYRCLITerminalLogHandlerGetStdoutNotTTY();
}

// ---- records and lines ----

void ZyrdtTransferOutput::_logSkipped(const char* event, const char* what) const noexcept {
    // what may be null, and a null pointer must not reach %s.
    if (what != nullptr) {
        _SEFOLogDebug(_clazz, 0, __LINE__, "%s skipped [%s].", event, what);
    } else {
        _SEFOLogDebug(_clazz, 0, __LINE__, "%s skipped.", event);
    }
}

void ZyrdtTransferOutput::_writeLine(SEFOLogHandler* handle, const std::string& line) const {
    _SEFOOLogHeld(handle, _clazz, 0, __LINE__, "%s", line.c_str());
}

void ZyrdtTransferOutput::_writeParameterLine(const std::string& line) const {
    // Without a callback script the line is dropped here, because _writeLine does not test its
    // handle.
    if (_callbackParameter != nullptr) _writeLine(_callbackParameter, line);
}

void ZyrdtTransferOutput::_writeLineAt(SEFOLogHandler* handle, int64_t offset, const std::string& line) const {
    // A negative offset means that the file holds no line in transfer for this record, so the
    // whole line is appended. Otherwise only the first seven characters are replaced, turning "ST
    // ----" into "OK 0000". That works only while statuses have two letters and the kind,
    // sequence, source and path are the same in both lines.
    if (offset < 0) {
        _writeLine(handle, line);
        return;
    }
    // The rest of the line is the file's already.
    SEFOLogHandlerOverwrite(handle, offset, line.data(), ZyrdtOutputLines::RECORD_HEAD_LENGTH_);
}

void ZyrdtTransferOutput::_writeRecord(RecordKind kind, const std::string& line) const {
    // An empty InTransferLine stands for no earlier line, so the line is appended whole to both
    // files.
    _writeRecord(kind, line, InTransferLine{});
}

void ZyrdtTransferOutput::_writeRecord(RecordKind kind, const std::string& line,
                                       const InTransferLine& inTransfer) const {
    // The result file gets each record, a server's completions included. Its offset is kept apart
    // from the output's because the same line can stand at different places in the two files.
    if (_callbackResult != nullptr) _writeLineAt(_callbackResult, inTransfer.result, line);
    // A server logs completions in its file-operation log instead.
    if (kind == RecordKind::COMPLETION_ && _serverLog != nullptr) return;
    _writeLineAt(_output, inTransfer.output, line);
}

void ZyrdtTransferOutput::_writeFileRecord(RecordKind kind, const std::string& status, uint16_t reason,
                                           bool directoryEnter, bool directoryExit, uint32_t sequence,
                                           uint32_t sourceIndex, const std::string& path) {
    // Taking the line in transfer also forgets it, so one record at most overwrites it; a further
    // record of the same sequence is appended.
    _writeRecord(kind,
                 ZyrdtOutputLines::record(status, reason, kindOf(directoryEnter, directoryExit), sequence,
                                          _numberOfSources, sourceIndex, path),
                 _takeInTransferLine(sequence));
    // A resume reads from the source folder's entry whether the earlier run
    // made the destination of the folder or went into it, and the receiving
    // side writes beneath it as soon as it is taken: held back with the
    // lines that follow, a run killed in that while left files under a
    // destination its record said nothing of, and the resume went one level
    // deeper beside the cut copy. Its lines are written at once.
    if (directoryEnter && _isSourceFolderEntry(sourceIndex, sequence)) {
        if (_output != nullptr) SEFOLogHandlerFlush(_output);
        if (_callbackResult != nullptr) SEFOLogHandlerFlush(_callbackResult);
    }
}

bool ZyrdtTransferOutput::_isSourceFolderEntry(uint32_t sourceIndex, uint32_t sequence) {
    std::lock_guard<std::mutex> guard(_sourceFolderEntryLock);
    // The first directory entered for a source claims that source's slot, and try_emplace leaves
    // it alone afterwards. If source 0 enters sequence 1 and later 5, the slot keeps 1, so only
    // the first call is true. This depends on a source folder being reported before the folders
    // beneath it.
    return _sourceFolderEntries.try_emplace(sourceIndex, sequence).first->second == sequence;
}

ZyrdtTransferOutput::InTransferLine ZyrdtTransferOutput::_takeInTransferLine(uint32_t sequence) {
    // A file's line in transfer was written before its end reached here, on
    // whatever thread, so with none held this file has none: the records of
    // files passed over take no lock.
    if (_inTransferHeld.load(std::memory_order_acquire) == 0) return {};
    std::lock_guard<std::mutex> guard(_inTransferLock);
    const auto found = _inTransfer.find(sequence);
    if (found == _inTransfer.end()) return {};
    const InTransferLine line = found->second;
    _inTransfer.erase(found);
    // Stored while the lock is held, so the count keeps step with the map. The release pairs with
    // the acquire load above, which looks at the count without the lock.
    _inTransferHeld.store(_inTransfer.size(), std::memory_order_release);
    return line;
}

void ZyrdtTransferOutput::_writeMirroringRecord(const std::string& status, uint16_t reason, uint32_t sequence,
                                                const std::string& path, bool serverLineInstead) const {
    const std::string line =
        ZyrdtOutputLines::record(status, reason, ZyrdtRecordKind::MIRRORING_, sequence, _numberOfSources, 0, path);
    // COMPLETION_ keeps the record out of _output when there is a server log, for callers that
    // write a server line in its place. The callback's result file gets the record either way.
    _writeRecord(serverLineInstead ? RecordKind::COMPLETION_ : RecordKind::OTHER_, line);
}

void ZyrdtTransferOutput::_writeServerLine(std::string_view head, std::string_view path) const {
    std::string stamp;
    // Without a time stamp no line is written at all, rather than one lacking its first field.
    if (_serverLog == nullptr || !VuriFileOperationLog::stamp(stamp)) return;
    // The end point, user and path are each escaped so that the entry stays on one line. head goes
    // in as given and has to bring its own closing blank, as "FS " does.
    _writeLine(_serverLog, stamp + " " + ZyrdtSafeName::escape(_remoteEndPoint) + " " +
                               ZyrdtSafeName::escape(_loginUser) + " " + std::string(head) +
                               ZyrdtSafeName::escape(path));
}

bool ZyrdtTransferOutput::_rsyncMessagesOn(const std::string& specifier) const {
    // An empty specifier leaves no name to show, so such an entry gets its record but no message.
    return ZYRRsyncCompatLogHandlerGetWorking() && !specifier.empty();
}

bool ZyrdtTransferOutput::_rsyncConsoleOn() const {
    return ZYRRsyncCompatLogHandlerGetWorking() && !ZYRRsyncCompatLogHandlerGetQuiet() &&
           ZYRRsyncCompatLogHandlerHasStdout();
}

ZyrdtTransferOutput::Display ZyrdtTransferOutput::_display() const {
    // scp style is tested first and shuts out the rsync displays even when it is itself quiet, and
    // per-file progress wins over whole-transfer progress. The choice is made afresh for each
    // event, so a change of the quiet setting shows at the next one.
    if (_scpStyle) {
        return !ZYRCLITerminalLogHandlerGetQuiet() && ZYRCLITerminalLogHandlerHasStdout() ? Display::SCP_
                                                                                          : Display::NONE_;
    }
    if (!_rsyncConsoleOn()) return Display::NONE_;
    if (_progress1) return Display::PER_FILE_;
    if (_progress2) return Display::WHOLE_;
    return Display::NONE_;
}

bool ZyrdtTransferOutput::_needsLogOutFormatBeforeProgress() const {
    return VuriTransferUtility::needsLogOutFormatBeforeProgress(_outFormat);
}

void ZyrdtTransferOutput::_logOutFormat(const std::string& format, const VuriTransferOutFormatEntry& entry) const {
    VuriTransferUtility::logOutFormat(format, _operation, _loginUser, entry);
}

// ---- progress ----

void ZyrdtTransferOutput::_apply(int64_t now, const VuriTransferAnimationReport& report) {
    // Takes over what the drawing reports: a restart begins the file's timing anew, and a line
    // really drawn starts the next redraw interval. The callers of the animation methods hold
    // _lock, which _times needs.
    if (report.restart) _times.fileStart = now;
    if (report.drawn) _times.lastDrawn = now;
}

void ZyrdtTransferOutput::_performAnimationScpStyle(int64_t now, const std::string& name, int64_t size,
                                                    int64_t startPosition, int64_t position, bool starting,
                                                    bool finishing) {
    _apply(now, VuriTransferUtility::performAnimationScpStyle(now, _times, name, size, startPosition, position,
                                                              starting, finishing));
}

void ZyrdtTransferOutput::_performAnimationProgress1(int64_t now, int64_t size, int64_t startPosition, int64_t position,
                                                     bool starting, bool finishing) {
    _apply(now, VuriTransferUtility::performAnimationProgress1(_numberForm, now, _times, size, startPosition, position,
                                                               starting, finishing));
}

void ZyrdtTransferOutput::_performAnimationProgress2(int64_t now, bool starting, bool finishing) {
    // Works from the start of the transfer and the running totals, not from the figures of the
    // current file as the other two displays do.
    _apply(now, VuriTransferUtility::performAnimationProgress2(_numberForm, now, _transferStart, _totals, starting,
                                                               finishing));
}

// ---- events ----

void ZyrdtTransferOutput::_filesListed() {
    // The totals are read by the whole-transfer display alone, so without it there is nothing to
    // note and no lock to take.
    if (!_progress2) return;
    std::lock_guard<std::mutex> guard(_lock);
    _totals.listingFinished = true;
}

void ZyrdtTransferOutput::_finished() {
    // The run's records are in their files when it ends, not a little later.
    SEFOLogHandlerFlush(_output);
    for (SEFOLogHandler* handle : {_callbackParameter, _callbackResult, _serverLog}) {
        if (handle != nullptr) SEFOLogHandlerFlush(handle);
    }
    // The flushes are done before this, so trouble with the display cannot keep records from
    // reaching their files.
    _guarded("on_finished", [&] {
        const Display display = _display();
        const int64_t now = monotonicMicros();
        std::lock_guard<std::mutex> guard(_lock);
        if (display == Display::SCP_ || display == Display::PER_FILE_) {
            // A remembered size of -1 means that the last file has already been closed by
            // _fileWriteFinished. Any other value belongs to a file whose write began but never
            // reported its end, and its closing line is drawn here.
            if (!_stdoutNotTTY || _remembered.size == -1) return;
            if (display == Display::SCP_) {
                _performAnimationScpStyle(now, _remembered.name, _remembered.size, _remembered.start,
                                          _remembered.position, false, true);
            } else {
                _performAnimationProgress1(now, _remembered.size, _remembered.start, _remembered.position, false, true);
            }
            _remembered.size = -1;
        } else if (display == Display::WHOLE_ && (_progress2NoNames || _stdoutNotTTY)) {
            // Without names, _fileWriteFinished never passes the finishing flag, so the single
            // running display is closed here.
            _performAnimationProgress2(now, false, true);
        }
    });
}

void ZyrdtTransferOutput::_fileDeleting(const std::string& specifier, uint16_t reason) {
    _guarded("on_file_deleting", [&] {
        if (_rsyncMessagesOn(specifier)) logDeletion(reason, shownName(specifier), true);
    });
}

void ZyrdtTransferOutput::_fileAccepted(bool directoryEnter, bool directoryExit, bool asDirectory, bool asLink,
                                        bool asDevice, bool asSpecial, int64_t size, int64_t resumePosition) {
    if (!_progress2) return;
    // Only entries with data count towards the whole transfer.
    if (directoryEnter || directoryExit || asDirectory || asLink || asDevice || asSpecial) return;
    std::lock_guard<std::mutex> guard(_lock);
    // The full size and the resume position are added up separately: a file of 100 bytes resumed
    // at 40 adds 100 to one total and 40 to the other.
    _totals.acceptedBytes = saturatingAdd(_totals.acceptedBytes, size);
    _totals.acceptedResumeBytes = saturatingAdd(_totals.acceptedResumeBytes, resumePosition);
    _totals.acceptedFiles = countUp(_totals.acceptedFiles);
}

void ZyrdtTransferOutput::_fileWriteStarted(const std::string& specifier, int64_t size, int64_t resumePosition,
                                            uint16_t mode, uint32_t uid, uint32_t gid, int64_t modificationTime) {
    _guarded("on_file_write_started", [&] {
        const Display display = _display();
        const int64_t now = monotonicMicros();
        std::lock_guard<std::mutex> guard(_lock);
        // Comes before the animation below, so that the name stands above its progress line. It is
        // done under _lock, which keeps another file's drawing from coming between the two.
        if (_outFormatLines && _rsyncConsoleOn() && !specifier.empty()) {
            VuriTransferOutFormatEntry entry;
            entry.name = shownName(specifier);
            entry.length = size;
            entry.mode = mode;
            entry.uid = uid;
            entry.gid = gid;
            entry.modified = static_cast<time_t>(modificationTime);
            const bool before = _needsLogOutFormatBeforeProgress();
            // With per-file progress or named whole-transfer progress something is always written
            // here. Without progress, the line is written only if the format can go out this
            // early, and otherwise _fileCompleted writes it. Whole-transfer progress without names
            // writes nothing at this point.
            if (_progress1 || (_progress2 && !_progress2NoNames)) {
                // A format that needs the file's outcome waits for it; the
                // name goes before the progress line all the same.
                _logOutFormat(before ? _outFormat : "%n%L", entry);
            } else if (!_progress1 && !_progress2 && before) {
                _logOutFormat(_outFormat, entry);
            }
        }
        switch (display) {
            case Display::SCP_: {
                const std::string name = baseName(specifier);
                // Set before drawing, because the animation measures the file's time from it.
                _times.fileStart = now;
                // Start and position are both the resume position, as nothing has been written
                // yet. Should the run end before the next drawing, _finished closes the line with
                // these figures.
                if (_stdoutNotTTY) _remembered = {name, size, resumePosition, resumePosition};
                _performAnimationScpStyle(now, name, size, resumePosition, 0, true, false);
                break;
            }
            case Display::PER_FILE_:
                _times.fileStart = now;
                if (_stdoutNotTTY) _remembered = {"", size, resumePosition, resumePosition};
                _performAnimationProgress1(now, size, resumePosition, 0, true, false);
                break;
            case Display::WHOLE_:
                // With names, the starting flag is passed for each file. Without names it is
                // passed for the first file only, and _wholeDrawn remembers that this has
                // happened.
                _performAnimationProgress2(now, !_progress2NoNames || !_wholeDrawn, false);
                if (_progress2NoNames) _wholeDrawn = true;
                break;
            case Display::NONE_:
                break;
        }
    });
}

void ZyrdtTransferOutput::_fileWritePerformed(const std::string& specifier, int64_t size, int64_t resumePosition,
                                              int64_t stepBytes, int64_t writtenPosition) {
    _guarded("on_file_write_performed", [&] {
        const Display display = _display();
        // Leaves before the clock is read and the lock taken, since this event comes for each
        // written step.
        if (display == Display::NONE_) return;
        const int64_t now = monotonicMicros();
        std::lock_guard<std::mutex> guard(_lock);
        if (display == Display::WHOLE_) {
            _totals.writtenBytes = saturatingAdd(_totals.writtenBytes, stepBytes);
            // Only the bytes beyond the resume position were transferred.
            const int64_t stepStart = writtenPosition - stepBytes;
            // With a resume position of 100, a step of 60 bytes ending at 130 starts at 70; 60
            // bytes count as written and 30 as transferred. A step ending at 90 gives -10, which
            // saturatingAdd ignores.
            const int64_t from = stepStart > resumePosition ? stepStart : resumePosition;
            _totals.transferredBytes = saturatingAdd(_totals.transferredBytes, writtenPosition - from);
        }
        // Comes after the totals, so steps that are not drawn still count. lastDrawn is shared by
        // all files, so the interval limits the display as a whole. _remembered is set after this
        // test and thus holds the last drawn position, which may lie behind the last written one.
        if (now - _times.lastDrawn < REDRAW_INTERVAL_US_) return;
        switch (display) {
            case Display::SCP_: {
                const std::string name = baseName(specifier);
                if (_stdoutNotTTY) _remembered = {name, size, resumePosition, writtenPosition};
                _performAnimationScpStyle(now, name, size, resumePosition, writtenPosition, false, false);
                break;
            }
            case Display::PER_FILE_:
                if (_stdoutNotTTY) _remembered = {"", size, resumePosition, writtenPosition};
                _performAnimationProgress1(now, size, resumePosition, writtenPosition, false, false);
                break;
            case Display::WHOLE_:
                _performAnimationProgress2(now, false, false);
                break;
            case Display::NONE_:
                break;
        }
    });
}

void ZyrdtTransferOutput::_fileWriteFinished(const std::string& specifier, int64_t size, int64_t resumePosition,
                                             int64_t writtenPosition) {
    _guarded("on_file_write_finished", [&] {
        const Display display = _display();
        if (display == Display::NONE_) return;
        const int64_t now = monotonicMicros();
        std::lock_guard<std::mutex> guard(_lock);
        switch (display) {
            case Display::SCP_:
                // Cleared so that _finished does not close this file a second time.
                _remembered.size = -1;
                // Drawn whatever the redraw interval says; otherwise a file written within one
                // interval would never show its end.
                _performAnimationScpStyle(now, baseName(specifier), size, resumePosition, writtenPosition, false, true);
                break;
            case Display::PER_FILE_:
                _remembered.size = -1;
                _performAnimationProgress1(now, size, resumePosition, writtenPosition, false, true);
                break;
            case Display::WHOLE_:
                _totals.finishedFiles = countUp(_totals.finishedFiles);
                // Without names the display has to run on into the next file, so the finishing
                // flag is held back for _finished.
                _performAnimationProgress2(now, false, !_progress2NoNames);
                break;
            case Display::NONE_:
                break;
        }
    });
}

void ZyrdtTransferOutput::_fileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                         uint16_t reason, const std::string& path, const std::string& specifier,
                                         const std::string& linkTarget, bool directoryEnter, bool directoryExit,
                                         int64_t size, int64_t resumePosition, int64_t writtenPosition,
                                         bool asDirectory, bool asLink, bool asDevice, bool asSpecial, uint16_t mode,
                                         uint32_t uid, uint32_t gid, int64_t modificationTime, const uint8_t* checksum,
                                         uint16_t checksumLength, const uint8_t* itemChanges) {
    _guarded("on_file_completed", [&] {
        // The record goes first: the output below has several early returns and must not decide
        // whether the outcome is recorded.
        _writeFileRecord(RecordKind::COMPLETION_, status, reason, directoryEnter, directoryExit, sequence, sourceIndex,
                         path);
        if (directoryEnter || directoryExit) return;
        _writeServerLine(_completionLine, path);
        // The out-format line is for named files that ended with reason 0, and never for a server,
        // which has its own log line by now.
        if (reason != 0 || specifier.empty() || _serverLog != nullptr || !_outFormatLines ||
            !ZYRRsyncCompatLogHandlerGetWorking()) {
            return;
        }
        // These entries are logged here whatever the format is; only entries with data rely on the
        // line from _fileWriteStarted.
        const bool special = asDirectory || asLink || asDevice || asSpecial;
        if (!special && _needsLogOutFormatBeforeProgress()) return;  // written at the write's start
        VuriTransferOutFormatEntry entry;
        entry.name = shownName(specifier);
        entry.linkTarget = linkTarget;
        entry.length = size;
        // For a file of 100 bytes resumed at 40 and written up to 90, this is 50 with a progress
        // display and 60 without one.
        entry.transferred = (_progress1 || _progress2 ? writtenPosition : size) - resumePosition;
        entry.isDirectory = asDirectory;
        entry.isLink = asLink;
        entry.isDevice = asDevice;
        entry.isSpecial = asSpecial;
        entry.mode = mode;
        entry.uid = uid;
        entry.gid = gid;
        entry.modified = static_cast<time_t>(modificationTime);
        entry.checksum = checksum;
        entry.checksumLength = checksumLength;
        entry.itemChanges = itemChanges;
        _logOutFormat(_outFormat, entry);
    });
}

void ZyrdtTransferOutput::_fileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                        uint16_t reason, const std::string& path, const std::string& specifier,
                                        const std::string& linkTarget, bool directoryEnter, bool directoryExit) {
    _guarded("on_file_rejected", [&] {
        _writeFileRecord(RecordKind::OTHER_, status, reason, directoryEnter, directoryExit, sequence, sourceIndex,
                         path);
        // Directory enter and exit events end with their record. For files, the messages below are
        // extra, and a reason not listed leaves just the record.
        if (directoryEnter || directoryExit || !_rsyncMessagesOn(specifier)) return;
        const std::string name = shownName(specifier);
        switch (reason) {
            case R::REASON_NOT_MODIFIED:
            case R::REASON_MODIFIED_AND_SIZE_IDENT:
                _ZYR_RsyncCompatLog(INFO_SKIP, 0, 0, "%s is newer", name.c_str());
                break;
            case R::REASON_NEW_IGNORED:
                _ZYR_RsyncCompatLog(INFO_SKIP, 0, 0, "not creating new file \"%s\"", name.c_str());
                break;
            case R::REASON_EXISTING_IGNORED:
                _ZYR_RsyncCompatLog(INFO_SKIP, 0, 0, "%s exists", name.c_str());
                break;
            case R::REASON_SKIPPED_NON_REGULAR:
                _ZYR_RsyncCompatLog(INFO_SKIP, 0, 0, "skipping non-regular file \"%s\"", name.c_str());
                break;
            case R::REASON_DIRECTORY_NOT_REPLACED:
                // A link target tells that the new entry was to be a symlink. It then gets two
                // messages, this one and the general one below.
                if (!linkTarget.empty()) {
                    _ZYR_RsyncCompatLog(0, 0, 0, "could not make way for new symlink: %s", name.c_str());
                }
                _ZYR_RsyncCompatLog(0, 0, 0, "cannot delete non-empty directory: %s", name.c_str());
                break;
            default:
                break;
        }
    });
}

void ZyrdtTransferOutput::_fileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                     uint16_t reason, const std::string& path, const std::string& specifier,
                                     bool directoryEnter, bool directoryExit) {
    _guarded("on_file_error", [&] {
        _writeFileRecord(RecordKind::OTHER_, status, reason, directoryEnter, directoryExit, sequence, sourceIndex,
                         path);
        if (directoryEnter || directoryExit || !_rsyncMessagesOn(specifier)) return;
        const std::string name = shownName(specifier);
        // These two reasons alone have a message; for others the record is the only trace left by
        // this method.
        if (reason == R::REASON_OPERATION_NOT_PERMITTED) {
            _ZYR_RsyncCompatLog(0, 0, 0, "zsync : \"%s\" failed : Operation not permitted", name.c_str());
        } else if (reason == R::REASON_FILE_ACCESS_DENIED) {
            _ZYR_RsyncCompatLog(0, 0, 0, "zsync : \"%s\" failed : Access denied", name.c_str());
        }
    });
}

void ZyrdtTransferOutput::_fileInTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                          const std::string& path, bool directoryEnter, bool directoryExit) {
    _guarded("on_file_transfer", [&] {
        // Both files get the same text, with dashes in the reason field for "ST". It must match
        // the later record in all but its first seven characters, as only those are replaced.
        const std::string line = ZyrdtOutputLines::record(status, 0, kindOf(directoryEnter, directoryExit), sequence,
                                                          _numberOfSources, sourceIndex, path);
        InTransferLine at;
        // Appended through a call that returns the line's offset, which _writeLine does not do.
        // The offset is what lets the outcome take this line's place.
        if (_callbackResult != nullptr) at.result = SEFOLogHandlerAppendLine(_callbackResult, line.c_str());
        // A server's output never gets the completion that would replace it.
        if (_serverLog == nullptr) at.output = SEFOLogHandlerAppendLine(_output, line.c_str());
        // Neither file gave an offset, so there is nothing to overwrite later and the outcome will
        // be appended as a line of its own.
        if (at.result < 0 && at.output < 0) return;
        std::lock_guard<std::mutex> guard(_inTransferLock);
        // A second line for the same sequence replaces the first one's offsets, so the outcome
        // goes to the latest line. The entry is made after both appends; an outcome arriving
        // before it would find nothing and add its own line.
        _inTransfer[sequence] = at;
        _inTransferHeld.store(_inTransfer.size(), std::memory_order_release);
    });
}

void ZyrdtTransferOutput::_fileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status,
                                       const std::string& path, bool directoryEnter, bool directoryExit) {
    _guarded("on_file_waiting", [&] {
        // No offset is kept for a waiting line, so it stays in the file when the outcome follows.
        // The reason of 0 is not shown, as "SW" is written with dashes.
        _writeFileRecord(RecordKind::OTHER_, status, 0, directoryEnter, directoryExit, sequence, sourceIndex, path);
    });
}

void ZyrdtTransferOutput::_fileOmitted(uint64_t count) {
    // The count belongs to no single file, so no line in transfer is looked up and the text is
    // always appended.
    _guarded("on_file_omitted", [&] { _writeRecord(RecordKind::OTHER_, ZyrdtOutputLines::omittedFiles(count)); });
}

void ZyrdtTransferOutput::_syncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason,
                                             const std::string& path, const std::string& specifier, bool deleted) {
    _guarded("on_sync_file_completed", [&] {
        const bool server = _serverLog != nullptr;
        _writeMirroringRecord(status, reason, sequence, path, server);
        if (server) {
            // A deletion on a server leaves two lines, this one and the "FS" line that each
            // completed mirroring entry gets.
            if (deleted) _writeServerLine("FileDeleted[FS] ", path);
            _writeServerLine("FS ", path);
            return;
        }
        if (_rsyncMessagesOn(specifier)) logDeletion(reason, shownName(specifier), false);
    });
}

void ZyrdtTransferOutput::_syncFileFailed(const char* event, uint32_t sequence, const std::string& status,
                                          uint16_t reason, const std::string& path) {
    // Passing false keeps a failure in _output even on a server, since no server line is written
    // for it. The event's name comes from the caller, so that a skipped event is reported under
    // its own name.
    _guarded(event, [&] { _writeMirroringRecord(status, reason, sequence, path, false); });
}

}  // namespace _zyr::driver::transfer
