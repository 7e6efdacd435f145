#pragma once

#include <cstdint>
#include <mutex>

#include "engine/operations/driver/VuriSessionOperationHandler.h"

namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpRequestMessage;
class ZyrpResponseMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::_session {

// An operation without a driver whose whole work is its opening exchange:
// the requesting side fills and sends one REQUEST and records the RESPONSE
// to it, the accepting side records the REQUEST and answers it with one
// RESPONSE. Once both are recorded the operation is negotiated and
// established; the side that answered first runs _onExchanged. The login
// (without an operation sequence) and the logout (with one) are built on it.
//
// A message of the wrong kind for the side, or an exchange kind a callback
// does not take, is ZyrpException with reason 0; a second REQUEST or
// RESPONSE SefoIllegalStateException. Each exception names the derived
// class. The REQUEST and RESPONSE are recorded, not retained: they are only
// compared with null.
class VuriSessionLevelOperationHandler : public VuriSessionOperationHandler {
public:
    static constexpr int EXCHANGE_OPERATION_ = 2;

    VuriSessionLevelOperationHandler(const char* clazz, uint16_t sequence, uint8_t type,
                                     _zyr::proto::ZyrpSessionProperties* properties,
                                     _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                     const _zyr::node::ZyrnInitiatorProperties& initiatorProperties);
    VuriSessionLevelOperationHandler(const char* clazz, uint16_t sequence, uint8_t type,
                                     _zyr::proto::ZyrpSessionProperties* properties,
                                     _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                     const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriSessionLevelOperationHandler() override;

    // Neither crosses to another process: "Internal error." and
    // ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    bool isNextMessageRequired(int exchange) override;
    void onComplete(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onCompleted(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onFail(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onFailed(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onNotify(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    // True on the accepting side, which answers.
    bool isInitiator() const override { return _acceptingSide; }
    bool isAcceptingSide() const { return _acceptingSide; }

protected:
    // Runs once on the accepting side when its RESPONSE has gone out and
    // the REQUEST is recorded, before the operation counts as negotiated.
    virtual void _onExchanged() {}

private:
    void _onNextRequest(_zyr::proto::msg::ZyrpRequestMessage* request);
    void _requestOnNotified(_zyr::proto::msg::ZyrpRequestMessage* request);
    void _responseOnNotified(_zyr::proto::msg::ZyrpResponseMessage* response);
    void _onRequestCompleted(_zyr::proto::msg::ZyrpRequestMessage* request);
    void _onResponseCompleted(_zyr::proto::msg::ZyrpResponseMessage* response);
    // Under the lock: negotiated once both messages are there.
    void _negotiateWhenBothRecorded(bool answered);
    void _checkExchange(int exchange, int line) const;

    const char* _clazz;
    std::mutex _messageLock;
    bool _acceptingSide;
    const _zyr::proto::msg::ZyrpRequestMessage* _request = nullptr;
    const _zyr::proto::msg::ZyrpResponseMessage* _response = nullptr;
    const _zyr::proto::msg::ZyrpMessage* _nextMessage = nullptr;
};

}  // namespace _zyr::driver::_session
