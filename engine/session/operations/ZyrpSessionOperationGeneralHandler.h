#pragma once

namespace _zyr::proto::msg {
class ZyrpMessage;
class ZyrpRequestMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::proto {

class ZyrpSessionOperationHandler;

// A session-wide stand-in for operations that are not loaded yet: while no
// operation negotiates, it may make the next REQUEST or RESPONSE of the
// session and name the operation handler that message starts, and it hears
// of received REQUESTs that name an operation the session does not know.
// The session handler owns the one it is given; the exchange value is the
// operation-negotiation stage (always 2).
class ZyrpSessionOperationGeneralHandler {
public:
    ZyrpSessionOperationGeneralHandler() = default;
    ZyrpSessionOperationGeneralHandler(const ZyrpSessionOperationGeneralHandler&) = delete;
    ZyrpSessionOperationGeneralHandler& operator=(const ZyrpSessionOperationGeneralHandler&) = delete;
    virtual ~ZyrpSessionOperationGeneralHandler() = default;

    virtual bool isNextMessageRequired(int exchange) = 0;
    // Fills the REQUEST (requesting side) or RESPONSE (accepting side).
    virtual void onNextMessage(msg::ZyrpMessage* message, int exchange) = 0;
    // The operation the message just made belongs to; the session loads it.
    virtual ZyrpSessionOperationHandler* takeOperationHandler() = 0;
    virtual void onNotify(msg::ZyrpRequestMessage* request, int exchange) = 0;
    virtual void onNotified(msg::ZyrpRequestMessage* request, int exchange) = 0;
};

}  // namespace _zyr::proto
