#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/halves/VuriHalfSessionAdapter.h"
#include "engine/operations/queues/VuriTextBlocks.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::_session {

// The session adapter of a requesting-side half that receives text from
// the peer (a listing, a working directory): its REQUESTs in a Requests
// queue and the SIGNALs go out; each received text block becomes a text in
// the host encoding for the half.
template <class Half, class Requests>
class VuriTextReceivingSessionAdapter : public VuriHalfSessionAdapter<Half> {
public:
    using Base = VuriHalfSessionAdapter<Half>;
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;
    using typename Base::RequestMessage;
    using typename Base::SignalMessage;

    bool requestModuleFinished(uint8_t module) override {
        return this->_offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }
    void nextMessage(RequestMessage** request, SignalMessage** signal) {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isSignalImmediately()) {
            this->_nextSignal(signal);
            delete _requests.poll();
            this->_wakeLocked();
            return;
        }
        if (request == nullptr) throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        auto* req = static_cast<RequestMessage*>(_requests.poll());
        if (req == nullptr || req->isAfterSignal()) this->_nextSignal(signal);
        if (req != nullptr) *request = req;
        if (req != nullptr || (signal != nullptr && *signal != nullptr)) this->_wakeLocked();
    }

protected:
    VuriTextReceivingSessionAdapter(const char* clazz, bool noMoreMessageSignal) : Base(clazz, noMoreMessageSignal) {}

    std::vector<q::VuriMessageQueue*> _queues() override { return {&_requests}; }

    // Once the half is bound, calls each(half, sequence, text, line break)
    // for every block of the message in order, the text in the host
    // encoding (the sequence in the text's 16 bits). A block of a non-zero
    // length without its bytes is SefoIllegalArgumentException, the blocks
    // before it passed on.
    template <class Each>
    void _eachText(TextBlockMessage* message, Each&& each) {
        if (message == nullptr) return;
        Half& half = this->_waitForHalf();
        VuriTextBlock::forEach(*message, [&](const VuriTextBlock& block) {
            if (block.length != 0 && block.bytes == nullptr)
                throw sefo::_rt::SefoIllegalArgumentException(this->_clazz, __LINE__);
            std::string text =
                block.length == 0 ? std::string() : half.invert(_zyr::proto::ZyrpString(block.length, block.bytes));
            each(half, static_cast<uint16_t>(block.sequence), std::move(text), block.lineBreak);
        });
    }

    Requests _requests;
};

}  // namespace _zyr::driver::_session
