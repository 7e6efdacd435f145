#include "_zyr/_pi/terminal/ZyrTerminalProxyTransferRecording.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>

#include "_zyr/_pi/terminal/ZyrTerminalProxyOperationContext.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyTransferProgress.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"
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

void ZyrTerminalProxyTransferRecording::record(const char* format, ...) {
    if (_fd < 0) return;
    char line[2049];
    va_list values;
    va_start(values, format);
    int length = std::vsnprintf(line, sizeof(line), format, values);
    va_end(values);
    if (length < 0) return;
    size_t count = static_cast<size_t>(length) < sizeof(line) ? static_cast<size_t>(length) : sizeof(line) - 1;
    ssize_t written;
    do {
        written = ::write(_fd, line, count);
    } while (written < 0 && errno == EINTR);
}

void ZyrTerminalProxyTransferRecording::fileResult(const char* event, uint32_t sourceIndex, uint32_t sequence,
                                                   const std::string& result, uint16_t reason,
                                                   const std::string& path) {
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::%s srcIndex=%u seq=%u result=%s reason=%u path=%s",
                _side, _termId, _opId, event, sourceIndex, sequence, result.c_str(), reason, path.c_str());
    if (hasSeveralSources()) {
        record("%s %04X FT %08X SRC%u %s\n", result.c_str(), reason, sequence, sourceIndex, path.c_str());
    } else {
        record("%s %04X FT %08X %s\n", result.c_str(), reason, sequence, path.c_str());
    }
}

void ZyrTerminalProxyTransferRecording::fileEnded(const char* event, uint32_t sourceIndex, uint32_t sequence,
                                                  const std::string& result, const std::string& path) {
    ZYRTP_TRACE(_tag, "zyrtp::transfer::%s::out_listener[%u, %u]::%s srcIndex=%u seq=%u result=%s path=%s", _side,
                _termId, _opId, event, sourceIndex, sequence, result.c_str(), path.c_str());
    if (hasSeveralSources()) {
        record("%s ---- FT %08X SRC%u %s\n", result.c_str(), sequence, sourceIndex, path.c_str());
    } else {
        record("%s ---- FT %08X %s\n", result.c_str(), sequence, path.c_str());
    }
}

}  // namespace _zyr::_pi::terminal
