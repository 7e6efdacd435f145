#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferProgress.h"

#include <time.h>

#include <limits>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTrace.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::_pi::terminal {

namespace {

constexpr int64_t MOST_BYTES = std::numeric_limits<int64_t>::max();

int64_t nowUsec() {
    struct timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

}  // namespace

void ZyrTerminalProxyTransferProgress::init(const char* tag, uint16_t termId, uint16_t opId,
                                            ZyrTerminalProxySender* sender, ZyrTerminalProxyOperationContext* stream,
                                            uint32_t offset, bool flushAtFileEnd) {
    _tag = tag;
    _termId = termId;
    _opId = opId;
    _sender = sender;
    _stream = stream;
    _offset = offset;
    _flushAtFileEnd = flushAtFileEnd;
    _writtenStart = _acceptedStart = _directoryStart = nowUsec();
}

template <class Body>
void ZyrTerminalProxyTransferProgress::_notify(const char* what, Body body) {
    if (_stream == nullptr) return;
    try {
        ZyrTerminalProxyDataSequence<ZyrTerminalProxyOperationContext> run(*_stream);
        body();
    } catch (const sefo::_rt::SefoException& e) {
        ZYRTP_TRACE(_tag, "%s not notified : %s", what, e.what());
    } catch (const std::exception& e) {
        ZYRTP_TRACE(_tag, "%s not notified : %s", what, e.what());
    }
}

void ZyrTerminalProxyTransferProgress::_code(uint32_t code) {
    if (!ZyrTerminalProxyUtility::sendUint32(code, _termId, _opId, _sender)) {
        throw sefo::_rt::SefoException(_tag, __LINE__, "The sender refused the notification.");
    }
}

void ZyrTerminalProxyTransferProgress::_u64(uint64_t value) {
    if (!ZyrTerminalProxyUtility::sendUint64(value, _termId, _opId, _sender)) {
        throw sefo::_rt::SefoException(_tag, __LINE__, "The sender refused the notification.");
    }
}

void ZyrTerminalProxyTransferProgress::_text(const std::string& value) {
    if (!ZyrTerminalProxyUtility::sendNTS(value, _termId, _opId, _sender)) {
        throw sefo::_rt::SefoException(_tag, __LINE__, "The sender refused the notification.");
    }
}

void ZyrTerminalProxyTransferProgress::_sendWritten() {
    int64_t bytes = _pendingWritten;
    if (!ZyrTerminalProxyUtility::sendByteCount(WRITTEN + _offset, static_cast<uint64_t>(bytes), _termId, _opId,
                                                _sender)) {
        throw sefo::_rt::SefoException(_tag, __LINE__, "The sender refused the notification.");
    }
    ZYRTP_TRACE(_tag, _offset == 0 ? "file read : %lld" : "file written : %lld", static_cast<long long>(bytes));
}

// A sent batch is emptied, so that no file is counted twice.
void ZyrTerminalProxyTransferProgress::_sendFileBatch() {
    if (_batchCount == 0) return;
    std::vector<std::string> paths;
    paths.swap(_batchPaths);
    int64_t size = _batchSize;
    int64_t toTransfer = _batchToTransfer;
    uint64_t count = _batchCount;
    _batchSize = _batchToTransfer = 0;
    _batchCount = 0;
    _code(ACCEPTED_FILES + _offset);
    _u64(static_cast<uint64_t>(size));
    _u64(static_cast<uint64_t>(toTransfer));
    _u64(count);
    for (const std::string& path : paths) _text(path);
    ZYRTP_TRACE(_tag, "accepted %lld, %lld, %llu", static_cast<long long>(size), static_cast<long long>(toTransfer),
                static_cast<unsigned long long>(count));
}

void ZyrTerminalProxyTransferProgress::_sendDirectoryBatch() {
    if (_directoryExits == 0 && _otherDirectories == 0) return;
    uint64_t exits = _directoryExits;
    uint64_t others = _otherDirectories;
    _directoryExits = _otherDirectories = 0;
    _code(ACCEPTED_DIRECTORIES + _offset);
    _u64(exits);
    _u64(others);
    ZYRTP_TRACE(_tag, "accepted dir %llu, %llu", static_cast<unsigned long long>(exits),
                static_cast<unsigned long long>(others));
}

void ZyrTerminalProxyTransferProgress::accepted(const Accepted& file) {
    bool enter = file.operationType == 2;
    bool exit = file.operationType == 3;
    bool directory = file.operationType != 1 || (!file.performAsLink && file.referentType == 2);
    if (directory) {
        ZYRTP_TRACE(_tag, "dir accepted : %s %04X (dir_enter=%d, dir_exit=%d, dir=%d)", file.path.c_str(), file.reason,
                    enter, exit, directory);
    }
    _notify("accepted", [&] {
        if (directory) {
            ZYRTP_TRACE(_tag, "file accepted dir : %s, %d, %d", file.path.c_str(), enter, exit);
            if (enter) return;
            int64_t now = nowUsec();
            if (now - _directoryStart <= WINDOW_USEC) {
                ++(exit ? _directoryExits : _otherDirectories);
                return;
            }
            _directoryStart = now;
            _sendDirectoryBatch();
            ++(exit ? _directoryExits : _otherDirectories);
            return;
        }
        ZYRTP_TRACE(_tag, "file accepted : %s, %lld, %lld", file.notified.c_str(), static_cast<long long>(file.size),
                    static_cast<long long>(file.resumePosition));
        if (file.size < file.resumePosition) return;
        _sizeTotal += file.size;
        _toTransferTotal += file.size - file.resumePosition;
        int64_t now = nowUsec();
        if (now - _acceptedStart > WINDOW_USEC) {
            _acceptedStart = now;
            _sendFileBatch();
        }
        _batchSize += file.size;
        _batchToTransfer += file.size - file.resumePosition;
        ++_batchCount;
        _batchPaths.push_back(file.notified);
    });
}

void ZyrTerminalProxyTransferProgress::listed() {
    _notify("listed", [&] {
        _sendFileBatch();
        _sendDirectoryBatch();
        _code(LISTED + _offset);
        _u64(static_cast<uint64_t>(_sizeTotal));
        _u64(static_cast<uint64_t>(_toTransferTotal));
        ZYRTP_TRACE(_tag, "listed %lld, %lld", static_cast<long long>(_sizeTotal),
                    static_cast<long long>(_toTransferTotal));
    });
}

void ZyrTerminalProxyTransferProgress::writeStarted(const std::string& path, int64_t size) {
    _notify("file started", [&] {
        _code(WRITE_STARTED + _offset);
        _text(path);
        _u64(static_cast<uint64_t>(size));
        ZYRTP_TRACE(_tag, "file started : %s, %lld", path.c_str(), static_cast<long long>(size));
    });
}

void ZyrTerminalProxyTransferProgress::written(int64_t bytes) {
    if (bytes < 0) return;
    _notify("written", [&] {
        if (_pendingWritten > MOST_BYTES - bytes) {
            _sendWritten();
            _pendingWritten = bytes;
            return;
        }
        int64_t now = nowUsec();
        if (now - _writtenStart <= WINDOW_USEC) {
            _pendingWritten += bytes;
            return;
        }
        _sendWritten();
        _pendingWritten = bytes;
        _writtenStart = now;
    });
}

void ZyrTerminalProxyTransferProgress::writeFinished(const std::string& path) {
    _notify("file finished", [&] {
        if (_flushAtFileEnd || _pendingWritten == MOST_BYTES) {
            _sendWritten();
            _pendingWritten = 0;
        } else {
            int64_t now = nowUsec();
            if (now - _writtenStart > WINDOW_USEC) {
                _sendWritten();
                _pendingWritten = 0;
                _writtenStart = now;
            }
        }
        _code(FINISHED + _offset);
        _text(path);
        ZYRTP_TRACE(_tag, "file finished");
    });
}

void ZyrTerminalProxyTransferProgress::fileFailed(uint16_t reason, uint32_t sourceIndex, const std::string& path) {
    _notify("file failure", [&] {
        _code(FILE_FAILURE + _offset + reason);
        if (!ZyrTerminalProxyUtility::sendUint32(sourceIndex, _termId, _opId, _sender)) {
            throw sefo::_rt::SefoException(_tag, __LINE__, "The sender refused the notification.");
        }
        _text(path);
        ZYRTP_TRACE(_tag, "file failure");
    });
}

// The bytes still pending and the batches not yet sent are the client's
// last word on the transfer's progress: they are sent before its end.
void ZyrTerminalProxyTransferProgress::ended(bool completed) {
    _notify(completed ? "completed" : "failed", [&] {
        if (_pendingWritten > 0) {
            _sendWritten();
            _pendingWritten = 0;
        }
        _sendFileBatch();
        _sendDirectoryBatch();
        _code((completed ? COMPLETED : FAILED) + _offset);
        ZYRTP_TRACE(_tag, completed ? "completed" : "failed");
    });
}

}  // namespace _zyr::_pi::terminal
