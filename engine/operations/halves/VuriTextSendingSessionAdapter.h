#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/operations/halves/VuriHalfSessionAdapter.h"
#include "engine/operations/queues/VuriTextBlocks.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// The session adapter of an accepting-side half that sends text to the
// peer (a listing, a working directory): the texts in multiple TEXT BLOCKs
// of a Texts queue (a q::VuriTextBlockMessageQueue with offer of the
// operation's Text), the side's REQUESTs in a Requests queue, and the
// SIGNALs. No REQUEST leaves while a TEXT BLOCK is still queued or being
// filled, so the peer has every text before it hears of a module's end or
// an exit code. A worker that finds the text queue full waits on the
// adapter's condition, which every take by the session notifies.
template <class Half, class Texts, class Requests>
class VuriTextSendingSessionAdapter : public VuriHalfSessionAdapter<Half> {
public:
    using Base = VuriHalfSessionAdapter<Half>;
    using Text = typename Texts::Text;
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;
    using typename Base::RequestMessage;
    using typename Base::SignalMessage;

    // True when queued or when the adapter is closed (nothing queued);
    // false when the text queue is full. The caller keeps its text.
    bool requestText(const Text& text) {
        return this->_offer(__LINE__, [&] { return _texts.offer(text); });
    }
    // One wait of at most the given time (16 ms for 0) while the text queue
    // is full.
    void waitForRequestText(uint32_t microseconds) {
        std::unique_lock<std::mutex> lock(this->_lock);
        if (!_texts.isFull()) return;
        this->_cond.wait_for(lock, std::chrono::microseconds(microseconds == 0 ? DEFAULT_WAIT_USEC_ : microseconds));
    }
    void flushTextBlockRequests() {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isClosedForFurtherRequests()) return;
        _texts.flushBuffered();
        this->_wakeLocked();
    }
    // The text being filled is queued; with wait, returns once the session
    // has taken every TEXT BLOCK, the transport is gone or the adapter is
    // closed.
    void shutdownTextBlocks(bool wait) {
        std::unique_lock<std::mutex> lock(this->_lock);
        if (this->isClosedForFurtherRequests()) return;
        _texts.noFurtherOffer();
        this->_wakeLocked();
        if (!wait) return;
        // Every take by the session and the transport's end notify the
        // condition; the bound only guards against a change nobody told of.
        while (!_texts.isEmpty() && !this->isNoTransportWorkAnyMore() && !this->isClosedForFurtherRequests())
            this->_cond.wait_for(lock, std::chrono::microseconds(DEFAULT_WAIT_USEC_));
    }
    bool requestModuleFinished(uint8_t module) override {
        return this->_offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }

    void nextMessage(TextBlockMessage** textBlock, RequestMessage** request, SignalMessage** signal) {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isSignalImmediately()) {
            this->_nextSignal(signal);
            delete _texts.poll();
            delete _requests.poll();
            this->_wakeLocked();
            return;
        }
        if (request == nullptr) throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        // Without a slot for a TEXT BLOCK (a stage in front of a transport
        // that drains slowly takes no content for a moment) the blocks wait,
        // and the REQUEST that follows them with them. Refused, the stage
        // failed and the session ended: a print of the working directory
        // beside a download the client reads at its limit lost the session.
        auto* text = textBlock != nullptr ? static_cast<TextBlockMessage*>(_texts.poll()) : nullptr;
        RequestMessage* req = nullptr;
        if (text == nullptr && _texts.isEmpty() && !_texts.hasBuffered())
            req = static_cast<RequestMessage*>(_requests.poll());
        if ((text == nullptr || text->isAfterSignal()) && (req == nullptr || req->isAfterSignal()))
            this->_nextSignal(signal);
        if (text != nullptr) *textBlock = text;
        if (req != nullptr) *request = req;
        if (text != nullptr || req != nullptr || (signal != nullptr && *signal != nullptr)) this->_wakeLocked();
    }
    void completeTextBlock(TextBlockMessage* message) { _eachBlock(message, true); }
    void failTextBlock(TextBlockMessage* message) { _eachBlock(message, false); }

protected:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    VuriTextSendingSessionAdapter(const char* clazz, bool noMoreMessageSignal) : Base(clazz, noMoreMessageSignal) {}

    // The half hears of one block that left (sent) or could not leave.
    virtual void _onTextBlock(Half& half, bool sent, const VuriTextBlock& block) = 0;

    void _onBind(Half* half) override { _texts.setInitiator(half); }
    std::vector<q::VuriMessageQueue*> _queues() override { return {&_texts, &_requests}; }

    Texts _texts;
    Requests _requests;

private:
    void _eachBlock(TextBlockMessage* message, bool sent) {
        if (message == nullptr) return;
        Half& half = this->_half();
        VuriTextBlock::forEach(*message, [&](const VuriTextBlock& block) { _onTextBlock(half, sent, block); });
    }
};

}  // namespace _zyr::driver::_session
