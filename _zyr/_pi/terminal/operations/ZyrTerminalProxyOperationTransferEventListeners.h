#pragma once
// The two sides' transfer event listeners: each hands its side's events to
// the progress notifications of ZyrTerminalProxyTransferProgress. The
// sending side names a file by its path and sends its pending bytes at
// every file's end; the receiving side names it by its source path and
// sends them at a file's end only once the window has passed. A file's
// events carry its bytes so far; the client is told the bytes since the
// previous notice, so each listener keeps what it last heard of each file
// still being written.
#include <cstdint>
#include <mutex>
#include <unordered_map>

#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyTransferProgress.h"
#include "engine/tools-api/evt/transfer/ZyrTransferInitiatorEventListener.h"
#include "engine/tools-api/evt/transfer/ZyrTransferResponderEventListener.h"

namespace _zyr::_pi::terminal {

template <class Base>
class ZyrTerminalProxyTransferEventListenerOn : public Base {
public:
    using FileEvent = typename Base::FileEvent;

    void transferListed(const zyr::evt::transfer::ZyrTransferEvent&) override { _progress.listed(); }
    void transferCompleted(const zyr::evt::transfer::ZyrTransferEvent&) override { _progress.ended(true); }
    void transferFailed(const zyr::evt::transfer::ZyrTransferEvent&) override { _progress.ended(false); }
    void fileAccepted(const FileEvent& e) override {
        _progress.accepted({e.getOperationType(), e.getPerformAsLink(), e.getFileReferentType(), e.getReason(),
                            e.getPath(), _notified(e), e.getSize(), e.getResumePosition()});
    }
    void fileWriteStarted(const FileEvent& e) override { _progress.writeStarted(_notified(e), e.getSize()); }
    void fileWritten(const FileEvent& e) override { _progress.written(_sinceLastHeard(e)); }
    void fileWriteFinished(const FileEvent& e) override {
        _forget(e);
        _progress.writeFinished(_notified(e));
    }
    // A completed file whose event carries a remark (the sending side's
    // file that grew while it was sent; the receiving side's completions
    // carry none) is told as the file's notice with that reason, which has
    // no failure bit: otherwise a completed file is told nothing, and the
    // warning would stay in the engine's log, where the user never looks.
    void fileCompleted(const FileEvent& e) override {
        if (e.getReason() != 0) _progress.fileFailed(e.getReason(), e.getSourceIndex(), _notified(e));
    }
    void fileRejected(const FileEvent& e) override {
        _forget(e);
        _progress.fileFailed(e.getReason(), e.getSourceIndex(), _notified(e));
    }
    void fileErrorReceived(const FileEvent& e) override {
        _forget(e);
        _progress.fileFailed(e.getReason(), e.getSourceIndex(), _notified(e));
    }

protected:
    virtual const std::string& _notified(const FileEvent& e) const = 0;
    virtual int64_t _amount(const FileEvent& e) const = 0;

    ZyrTerminalProxyTransferProgress _progress;

private:
    // The bytes a file gained since its previous event; negative, and so
    // ignored, should its count ever go back.
    int64_t _sinceLastHeard(const FileEvent& e) {
        const int64_t soFar = _amount(e);
        std::lock_guard<std::mutex> guard(_heardLock);
        int64_t& heard = _heard[e.getSequence()];
        const int64_t gained = soFar - heard;
        if (gained > 0) heard = soFar;
        return gained < 0 ? -1 : gained;
    }
    void _forget(const FileEvent& e) {
        std::lock_guard<std::mutex> guard(_heardLock);
        _heard.erase(e.getSequence());
    }

    std::mutex _heardLock;
    std::unordered_map<uint32_t, int64_t> _heard;
};

class ZyrTerminalProxyOperationTransferInitiatorEventListener
    : public ZyrTerminalProxyTransferEventListenerOn<zyr::evt::transfer::ZyrTransferInitiatorEventListener> {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationTransferInitiatorEventListener";

    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender,
              ZyrTerminalProxyOperationContext* stream) {
        _progress.init(TAG, termId, opId, sender, stream, 0, true);
    }

private:
    const std::string& _notified(const FileEvent& e) const override { return e.getPath(); }
    int64_t _amount(const FileEvent& e) const override { return e.getSizeReadOrWritten(); }
};

class ZyrTerminalProxyOperationTransferResponderEventListener
    : public ZyrTerminalProxyTransferEventListenerOn<zyr::evt::transfer::ZyrTransferResponderEventListener> {
public:
    static constexpr const char* TAG = "_zyr/_pi/terminal/ZyrTerminalProxyOperationTransferResponderEventListener";

    void init(uint16_t termId, uint16_t opId, ZyrTerminalProxySender* sender,
              ZyrTerminalProxyOperationContext* stream) {
        _progress.init(TAG, termId, opId, sender, stream, ZyrTerminalProxyTransferProgress::RESPONDER_OFFSET, false);
    }

private:
    const std::string& _notified(const FileEvent& e) const override { return e.getSourcePath(); }
    int64_t _amount(const FileEvent& e) const override { return e.getSizeWritten(); }
};

}  // namespace _zyr::_pi::terminal
