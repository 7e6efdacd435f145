#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferRecording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferProgress.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::_pi::terminal {

ZyrTerminalProxyTransferRecording::~ZyrTerminalProxyTransferRecording() {
    if (_tag[0] != '\0') {
        ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::teardown canOutput=%d", _side, _termId, _opId,
                    _fd >= 0);
    }
    if (_fd >= 0) ::close(_fd);
}

void ZyrTerminalProxyTransferRecording::init(const char* tag, const char* side, uint16_t termId, uint16_t opId,
                                             ZyrTerminalProxySender* sender, ZyrTerminalProxyOperationContext* stream,
                                             const std::string& baseDir) {
    _tag = tag;
    _side = side;
    _termId = termId;
    _opId = opId;
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::setup ...", _side, _termId, _opId);
    std::string path = baseDir + "/transfer." + std::to_string(::getpid()) + "." + std::to_string(termId) + "." +
                       std::to_string(opId) + ".out";
    if (::unlink(path.c_str()) == 0 || errno == ENOENT) {
        _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0640);
    }
    if (_fd >= 0) {
        _path = path;
        try {
            ZyrTerminalProxyDataSequence<ZyrTerminalProxyOperationContext> run(*stream);
            if (ZyrTerminalProxyUtility::sendUint32(ZyrTerminalProxyTransferProgress::RECORDING_PATH, termId, opId,
                                                    sender)) {
                ZyrTerminalProxyUtility::sendNTS(_path, termId, opId, sender);
            }
        } catch (const sefo::_rt::SefoException& e) {
            ZYRTP_TRACE(_tag, "recording path not notified : %s", e.what());
        }
        ZYRTP_TRACE(_tag, "recording path %s", _path.c_str());
        ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::setup done (record_path=%s).", _side, _termId,
                    _opId, _path.c_str());
    }
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener::init term=%u, op=%u, out=%s", _side, _termId, _opId,
                _path.c_str());
}

std::string ZyrTerminalProxyTransferRecording::safe(const std::string& text) {
    return _zyr::driver::transfer::safe(text);
}

namespace {

// A record line formatted whole, however long its path: the log's line
// cap of 2,047 characters would cut a long path's line and its line break
// with it, gluing the next record onto it, which a resume then misreads
// (its reader takes lines of up to 8,195 characters, beyond any path).
// Empty when formatting failed.
std::string formatLine(const char* format, va_list values) {
    va_list again;
    va_copy(again, values);
    const int length = std::vsnprintf(nullptr, 0, format, values);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length) + 1);
        if (std::vsnprintf(line.data(), line.size(), format, again) == length) {
            line.resize(static_cast<size_t>(length));
        } else {
            line.clear();
        }
    }
    va_end(again);
    return line;
}

std::string formattedLine(const char* format, ...) {
    va_list values;
    va_start(values, format);
    std::string line = formatLine(format, values);
    va_end(values);
    return line;
}

}  // namespace

off_t ZyrTerminalProxyTransferRecording::_append(const char* line, size_t count) {
    ssize_t written;
    do {
        written = ::write(_fd, line, count);
    } while (written < 0 && errno == EINTR);
    if (written < 0) return -1;
    const off_t at = _end;
    _end += written;
    return static_cast<size_t>(written) == count ? at : -1;
}

void ZyrTerminalProxyTransferRecording::record(const char* format, ...) {
    if (_fd < 0) return;
    va_list values;
    va_start(values, format);
    const std::string line = formatLine(format, values);
    va_end(values);
    if (line.empty()) return;
    std::lock_guard<std::mutex> hold(_mutex);
    _append(line.data(), line.size());
}

void ZyrTerminalProxyTransferRecording::_fileLine(const FileKey& file, const char* line, size_t count,
                                                  bool inTransfer) {
    if (_fd < 0) return;
    std::lock_guard<std::mutex> hold(_mutex);
    const auto earlier = _inTransfer.find(file);
    if (earlier != _inTransfer.end() && earlier->second.second == count) {
        ssize_t written;
        do {
            written = ::pwrite(_fd, line, count, earlier->second.first);
        } while (written < 0 && errno == EINTR);
        if (!inTransfer) _inTransfer.erase(earlier);
        if (written == static_cast<ssize_t>(count)) return;
    } else if (earlier != _inTransfer.end()) {
        _inTransfer.erase(earlier);
    }
    const off_t at = _append(line, count);
    if (inTransfer && at >= 0) _inTransfer[file] = {at, count};
}

void ZyrTerminalProxyTransferRecording::fileResult(const char* event, uint32_t sourceIndex, uint32_t sequence,
                                                   const std::string& result, uint16_t reason,
                                                   const std::string& path) {
    const std::string name = safe(path);
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::%s srcIndex=%u seq=%u result=%s reason=%u path=%s",
                _side, _termId, _opId, event, sourceIndex, sequence, result.c_str(), reason, name.c_str());
    const std::string line =
        hasSeveralSources()
            ? formattedLine("%s %04X FT %08X SRC%u %s\n", result.c_str(), reason, sequence, sourceIndex, name.c_str())
            : formattedLine("%s %04X FT %08X %s\n", result.c_str(), reason, sequence, name.c_str());
    if (line.empty()) return;
    _fileLine({sourceIndex, sequence}, line.data(), line.size(), false);
}

void ZyrTerminalProxyTransferRecording::fileEnded(const char* event, uint32_t sourceIndex, uint32_t sequence,
                                                  const std::string& result, const std::string& path) {
    const std::string name = safe(path);
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::%s srcIndex=%u seq=%u result=%s path=%s", _side,
                _termId, _opId, event, sourceIndex, sequence, result.c_str(), name.c_str());
    const std::string line =
        hasSeveralSources()
            ? formattedLine("%s ---- FT %08X SRC%u %s\n", result.c_str(), sequence, sourceIndex, name.c_str())
            : formattedLine("%s ---- FT %08X %s\n", result.c_str(), sequence, name.c_str());
    if (line.empty()) return;
    _fileLine({sourceIndex, sequence}, line.data(), line.size(), result == "ST");
}

}  // namespace _zyr::_pi::terminal
