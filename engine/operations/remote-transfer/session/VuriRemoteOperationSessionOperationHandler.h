#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"
#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"

namespace _zyr::node {
class ZyrnInitiatorRemoteOperationProperties;
class ZyrnInitiatorTransferProperties;
}  // namespace _zyr::node

namespace _zyr::driver::rop::session {

// A remote-initiated transfer as the session sees it. The requesting side
// writes the transfer it wants the peer to run into the opening REQUEST:
// the destination, the sources, the three modes, the option flag word and
// an extra-options element of the operation's type. The accepting side
// rebuilds a transfer option set from that REQUEST over its own common
// settings and checks it before it answers: it runs only within the
// session's document roots, as the authenticated user, and never follows a
// link out of a root. A refusal travels as the RESPONSE's abort reason.
// Whichever of the REQUEST and the RESPONSE is recorded second decides,
// once, whether the operation was negotiated.
class VuriRemoteOperationSessionOperationHandler
    : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler";

    // The requesting side; sequence 0 is a session of its own. The wrapped
    // transfer set is copied; none, or a set that is not a transfer's,
    // throws SefoIllegalArgumentException.
    VuriRemoteOperationSessionOperationHandler(
        uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorRemoteOperationProperties& nodeProperties);
    // The accepting side.
    VuriRemoteOperationSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                               _zyr::proto::ZyrpSessionHub* sessionHandler,
                                               VuriStringConverter* converter,
                                               const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriRemoteOperationSessionOperationHandler() override;

    // The requesting side runs the initiator half, which waits for the
    // peer's end; the accepting side the responder half, which runs the
    // transfer.
    bool isInitiator() const override { return !_accepting; }
    // A REQUEST that the peer sends towards the requesting side asks it to
    // run a transfer it never offered: ZyrpException with NOT_PERMITTED.
    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;

    // The transfer's option set: the copy the requesting side sends, or the
    // one the accepting side rebuilt (null before the REQUEST was read).
    // The handler keeps it.
    const _zyr::node::ZyrnInitiatorTransferProperties* getInitiatorProperties() const { return _transfer.get(); }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return _transfer != nullptr; }
    const char* _noInputMessage() const override { return "No transfer was described to run."; }

    std::string _invert(uint16_t length, const uint8_t* bytes) const;
    // The accepting side's checks of the rebuilt transfer and its paths: 0,
    // or the reason it is refused with. Every path is made absolute on the
    // way, so that the copy does not depend on this process's directory.
    uint16_t _confine(const _zyr::node::ZyrnInitiatorTransferProperties& transfer, std::string& destination,
                      std::vector<std::string>& sources) const;
    // The kinds of access path needs, each granted by the roots: 0, or the
    // reason; tooLong for a name no file can have.
    uint16_t _confinePath(std::string& path, const std::vector<uint32_t>& access, uint16_t tooLong) const;

    std::unique_ptr<_zyr::node::ZyrnInitiatorTransferProperties> _transfer;
    _zyr::node::ZyrnResponderProperties _responder;
};

}  // namespace _zyr::driver::rop::session
