#pragma once

#include <cstdint>
#include <mutex>

#include "engine/operations/driver/VuriSessionOperationHandler.h"

namespace _zyr::node {

// The accepting terminal's answer to an operation of a type it does not
// host: the peer's REQUEST is read, and the RESPONSE carries the abort body
// with PROTO_ERROR, so that the peer's operation fails at once instead of
// waiting for an answer. Once the RESPONSE has gone (or failed to go) the
// operation counts as negotiated without success; the session then drops
// it and waits for the peer's next operation.
class ZyrnTerminalUnhostedOperation : public _zyr::driver::_session::VuriSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnTerminalUnhostedOperation";

    ZyrnTerminalUnhostedOperation(uint8_t type, uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                  _zyr::proto::ZyrpSessionHub* hub, _zyr::driver::VuriStringConverter* converter,
                                  const ZyrnResponderProperties& responder);

    // Neither crosses to another process: "Internal error." and
    // ZyrInterProcessException.
    void exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;
    void importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* filter) override;

    bool isInitiator() const override { return true; }
    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    bool isNextMessageRequired(int exchange) override;
    void onComplete(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onCompleted(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onFail(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onFailed(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    void onNotify(_zyr::proto::msg::ZyrpMessage*, int) override {}
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;

private:
    void _onAnswered(_zyr::proto::msg::ZyrpMessage* message);

    std::mutex _lock;
    bool _requested = false;
    bool _answerMade = false;
    bool _answered = false;
};

}  // namespace _zyr::node
