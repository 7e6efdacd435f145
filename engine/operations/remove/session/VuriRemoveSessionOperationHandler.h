#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"
#include "engine/operations/remove/VuriRemoveWire.h"

namespace _zyr::node {
class ZyrnInitiatorRemoveProperties;
}
namespace _zyr::proto::msg {
class ZyrpRequestMessage;
}

namespace _zyr::driver::remove::interaction {
class ZyrdrRemoveConfirmationEventHandler;
}
namespace _zyr::driver::remove::responder {
class ZyrdrRemoveOutputListener;
}

namespace _zyr::driver::remove::session {

// A remove as the session sees it. The requesting side writes the switches
// (inside a terminal session with the operation indicator and option word)
// and as many target paths as fit into the opening REQUEST: one path as the
// destination, two or more in the destination list, the rest kept for the
// trailing REQUESTs. The accepting side, which owns the files, reads them
// back; no path is checked here, the owning half checks each against the
// document roots.
class VuriRemoveSessionOperationHandler : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::session::VuriRemoveSessionOperationHandler";
    using Confirmation = interaction::ZyrdrRemoveConfirmationEventHandler;
    using Output = responder::ZyrdrRemoveOutputListener;

    // The requesting side; sequence 0 is a session of its own. The
    // confirmation handler and output listener are borrowed and may be null
    // (the defaults ask on the terminal and write to the output log).
    VuriRemoveSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                      _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                      const _zyr::node::ZyrnInitiatorRemoveProperties& nodeProperties,
                                      Confirmation* confirmation, Output* output);
    // The accepting side, which deletes beneath the document roots.
    VuriRemoveSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                      _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                      const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriRemoveSessionOperationHandler() override;

    bool hasOption(uint32_t bits) const { return _hasOptions(bits); }
    // The requesting side's count of paths in its property set.
    uint64_t getNumberOfGivenPaths() const;
    // The paths the opening REQUEST carried in its destination list (the
    // requesting side) or carried at all (the accepting side).
    uint16_t getNumberOfPaths() const { return static_cast<uint16_t>(_paths.size()); }
    const std::string& getPath(uint16_t index) const { return _paths.at(index); }
    bool isPathSupplyFinished() const { return _pathSupplyFinished; }
    // Requesting side: the paths that did not fit, in order; the accepting
    // side has none and throws SefoIllegalStateException.
    bool hasNextSupplyingPath() const;
    std::string getNextSuppliyingPath();

    Confirmation* getConfirmationHandler() const { return _confirmation; }
    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return _hasInput; }
    const char* _noInputMessage() const override { return "No available input was set for remove."; }

    bool _hasInput = false;
    std::unique_ptr<_zyr::node::ZyrnInitiatorRemoveProperties> _nodeProperties;
    std::vector<std::string> _paths;
    bool _pathSupplyFinished = false;
    std::string _pendingPath;
    Confirmation* _confirmation = nullptr;
    Output* _output = nullptr;
};

}  // namespace _zyr::driver::remove::session
