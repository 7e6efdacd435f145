#pragma once

#include <atomic>
#include <cstdint>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtEvent.h"

namespace _zyr::node {

// What the node event listeners of both sides share: every event goes first
// to the side's default listener (unless the caller's listener replaces it),
// then to the caller's listener, unchanged; and the reason of the failed
// files is kept for the endpoint's exit code. Listener is the side's
// interface, Default its logging listener, FileEvent and SyncFileEvent its
// event records; the operations both sides' interfaces have are passed on
// here, each side adds its own.
template <class Listener, class Default, class FileEvent, class SyncFileEvent>
class ZyrnTransferEventListener : public Listener {
public:
    ~ZyrnTransferEventListener() override = default;
    ZyrnTransferEventListener(const ZyrnTransferEventListener&) = delete;
    ZyrnTransferEventListener& operator=(const ZyrnTransferEventListener&) = delete;

    void onBegin(driver::transfer::ZyrdtEvent& event) override { _pass(&Listener::onBegin, event); }
    void onListed(driver::transfer::ZyrdtEvent& event) override { _pass(&Listener::onListed, event); }
    void onCompleted(driver::transfer::ZyrdtEvent& event) override { _pass(&Listener::onCompleted, event); }
    void onFailed(driver::transfer::ZyrdtEvent& event) override { _pass(&Listener::onFailed, event); }
    // The steps are passed on only: they are read where a receiver reads them.
    bool readsFileSteps() const override {
        return (_firstReceiver != nullptr && _firstReceiver->readsFileSteps()) ||
               (_callerListener != nullptr && _callerListener->readsFileSteps());
    }
    bool readsFileDataSteps() const override {
        return (_firstReceiver != nullptr && _firstReceiver->readsFileDataSteps()) ||
               (_callerListener != nullptr && _callerListener->readsFileDataSteps());
    }

    void fileOnWaiting(const FileEvent& event) override { _pass(&Listener::fileOnWaiting, event); }
    void fileOnPreConfirming(const FileEvent& event) override { _pass(&Listener::fileOnPreConfirming, event); }
    void fileOnPreConfirmed(const FileEvent& event) override { _pass(&Listener::fileOnPreConfirmed, event); }
    void fileOnConfirming(const FileEvent& event) override { _pass(&Listener::fileOnConfirming, event); }
    void fileOnAccepted(const FileEvent& event) override { _pass(&Listener::fileOnAccepted, event); }
    void fileOnTransfer(const FileEvent& event) override { _pass(&Listener::fileOnTransfer, event); }
    // The end of a file: its reason counts before the event is passed on.
    void fileOnCompleted(const FileEvent& event) override { _passFileEnd(&Listener::fileOnCompleted, event); }
    void fileOnRejected(const FileEvent& event) override { _passFileEnd(&Listener::fileOnRejected, event); }
    void fileOnError(const FileEvent& event) override { _passFileEnd(&Listener::fileOnError, event); }

    void syncFileOnWaiting(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnWaiting, event); }
    void syncFileOnConfirming(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnConfirming, event); }
    void syncFileOnSyncing(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnSyncing, event); }
    void syncFileOnCompleted(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnCompleted, event); }
    void syncFileOnRejected(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnRejected, event); }
    void syncFileOnError(const SyncFileEvent& event) override { _pass(&Listener::syncFileOnError, event); }

    // The reason of the last failed file, 0 when none failed. Read once the
    // side has stopped.
    virtual uint16_t getReasonFile() const { return _reasonFile.load(std::memory_order_acquire); }

    // A reason with the failed bit becomes the reason file, unless it is
    // 0xA013 and that is ignored, or it is 0xAFFF and a reason is set
    // already. Called from several worker threads at once.
    void _updateReasonFile(uint16_t reason) {
        if (!_zyr::proto::msg::ZyrpReasonCodes::isFailure(reason)) return;
        if (_ignoreSourceDirectoryWithoutRecursion &&
            reason == _zyr::proto::msg::ZyrpReasonCodes::REASON_SOURCE_DIRECTORY_OMITTED)
            return;
        if (reason != _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT) {
            _reasonFile.store(reason, std::memory_order_release);
            return;
        }
        uint16_t none = 0;
        _reasonFile.compare_exchange_strong(none, reason, std::memory_order_acq_rel);
    }

protected:
    // The caller's listener is borrowed and may be null.
    ZyrnTransferEventListener(bool ignoreSourceDirectoryWithoutRecursion, Listener* callerListener, bool replaceDefault)
        : _firstReceiver(callerListener != nullptr && replaceDefault ? nullptr : &_defaultListener),
          _callerListener(callerListener),
          _ignoreSourceDirectoryWithoutRecursion(ignoreSourceDirectoryWithoutRecursion) {}

    template <class Operation, class Event>
    void _pass(Operation operation, Event& event) {
        if (_firstReceiver != nullptr) (_firstReceiver->*operation)(event);
        if (_callerListener != nullptr) (_callerListener->*operation)(event);
    }

private:
    template <class Operation>
    void _passFileEnd(Operation operation, const FileEvent& event) {
        _updateReasonFile(event.getReason());
        _pass(operation, event);
    }

    Default _defaultListener;
    Listener* _firstReceiver;
    Listener* _callerListener;
    std::atomic<uint16_t> _reasonFile{0};
    bool _ignoreSourceDirectoryWithoutRecursion;
};

}  // namespace _zyr::node
