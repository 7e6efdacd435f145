#pragma once
// The two sides' transfer output listeners: each writes its side's result
// records into the transfer's recording file. The sides differ in their
// source and destination lines: the sending side names its local sources
// and the remote destination with its host and port, the receiving side
// the remote sources with theirs and its local destination.
#include <cstdint>
#include <string>

#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferRecording.h"
#include "engine/tools-api/output/ZyrTransferOutputListeners.h"

namespace _zyr::_pi::terminal {

template <class Base>
class ZyrTerminalProxyTransferOutputListenerOn : public Base {
public:
    void onFileTransferPerformed(uint32_t index, uint32_t sequence, const std::string& result, uint16_t reason,
                                 const std::string& path) override {
        _recording.fileResult("performed", index, sequence, result, reason, path);
    }
    void onFileTransferRejected(uint32_t index, uint32_t sequence, const std::string& result, uint16_t reason,
                                const std::string& path) override {
        _recording.fileResult("rejected", index, sequence, result, reason, path);
    }
    void onFileTransferFailed(uint32_t index, uint32_t sequence, const std::string& result, uint16_t reason,
                              const std::string& path) override {
        _recording.fileResult("failed", index, sequence, result, reason, path);
    }
    void onFileTransferCanceled(uint32_t index, uint32_t sequence, const std::string& result,
                                const std::string& path) override {
        _recording.fileEnded("canceled", index, sequence, result, path);
    }
    void onFileTransferSuspended(uint32_t index, uint32_t sequence, const std::string& result,
                                 const std::string& path) override {
        _recording.fileEnded("suspened", index, sequence, result, path);
    }
    void onFileTransferStatusOmitted(uint64_t count) override {
        ZYRTP_TRACE(_recording.tag(), "out_listener[%u, %u]::status_omitted num=%llu", _recording.termId(),
                    _recording.opId(), static_cast<unsigned long long>(count));
    }

    const std::string& getRecordingPath() const { return _recording.getPath(); }

protected:
    static std::string safe(const std::string& text) { return ZyrTerminalProxyTransferRecording::safe(text); }

    ZyrTerminalProxyTransferRecording _recording;
};

class ZyrTerminalProxyOperationTransferInitiatorOutputListener
    : public ZyrTerminalProxyTransferOutputListenerOn<zyr::output::ZyrTransferInitiatorOutputListener> {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationTransferInitiatorOutputListener";

    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, ZyrTerminalProxyOperationContext* stream,
              const std::string& baseDir) {
        _recording.init(TAG, "initiator", termId, opId, sender, stream, baseDir);
    }
    void onNumberOfSourcesDetermined(uint32_t count) override {
        _recording.setNumberOfSources(count);
        ZYRTP_TRACE(TAG, "zyrtp::transfer::initiator::out_listener[%u, %u]::src_num_determined num=%u",
                    _recording.termId(), _recording.opId(), count);
    }
    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override {
        ZYRTP_TRACE(
            TAG,
            "zyrtp::transfer::initiator::out_listener[%u, %u]::src_determined srcIndex=%u host=%s port=%u, path=%s",
            _recording.termId(), _recording.opId(), index, safe(host).c_str(), port, safe(path).c_str());
        if (_recording.hasSeveralSources()) {
            _recording.record("SRC%u %s\n", index, safe(path).c_str());
        } else {
            _recording.record("SRC %s\n", safe(path).c_str());
        }
    }
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) override {
        ZYRTP_TRACE(TAG, "zyrtp::transfer::initiator::out_listener[%u, %u]::dest_determined host=%s port=%u, path=%s",
                    _recording.termId(), _recording.opId(), safe(host).c_str(), port, safe(path).c_str());
        _recording.record("DST %s:%u:%s\n", safe(host).c_str(), port, safe(path).c_str());
    }
};

class ZyrTerminalProxyOperationTransferResponderOutputListener
    : public ZyrTerminalProxyTransferOutputListenerOn<zyr::output::ZyrTransferResponderOutputListener> {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationTransferResponderOutputListener";

    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender, ZyrTerminalProxyOperationContext* stream,
              const std::string& baseDir) {
        _recording.init(TAG, "responder", termId, opId, sender, stream, baseDir);
    }
    void onNumberOfSourcesDetermined(uint32_t count) override {
        _recording.setNumberOfSources(count);
        ZYRTP_TRACE(TAG, "zyrtp::transfer::responder::out_listener[%u, %u]::init num=%u", _recording.termId(),
                    _recording.opId(), count);
    }
    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override {
        ZYRTP_TRACE(
            TAG,
            "zyrtp::transfer::responder::out_listener[%u, %u]::src_determined srcIndex=%u host=%s port=%u, path=%s",
            _recording.termId(), _recording.opId(), index, safe(host).c_str(), port, safe(path).c_str());
        if (_recording.hasSeveralSources()) {
            _recording.record("SRC%u %s:%u:%s\n", index, safe(host).c_str(), port, safe(path).c_str());
        } else {
            _recording.record("SRC %s:%u:%s\n", safe(host).c_str(), port, safe(path).c_str());
        }
    }
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) override {
        ZYRTP_TRACE(TAG, "zyrtp::transfer::responder::out_listener[%u, %u]::dest_determined host=%s port=%u, path=%s",
                    _recording.termId(), _recording.opId(), safe(host).c_str(), port, safe(path).c_str());
        _recording.record("DST %s\n", safe(path).c_str());
    }
};

}  // namespace _zyr::_pi::terminal
