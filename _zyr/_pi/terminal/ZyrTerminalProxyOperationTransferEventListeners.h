#pragma once
// The two sides' transfer event listeners: each hands its side's events to
// the progress notifications of ZyrTerminalProxyTransferProgress. The
// sending side names a file by its path and sends its pending bytes at
// every file's end; the receiving side names it by its source path and
// sends them at a file's end only once the window has passed.
#include <cstdint>

#include "_zyr/_pi/terminal/ZyrTerminalProxyTransferProgress.h"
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
    void fileWritten(const FileEvent& e) override { _progress.written(_amount(e)); }
    void fileWriteFinished(const FileEvent& e) override { _progress.writeFinished(_notified(e)); }
    void fileRejected(const FileEvent& e) override {
        _progress.fileFailed(e.getReason(), e.getSourceIndex(), _notified(e));
    }
    void fileErrorReceived(const FileEvent& e) override {
        _progress.fileFailed(e.getReason(), e.getSourceIndex(), _notified(e));
    }

protected:
    virtual const std::string& _notified(const FileEvent& e) const = 0;
    virtual int64_t _amount(const FileEvent& e) const = 0;

    ZyrTerminalProxyTransferProgress _progress;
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
