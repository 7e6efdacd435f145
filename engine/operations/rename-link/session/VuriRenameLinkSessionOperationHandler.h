#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::node {
class ZyrnInitiatorRenameLinkProperties;
}
namespace _zyr::proto::msg {
class ZyrpRequestMessage;
class ZyrpResponseMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::renamelink::responder {
class ZyrdrRenameLinkConfirmationHandler;
class ZyrdrRenameLinkOutputListener;
}  // namespace _zyr::driver::renamelink::responder

namespace _zyr::driver::renamelink::session {

// A rename or link as the session sees it. The requesting side writes the
// destination, as many sources as fit and (inside a terminal session) the
// operation indicator and option word into the opening REQUEST and keeps
// the rest of the sources for the trailing REQUESTs; the accepting side,
// which owns the files, reads them back, checks the destination and puts a
// refusal into its RESPONSE. Whichever of the two exchanges comes second
// decides, once, whether the operation was negotiated. Afterwards the
// handler is where both halves read the operation's parameters.
class VuriRenameLinkSessionOperationHandler : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler";
    using Responder = _zyr::driver::renamelink::responder::ZyrdrRenameLinkConfirmationHandler;
    using Output = _zyr::driver::renamelink::responder::ZyrdrRenameLinkOutputListener;

    // The requesting side; sequence 0 is a session of its own. The
    // confirmation handler and output listener are borrowed and may be null
    // (the defaults ask on the terminal and write to the output log).
    VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind kind, uint16_t sequence,
                                          _zyr::proto::ZyrpSessionProperties* properties,
                                          _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                          const _zyr::node::ZyrnInitiatorRenameLinkProperties& nodeProperties,
                                          Responder* confirmation, Output* output);
    // The accepting side.
    VuriRenameLinkSessionOperationHandler(VuriRenameLinkKind kind, uint16_t sequence,
                                          _zyr::proto::ZyrpSessionProperties* properties,
                                          _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                          const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriRenameLinkSessionOperationHandler() override;

    VuriRenameLinkKind getKind() const { return _kind; }
    bool hasOption(uint32_t bits) const { return _hasOptions(bits); }
    const std::string& getDestination() const { return _destination; }
    uint16_t getNumberOfSources() const { return static_cast<uint16_t>(_sources.size()); }
    const std::string& getSource(uint16_t index) const { return _sources.at(index); }
    bool isSourceSupplyFinished() const { return _sourceSupplyFinished; }
    // Requesting side: the sources that did not fit, in order; the accepting
    // side has none and throws SefoIllegalStateException.
    bool hasNextSupplyingSource() const;
    std::string getNextSuppliyingSource();

    // Requesting side: whether a source is a relative path, and whether its
    // property set lets the operation expand relative symbolic-link targets
    // when the peer cannot keep them relative; the accepting side throws
    // SefoIllegalStateException.
    bool hasRelativeSource() const;
    bool getSymlinkTargetAcceptExpandRelativeToAbsolute() const;
    bool getSymlinkTargetExpandRelativeToAbsolute() const {
        return _hasOptions(VuriRenameLinkOptionBits::EXPAND_RELATIVE_);
    }
    void setSymlinkTargetExpandRelativeToAbsolute(bool on) {
        _setOptions(getSequence(), VuriRenameLinkOptionBits::EXPAND_RELATIVE_, on);
    }

    Responder* getConfirmationHandler() const { return _confirmation; }
    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _writeResponse(_zyr::proto::msg::ZyrpResponseMessage& response) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return _validInput; }
    const char* _noInputMessage() const override;
    uint16_t _validateDestination() const;
    uint16_t _validateRenameDestination(const std::string& destination) const;
    uint16_t _validateLinkDestination(const std::string& destination) const;

    const VuriRenameLinkKind _kind;
    bool _validInput = false;
    std::unique_ptr<_zyr::node::ZyrnInitiatorRenameLinkProperties> _nodeProperties;
    std::string _destination;
    std::vector<std::string> _sources;
    bool _sourceSupplyFinished = false;
    std::string _pendingSource;
    Responder* _confirmation = nullptr;
    Output* _output = nullptr;
};

}  // namespace _zyr::driver::renamelink::session
