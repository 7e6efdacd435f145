#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/operations/files/VuriDestinationListPaths.h"
#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorMakeDirectoryProperties;
class ZyrnMakeDirectoryListeners;
}  // namespace _zyr::node

namespace _zyr::driver::mkd::interaction {
class ZyrdrMakeDirectoryOutputListener;
}

namespace _zyr::driver::mkd::session {

// A make-directory as the session sees it. The requesting side writes as
// many paths as fit into the opening REQUEST's destination list, the
// parents switch into the option word (inside a terminal session) and
// keeps the rest of the paths for the trailing REQUESTs; the accepting
// side, which owns the directories, reads them back. Whichever of the
// REQUEST and the RESPONSE is recorded second decides, once, whether the
// operation was negotiated. Afterwards both halves read the operation's
// parameters here.
class VuriMakeDirectorySessionOperationHandler
    : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler";
    using Output = _zyr::driver::mkd::interaction::ZyrdrMakeDirectoryOutputListener;

    // The requesting side; sequence 0 is a session of its own. The output
    // listener is borrowed and may be null (the output log).
    VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                             VuriStringConverter* converter,
                                             const _zyr::node::ZyrnInitiatorMakeDirectoryProperties& nodeProperties,
                                             Output* output);
    // The accepting side.
    VuriMakeDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                             _zyr::proto::ZyrpSessionHub* sessionHandler,
                                             VuriStringConverter* converter,
                                             const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriMakeDirectorySessionOperationHandler() override;

    bool isParents() const;
    uint16_t getNumberOfPaths() const { return _paths.size(); }
    const std::string& getPath(uint16_t index) const { return _paths.at(index); }
    bool isPathSupplyFinished() const { return _paths.isSupplyFinished(); }
    // Requesting side: the paths that did not fit, in order; the accepting
    // side has none and throws SefoIllegalStateException.
    bool hasNextSupplyingPath() const;
    std::string getNextSuppliyingPath();

    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return _paths.hasInput(); }
    const char* _noInputMessage() const override { return "No available input was set for making directories."; }

    std::unique_ptr<_zyr::node::ZyrnInitiatorMakeDirectoryProperties> _nodeProperties;
    _zyr::driver::_session::VuriDestinationListPaths _paths;
    Output* _output = nullptr;
};

}  // namespace _zyr::driver::mkd::session
