#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "engine/operations/VuriFileOperationSessionAdapter.h"
#include "engine/operations/VuriRequestMessageQueue.h"
#include "engine/protocol/framing/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// Between the owning side's half of a file operation and the session: the
// confirm and notify file requests (handed out in turn, notify first), the
// module-finished REQUESTs and the SIGNALs go out; received FILE RESPONSEs,
// the trailing REQUESTs of paths and SIGNALs become calls on the half. One
// mutex guards every queue; calls into the half are made without it.
// Callbacks is the half's interface, File its record, Queue its per-file
// request queue; the operation says where a trailing REQUEST carries its
// paths.
template <class Callbacks, class File, class Queue>
class VuriFileOperationInitiatorSessionAdapter : public VuriFileOperationSessionAdapter<Callbacks> {
    using Base = VuriFileOperationSessionAdapter<Callbacks>;

public:
    using FileRequestMessage = _zyr::proto::msg::ZyrpFileRequestMessage;
    using FileResponseMessage = _zyr::proto::msg::ZyrpFileResponseMessage;
    using RequestMessage = _zyr::proto::msg::ZyrpRequestMessage;
    using SignalMessage = _zyr::proto::msg::ZyrpSignalMessage;

    // The half's side. Every offer answers false when its queue is full
    // and true otherwise, also when the adapter is closed (nothing queued).
    void setMaximumNumberOfFileRequests(uint32_t count) {
        std::lock_guard<std::mutex> guard(this->_lock);
        _confirm.setMaximumNumberOfMessagesOnce(count);
        _notify.setMaximumNumberOfMessagesOnce(count);
    }
    void setMaximumSizeOfFileRequests(uint32_t bytes) {
        std::lock_guard<std::mutex> guard(this->_lock);
        _confirm.setMaximumSizeOfMessagesOnce(bytes);
        _notify.setMaximumSizeOfMessagesOnce(bytes);
    }
    bool requestFileToConfirm(const File& file, uint16_t reason) {
        return this->_offer(__LINE__, [&] { return _confirm.offer(file, reason); });
    }
    bool requestFileToNotify(const File& file, uint16_t reason) {
        return this->_offer(__LINE__, [&] { return _notify.offer(file, reason); });
    }
    bool requestModuleFinished(uint8_t module) override {
        return this->_offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestFileToConfirm(uint32_t microseconds) { _waitWhileFull(_confirm, microseconds); }
    void waitForRequestFileToNotify(uint32_t microseconds) { _waitWhileFull(_notify, microseconds); }
    void flushFileRequests() {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isClosedForFurtherRequests()) return;
        _confirm.flushBuffered();
        _notify.flushBuffered();
        this->_cond.notify_all();
    }

    // The session's side.
    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (!this->isClosedForFurtherRequests()) return false;
        if (this->isNoTransportWorkAnyMore()) return true;
        return this->_signalQueue().size() == 0 && _confirm.isEmpty() && !_confirm.hasBuffered() && _notify.isEmpty() &&
               !_notify.hasBuffered() && _requests.isEmpty();
    }
    void nextMessage(FileRequestMessage** fileRequest, RequestMessage** request, SignalMessage** signal) {
        if (fileRequest == nullptr || request == nullptr)
            throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isSignalImmediately()) {
            this->_nextSignal(signal);
            delete _pickFileRequest();
            delete _requests.poll();
            this->_cond.notify_all();
            return;
        }
        FileRequestMessage* file = _pickFileRequest();
        auto* req = static_cast<RequestMessage*>(_requests.poll());
        if ((file == nullptr || file->isAfterSignal()) && (req == nullptr || req->isAfterSignal()))
            this->_nextSignal(signal);
        if (file != nullptr) *fileRequest = file;
        if (req != nullptr) *request = req;
        if (file != nullptr || req != nullptr) this->_cond.notify_all();
    }
    void completeFileRequest(FileRequestMessage* message) const {
        if (message != nullptr) this->_half();
    }
    void failFileRequest(FileRequestMessage* message) const {
        if (message == nullptr) return;
        this->_half();
        _SEFOLogInfo(this->_clazz, 0, __LINE__, "A file request was failed.");
    }
    void notifyRequest(RequestMessage* message) {
        if (message == nullptr) return;
        Callbacks& half = this->_waitForHalf();
        _notifyRequestPaths(*message, half);
        this->_notifyModuleControl(*message, half);
        half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    }
    void notifyFileResponse(FileResponseMessage* message) {
        Callbacks& half = this->_waitForHalf();
        const auto deliver = [&](uint32_t sequence, bool error, bool accepted, uint16_t reason) {
            if (!error && !accepted) throw _zyr::proto::ZyrpException(this->_clazz, __LINE__, 0);
            this->_deliver([&] { half.notifyFileResponse(sequence, !error, error, error ? reason : 0); });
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
            throw _zyr::proto::ZyrpException(this->_clazz, __LINE__, 0);
        }
    }

protected:
    static constexpr uint8_t RESPONSE_ACCEPTED_ = 0x01;
    static constexpr uint8_t RESPONSE_ERROR_ = 0x02;

    // Each queue is made from the arguments given and its request type.
    template <class... QueueArguments>
    VuriFileOperationInitiatorSessionAdapter(const char* clazz, bool noMoreMessageSignal, uint8_t confirmType,
                                             uint8_t notifyType, QueueArguments... arguments)
        : Base(clazz, noMoreMessageSignal), _confirm(arguments..., confirmType), _notify(arguments..., notifyType) {}

    // The paths a trailing REQUEST carries, passed to the half.
    virtual void _notifyRequestPaths(const RequestMessage& message, Callbacks& half) = 0;

private:
    void _onBind(Callbacks* half) override { _confirm.setHalf(half); }
    std::vector<q::VuriMessageQueue*> _queues() override { return {&_confirm, &_notify, &_requests}; }
    void _waitWhileFull(const Queue& queue, uint32_t microseconds) {
        std::unique_lock<std::mutex> lock(this->_lock);
        if (!queue.isFull()) return;
        this->_cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? 16000 : microseconds));
    }
    FileRequestMessage* _pickFileRequest() {
        if (_confirm.isEmpty() && _notify.isEmpty()) return nullptr;
        Queue& first = (_pick % 2 == 0) ? _notify : _confirm;
        Queue& second = (_pick % 2 == 0) ? _confirm : _notify;
        ++_pick;
        return static_cast<FileRequestMessage*>(first.isEmpty() ? second.poll() : first.poll());
    }

    uint32_t _pick = 0;
    Queue _confirm;
    Queue _notify;
    q::VuriRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::_session
