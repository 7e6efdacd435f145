#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriHalfCallbacks.h"
#include "engine/operations/halves/VuriHalfSessionAdapter.h"
#include "engine/operations/halves/VuriMessageElements.h"
#include "engine/operations/queues/VuriPathRequestMessageQueue.h"
#include "engine/operations/queues/VuriSimpleFileResponseMessageQueue.h"
#include "engine/protocol/messages/ZyrpFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// The requesting side's session adapter of a file-management operation:
// its FILE RESPONSEs, the paths that did not fit into the opening REQUEST
// (in the list the operation names), module-finished REQUESTs and SIGNALs
// go out; received FILE REQUESTs (decoded by the operation into Request),
// REQUESTs and SIGNALs become calls on the half.
template <class Request>
class VuriRequestingHalfSessionAdapter : public VuriHalfSessionAdapter<VuriRequestingHalfCallbacks<Request>> {
    using Base = VuriHalfSessionAdapter<VuriRequestingHalfCallbacks<Request>>;

public:
    using Half = VuriRequestingHalfCallbacks<Request>;
    using FileRequestMessage = _zyr::proto::msg::ZyrpFileRequestMessage;
    using FileResponseMessage = _zyr::proto::msg::ZyrpFileResponseMessage;
    using SingleRequest = _zyr::proto::msg::ZyrpSingleFileRequestMessage;
    using MultipleRequest = _zyr::proto::msg::ZyrpMultipleFileRequestMessage;
    using RequestMessage = typename Base::RequestMessage;
    using SignalMessage = typename Base::SignalMessage;
    using PathList = q::VuriPathRequestMessageQueue::PathList;

    void setMaximumNumberOfFileResponses(uint32_t count) {
        std::lock_guard<std::mutex> guard(this->_lock);
        _responses.setMaximumNumberOfMessagesOnce(count);
    }
    void setMaximumSizeOfFileResponses(uint32_t bytes) {
        std::lock_guard<std::mutex> guard(this->_lock);
        _responses.setMaximumSizeOfMessagesOnce(bytes);
    }
    // Reason 0 accepts, any other answers with that error.
    bool respondFile(uint32_t sequence, uint16_t reason) {
        return this->_offer(__LINE__, [&] { return _responses.offer(sequence, reason, false); });
    }
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRespondFile(uint32_t microseconds) {
        std::unique_lock<std::mutex> lock(this->_lock);
        if (!_responses.isFull()) return;
        this->_cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC_ : microseconds));
    }
    bool hasBufferedFileResponses() const {
        std::lock_guard<std::mutex> guard(this->_lock);
        return _responses.hasBuffered();
    }
    void flushFileResponses() {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isClosedForFurtherRequests()) return;
        _responses.flushBuffered();
        this->_wakeLocked();
    }
    bool hasRequestMessage() const {
        std::lock_guard<std::mutex> guard(this->_lock);
        return _requests.hasPathMessage();
    }
    // False when the trailing REQUEST has no room left for the path.
    bool requestPath(const std::string& path) {
        return this->_offer(__LINE__, [&] { return _requests.offerPath(path); });
    }
    void requestPathFinished() {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isClosedForFurtherRequests()) return;
        _requests.offerPathFinished();
        this->_wakeLocked();
    }
    bool requestModuleFinished(uint8_t module) override {
        return this->_offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }

    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (!this->isClosedForFurtherRequests()) return false;
        if (this->isNoTransportWorkAnyMore()) return true;
        return this->_signalQueue().size() == 0 && _responses.isEmpty() && !_responses.hasBuffered() &&
               _requests.isEmpty();
    }
    void nextMessage(FileResponseMessage** fileResponse, RequestMessage** request, SignalMessage** signal) {
        if (fileResponse == nullptr || request == nullptr)
            throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isSignalImmediately()) {
            this->_nextSignal(signal);
            delete _responses.poll();
            delete _requests.poll();
            this->_cond.notify_all();
            return;
        }
        auto* response = static_cast<FileResponseMessage*>(_responses.poll());
        auto* req = static_cast<RequestMessage*>(_requests.poll());
        if ((response == nullptr || response->isAfterSignal()) && (req == nullptr || req->isAfterSignal()))
            this->_nextSignal(signal);
        if (response != nullptr) *fileResponse = response;
        if (req != nullptr) *request = req;
        if (response != nullptr || req != nullptr) this->_cond.notify_all();
    }
    void completeFileResponse(FileResponseMessage* message) const {
        if (message != nullptr) this->_half();
    }
    void failFileResponse(FileResponseMessage* message) const {
        if (message == nullptr) return;
        this->_half();
        _SEFOLogInfo(this->_clazz, 0, __LINE__, "A file response was failed.");
    }
    void notifyRequest(RequestMessage* message) {
        if (message == nullptr) return;
        Half& half = this->_waitForHalf();
        this->_notifyModuleControl(*message, half);
        half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    }
    void notifyFileRequest(FileRequestMessage* message) {
        if (message == nullptr) throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        Half& half = this->_waitForHalf();
        forEachElement<SingleRequest, MultipleRequest>(
            this->_clazz, message, dynamic_cast<SingleRequest*>(message) != nullptr,
            dynamic_cast<MultipleRequest*>(message) != nullptr, [&](const auto& element) {
                const Request request = _decode(element, abortReasonOf(element), half);
                this->_deliver([&] { half.notifyFileRequest(request); });
            });
    }

protected:
    // The operation sends the paths that did not fit in list.
    VuriRequestingHalfSessionAdapter(const char* clazz, bool noMoreMessageSignal, PathList list)
        : Base(clazz, noMoreMessageSignal), _requests(list) {}

    // One received file request, single or the multiple's current element,
    // with its abort reason.
    virtual Request _decode(const SingleRequest& message, uint16_t abortReason, Half& half) const = 0;
    virtual Request _decode(const MultipleRequest& message, uint16_t abortReason, Half& half) const = 0;

private:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    void _onBind(Half* half) override { _requests.setHalf(half); }
    std::vector<q::VuriMessageQueue*> _queues() override { return {&_responses, &_requests}; }

    q::VuriSimpleFileResponseMessageQueue _responses;
    q::VuriPathRequestMessageQueue _requests;
};

// A requesting side's adapter whose operation reads both forms of a
// received FILE REQUEST with one member template of Derived:
// Request _read(const M& element, uint16_t abortReason, Half& half) const,
// M the single message or the multiple one at its current element.
template <class Request, class Derived>
class VuriReadingHalfSessionAdapter : public VuriRequestingHalfSessionAdapter<Request> {
    using Base = VuriRequestingHalfSessionAdapter<Request>;

protected:
    using Base::Base;

private:
    Request _decode(const typename Base::SingleRequest& message, uint16_t abortReason,
                    typename Base::Half& half) const final {
        return static_cast<const Derived&>(*this)._read(message, abortReason, half);
    }
    Request _decode(const typename Base::MultipleRequest& message, uint16_t abortReason,
                    typename Base::Half& half) const final {
        return static_cast<const Derived&>(*this)._read(message, abortReason, half);
    }
};

}  // namespace _zyr::driver::_session
