#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriHalfCallbacks.h"
#include "engine/operations/halves/VuriHalfSessionAdapter.h"
#include "engine/operations/queues/VuriPathRequestMessageQueue.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/protocol/messages/ZyrpFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// The owning side's session adapter of a file-management operation: its
// file requests (the operation's queues, polled through _pollFileRequest),
// module-finished REQUESTs and SIGNALs go out; received FILE RESPONSEs,
// trailing REQUESTs with further paths (in the list the operation names)
// and SIGNALs become calls on the half.
class VuriOwningHalfSessionAdapter : public VuriHalfSessionAdapter<VuriOwningHalfCallbacks> {
public:
    using FileRequestMessage = _zyr::proto::msg::ZyrpFileRequestMessage;
    using FileResponseMessage = _zyr::proto::msg::ZyrpFileResponseMessage;
    using PathList = q::VuriPathRequestMessageQueue::PathList;

    bool requestModuleFinished(uint8_t module) override {
        return _offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }

    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(_lock);
        if (!isClosedForFurtherRequests()) return false;
        if (isNoTransportWorkAnyMore()) return true;
        return _signalQueue().size() == 0 && _fileRequestsDrained() && _requests.isEmpty();
    }
    void nextMessage(FileRequestMessage** fileRequest, RequestMessage** request, SignalMessage** signal) {
        if (fileRequest == nullptr || request == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
        std::lock_guard<std::mutex> guard(_lock);
        if (isSignalImmediately()) {
            _nextSignal(signal);
            delete _pollFileRequest();
            delete _requests.poll();
            _cond.notify_all();
            return;
        }
        FileRequestMessage* file = _pollFileRequest();
        // The stages in front of the sender (the encrypter, the compressor)
        // write a pass's REQUEST before its FILE REQUEST: a module-finished
        // REQUEST queued behind a report would overtake it, and the peer
        // would end the operation before the report's outcome counts. A
        // REQUEST therefore waits for the next pass while a file request
        // goes, and a SIGNAL made after it waits with it.
        auto* req = file == nullptr ? static_cast<RequestMessage*>(_requests.poll()) : nullptr;
        const bool requestHeld = file != nullptr && !_requests.isEmpty();
        if (!requestHeld && (file == nullptr || file->isAfterSignal()) && (req == nullptr || req->isAfterSignal()))
            _nextSignal(signal);
        if (file != nullptr) *fileRequest = file;
        if (req != nullptr) *request = req;
        if (file != nullptr || req != nullptr) _cond.notify_all();
    }
    void completeFileRequest(FileRequestMessage* message) const {
        if (message != nullptr) _half();
    }
    void failFileRequest(FileRequestMessage* message) const {
        if (message == nullptr) return;
        _half();
        _SEFOLogInfo(_clazz, 0, __LINE__, "A file request was failed.");
    }
    void notifyRequest(RequestMessage* message) {
        if (message == nullptr) return;
        VuriOwningHalfCallbacks& half = _waitForHalf();
        _notifyPaths(*message, _list == PathList::SOURCES, half);
        _notifyModuleControl(*message, half);
        half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    }
    void notifyFileResponse(FileResponseMessage* message) {
        VuriOwningHalfCallbacks& half = _waitForHalf();
        const auto deliver = [&](uint32_t sequence, bool error, bool accepted, uint16_t reason) {
            if (!error && !accepted) throw _zyr::proto::ZyrpException(_clazz, __LINE__, 0);
            _deliver([&] { half.notifyFileResponse(sequence, !error, error, error ? reason : 0); });
        };
        if (auto* single = dynamic_cast<_zyr::proto::msg::ZyrpSingleFileResponseMessage*>(message)) {
            deliver(single->getFileSequence(), single->hasFlags(RESPONSE_ERROR_), single->hasFlags(RESPONSE_ACCEPTED_),
                    single->getErrorReason());
        } else if (auto* multiple = dynamic_cast<_zyr::proto::msg::ZyrpMultipleFileResponseMessage*>(message)) {
            for (multiple->resetIterator(); multiple->hasNext();) {
                multiple->next();
                deliver(multiple->getFileSequence(), multiple->hasResponseFlags(RESPONSE_ERROR_),
                        multiple->hasResponseFlags(RESPONSE_ACCEPTED_), multiple->getErrorReason());
            }
        } else {
            throw _zyr::proto::ZyrpException(_clazz, __LINE__, 0);
        }
    }

protected:
    // The trailing REQUESTs carry their paths in list.
    VuriOwningHalfSessionAdapter(const char* clazz, bool noMoreMessageSignal, PathList list)
        : VuriHalfSessionAdapter(clazz, noMoreMessageSignal), _list(list) {}

    // The next file request to go out, or null (under the lock).
    virtual FileRequestMessage* _pollFileRequest() = 0;
    // Whether no file request is queued or buffered (under the lock).
    virtual bool _fileRequestsDrained() const = 0;

    q::VuriRequestMessageQueue _requests;

private:
    static constexpr uint8_t RESPONSE_ACCEPTED_ = 0x01;
    static constexpr uint8_t RESPONSE_ERROR_ = 0x02;

    const PathList _list;
};

}  // namespace _zyr::driver::_session
