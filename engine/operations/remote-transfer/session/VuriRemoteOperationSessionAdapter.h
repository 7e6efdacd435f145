#pragma once

#include <mutex>
#include <vector>

#include "engine/operations/halves/VuriHalfSessionAdapter.h"
#include "engine/operations/queues/VuriRequestMessageQueue.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationHalves.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::rop::session {

// Between a half of a remote-initiated transfer and the session: the half's
// module-finished REQUESTs and SIGNALs go out, received REQUESTs (their
// module-finished notices and FIN) and SIGNALs become calls on the half.
// Half is the side's callback interface.
template <class Half>
class VuriRemoteOperationSessionAdapter : public _zyr::driver::_session::VuriHalfSessionAdapter<Half> {
    using Base = _zyr::driver::_session::VuriHalfSessionAdapter<Half>;

public:
    using RequestMessage = typename Base::RequestMessage;
    using SignalMessage = typename Base::SignalMessage;

    VuriRemoteOperationSessionAdapter(const char* clazz, bool noMoreMessageSignal) : Base(clazz, noMoreMessageSignal) {}

    bool requestModuleFinished(uint8_t module) override {
        return this->_offer(__LINE__, [&] { return _requests.offerModuleFin(module); });
    }
    bool isNotAnyMoreRequestesPerformed() const override {
        std::lock_guard<std::mutex> guard(this->_lock);
        if (!this->isClosedForFurtherRequests()) return false;
        if (this->isNoTransportWorkAnyMore()) return true;
        return this->_signalQueue().size() == 0 && _requests.isEmpty();
    }
    // With the signal-immediately flag each call lets a SIGNAL out and drops
    // one REQUEST; otherwise a REQUEST goes first, and a SIGNAL with it when
    // there is none or it goes after a signal.
    void nextMessage(RequestMessage** request, SignalMessage** signal) {
        if (request == nullptr) throw sefo::_rt::SefoNullPointerException(this->_clazz, __LINE__);
        std::lock_guard<std::mutex> guard(this->_lock);
        if (this->isSignalImmediately()) {
            this->_nextSignal(signal);
            delete _requests.poll();
            this->_cond.notify_all();
            return;
        }
        auto* next = static_cast<RequestMessage*>(_requests.poll());
        SignalMessage* taken = nullptr;
        if (signal != nullptr && (next == nullptr || next->isAfterSignal())) this->_nextSignal(&taken);
        if (taken != nullptr) *signal = taken;
        if (next != nullptr) *request = next;
        // Only a message taken frees room a waiting offer looks for.
        if (next != nullptr || taken != nullptr) this->_cond.notify_all();
    }
    void notifyRequest(RequestMessage* message) {
        if (message == nullptr) return;
        Half& half = this->_waitForHalf();
        this->_notifyModuleControl(*message, half);
        half.notifyRequest(message->hasFlags(RequestMessage::FLAGS_FIN_));
    }

private:
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_requests}; }

    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
};

class VuriRemoteOperationInitiatorSessionAdapter
    : public VuriRemoteOperationSessionAdapter<VuriRemoteOperationInitiatorCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::session::VuriRemoteOperationInitiatorSessionAdapter";
    explicit VuriRemoteOperationInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriRemoteOperationSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
};

class VuriRemoteOperationResponderSessionAdapter
    : public VuriRemoteOperationSessionAdapter<VuriRemoteOperationResponderCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::session::VuriRemoteOperationResponderSessionAdapter";
    explicit VuriRemoteOperationResponderSessionAdapter(bool noMoreMessageSignal)
        : VuriRemoteOperationSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
};

}  // namespace _zyr::driver::rop::session
