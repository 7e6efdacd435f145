#pragma once
// The adapters from both transfer sides' result records to the public
// output listener of the side (borrowed, may be null: then nothing is
// forwarded). Only plain files pass; the parameter, listing, finishing and
// progress notices do not. A side that has one writes no result-record
// file of its own.
#include "engine/tools-api/output/ZyrTransferOutputListeners.h"
#include "engine/transfer/initiator/output/ZyrdiTransferOutputListener.h"
#include "engine/transfer/responder/output/ZyrdrTransferOutputListener.h"

namespace zyr::_mod {

// What both sides' adapters forward alike.
template <class Framework, class Public>
class ZyrTransferOutputListenerAPIOn : public Framework {
public:
    explicit ZyrTransferOutputListenerAPIOn(Public* listener) : _listener(listener) {}

    // The public listener, which the service object tells the transfer's
    // sources and destination before the transfer starts.
    Public* getPublicListener() const { return _listener; }

    void onNumberOfSourcesDetermined(uint32_t count) override {
        if (_listener != nullptr) _listener->onNumberOfSourcesDetermined(count);
    }
    void onFilesListed() override {}
    void onFinished(bool, uint16_t) override {}
    void onFileDeleting(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&,
                        uint16_t) override {}
    void onFileAccepted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, bool, bool,
                        bool, bool, bool, bool, int64_t, int64_t) override {}
    void onFileWriteStarted(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                            int64_t, uint16_t, uint32_t, uint32_t, int64_t) override {}
    void onFileWritePerformed(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                              int64_t, int64_t, int64_t) override {}
    void onFileCompleted(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                         const std::string& path, const std::string&, const std::string&, const std::string&,
                         bool directoryEnter, bool directoryExit, int64_t, int64_t, int64_t, bool, bool, bool, bool,
                         uint16_t, uint32_t, uint32_t, int64_t, const uint8_t*, uint16_t, const uint8_t*) override {
        if (_plain(directoryEnter, directoryExit))
            _listener->onFileTransferPerformed(sourceIndex, sequence, status, reason, path);
    }
    void onFileRejected(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                        const std::string& path, const std::string&, const std::string&, const std::string&,
                        bool directoryEnter, bool directoryExit) override {
        if (_plain(directoryEnter, directoryExit))
            _listener->onFileTransferRejected(sourceIndex, sequence, status, reason, path);
    }
    void onFileError(uint32_t sourceIndex, uint32_t sequence, const std::string& status, uint16_t reason,
                     const std::string& path, const std::string&, const std::string&, const std::string&,
                     bool directoryEnter, bool directoryExit) override {
        if (_plain(directoryEnter, directoryExit))
            _listener->onFileTransferFailed(sourceIndex, sequence, status, reason, path);
    }
    void onFileWaiting(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                       const std::string&, const std::string&, bool directoryEnter, bool directoryExit) override {
        if (_plain(directoryEnter, directoryExit))
            _listener->onFileTransferCanceled(sourceIndex, sequence, status, path);
    }
    void onFileTransfer(uint32_t sourceIndex, uint32_t sequence, const std::string& status, const std::string& path,
                        const std::string&, const std::string&, bool directoryEnter, bool directoryExit) override {
        if (_plain(directoryEnter, directoryExit))
            _listener->onFileTransferSuspended(sourceIndex, sequence, status, path);
    }
    void onFileOmitted(uint64_t count) override {
        if (_listener != nullptr) _listener->onFileTransferStatusOmitted(count);
    }

protected:
    bool _plain(bool directoryEnter, bool directoryExit) const {
        return _listener != nullptr && !directoryEnter && !directoryExit;
    }

    Public* _listener;
};

class ZyrdiTransferOutputListenerAPI
    : public ZyrTransferOutputListenerAPIOn<_zyr::driver::transfer::initiator::ZyrdiTransferOutputListener,
                                            output::ZyrTransferInitiatorOutputListener> {
public:
    using ZyrTransferOutputListenerAPIOn::ZyrTransferOutputListenerAPIOn;

    void onSourceDetermined(uint32_t index, const std::string& host, uint16_t port, const std::string& path) override;
    void onDestinationDetermined(const std::string& host, uint16_t port, const std::string& path) override;
    void onParametersDetermined(const _zyr::driver::transfer::initiator::ZyrdtiProperties&) override {}
    void onFileReadFinished(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, bool,
                            bool) override {}
    void onFileWriteFinished(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, int64_t,
                             int64_t, int64_t) override {}
    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string&, bool hasSourceIndex, uint32_t sourceIndex) override;
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string&, bool hasSourceIndex, uint32_t sourceIndex) override;
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string&, bool hasSourceIndex, uint32_t sourceIndex) override;
};

// The receiving side knows its source and destination by path alone: host
// and port are passed empty.
class ZyrdrTransferOutputListenerAPI
    : public ZyrTransferOutputListenerAPIOn<_zyr::driver::transfer::responder::ZyrdrTransferOutputListener,
                                            output::ZyrTransferResponderOutputListener> {
public:
    using ZyrTransferOutputListenerAPIOn::ZyrTransferOutputListenerAPIOn;

    void onSourceDetermined(uint32_t index, const std::string& source, uint16_t, const std::string&) override;
    void onDestinationDetermined(const std::string& destination, uint16_t, const std::string&) override;
    void onParametersDetermined(const _zyr::driver::transfer::responder::ZyrdtrProperties&) override {}
    void onFileWriteFinished(uint32_t, uint32_t, const std::string&, const std::string&, const std::string&, bool, bool,
                             int64_t, int64_t, int64_t) override {}
    void onConflictedFileDeletedOnSync(uint32_t, uint32_t, const std::string&) override {}
    void onSyncFileCompleted(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                             const std::string&, const std::string&, bool) override;
    void onSyncFileRejected(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                            const std::string&, const std::string&) override;
    void onSyncFileError(uint32_t sequence, const std::string& status, uint16_t reason, const std::string& path,
                         const std::string&, const std::string&) override;
};

}  // namespace zyr::_mod
