#pragma once

#include <memory>
#include <mutex>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/session/operations/ZyrpSessionOperationGeneralHandler.h"

namespace _zyr::proto {
class ZyrpSessionHub;
class ZyrpSessionProperties;
}  // namespace _zyr::proto
namespace _zyr::driver {
class VuriStringConverter;
}
namespace _zyr::driver::_session {
class VuriSessionOperationHandler;
}

namespace _zyr::node {

// The accepting terminal session's maker of operations: a REQUEST that
// opens an operation the session does not know yet (its operation indicator
// names the type and a nonzero sequence) gets the accepting handler of that
// type, which reads the REQUEST and then writes the RESPONSE; the session
// loads the handler once the RESPONSE is made. Types: the transfer, the
// rename, the link and the logout; any other type is answered with a
// refusal (ZyrnTerminalUnhostedOperation), which the peer's operation ends
// with. A REQUEST of sequence 0, or one arriving while an operation still
// waits to be answered, is logged and left unanswered.
class ZyrnTerminalOperationAcceptor : public _zyr::proto::ZyrpSessionOperationGeneralHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnTerminalOperationAcceptor";

    // Everything is borrowed; the responder properties are copied.
    ZyrnTerminalOperationAcceptor(_zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* hub,
                                  _zyr::driver::VuriStringConverter* converter,
                                  const ZyrnResponderProperties& responder);
    ~ZyrnTerminalOperationAcceptor() override;

    bool isNextMessageRequired(int exchange) override;
    void onNextMessage(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;
    _zyr::proto::ZyrpSessionOperationHandler* takeOperationHandler() override;
    void onNotify(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) override;
    void onNotified(_zyr::proto::msg::ZyrpRequestMessage* request, int exchange) override;

private:
    _zyr::driver::_session::VuriSessionOperationHandler* _create(uint8_t type, uint16_t sequence) const;

    _zyr::proto::ZyrpSessionProperties* _properties;
    _zyr::proto::ZyrpSessionHub* _hub;
    _zyr::driver::VuriStringConverter* _converter;
    ZyrnResponderProperties _responder;
    std::mutex _lock;
    std::unique_ptr<_zyr::driver::_session::VuriSessionOperationHandler> _pending;
};

}  // namespace _zyr::node
