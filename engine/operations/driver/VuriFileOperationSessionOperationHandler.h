#pragma once

#include <cstdint>
#include <mutex>

#include "engine/operations/driver/VuriSessionOperationHandler.h"

namespace _zyr::proto::msg {
class ZyrpRequestMessage;
class ZyrpResponseMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::_session {

// What the session operation handlers of the file operations (rename and
// link, make directory) share: the opening exchange on the operation's
// exchange alone, the REQUEST's operation indicator and option word (inside
// a terminal session), the peer's RESPONSE abort reason, and the decision,
// once, when the second of the REQUEST and the RESPONSE is recorded. It
// cannot cross a privilege-separation boundary. The operation writes and
// reads its own REQUEST and RESPONSE elements.
class VuriFileOperationSessionOperationHandler : public VuriSessionOperationHandler {
public:
    // The requesting side.
    VuriFileOperationSessionOperationHandler(uint16_t sequence, uint8_t type,
                                             _zyr::proto::ZyrpSessionProperties* properties,
                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                             VuriStringConverter* converter,
                                             const _zyr::node::ZyrnInitiatorProperties& initiatorProperties);
    // The accepting side, which writes into the document roots.
    VuriFileOperationSessionOperationHandler(uint16_t sequence, uint8_t type,
                                             _zyr::proto::ZyrpSessionProperties* properties,
                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                             VuriStringConverter* converter,
                                             const _zyr::node::ZyrnResponderProperties& responderProperties);

    // Both throw ZyrInterProcessException.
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

    // True on the accepting side, which owns the items and runs the
    // initiator half.
    bool isInitiator() const override { return _accepting; }

protected:
    // The operation's elements of its opening REQUEST (requesting side),
    // after the operation indicator; and of its RESPONSE (accepting side).
    virtual void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) = 0;
    virtual void _writeResponse(_zyr::proto::msg::ZyrpResponseMessage&) {}
    // The operation's elements of the peer's REQUEST, after its option word.
    virtual void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) = 0;
    // Whether the operation has what it needs once both are recorded, and
    // the console line when it has not.
    virtual bool _hasValidInput() const = 0;
    virtual const char* _noInputMessage() const = 0;

    const bool _accepting;

private:
    static void _checkExchange(int exchange, bool sessionExchangeAllowed);
    void _writeOperationIndicator(_zyr::proto::msg::ZyrpRequestMessage& request) const;
    // Records one of the two opening exchanges; the second decides.
    void _onExchanged(bool request);

    std::mutex _mutex;
    bool _requestDone = false;
    bool _responseDone = false;
    bool _prepared = false;
    bool _requestReceived = false;
};

}  // namespace _zyr::driver::_session
