#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/files/VuriDestinationListPaths.h"
#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorListRawProperties;
}

namespace _zyr::driver::listraw::responder {
class ZyrdrListRawOutputListener;
}

namespace _zyr::driver::listraw::session {

// A raw listing as the session sees it. The requesting side writes the
// query-type switch into the option word (inside a terminal session), the
// listing options as the text block and as many paths as fit into the
// opening REQUEST's destination list, and keeps the rest of the paths for
// trailing REQUESTs; the accepting side, which lists its files, reads them
// back. A listing without paths is complete too: it lists the working
// directory. Whichever of the REQUEST and the RESPONSE is recorded second
// decides, once, whether the operation was negotiated.
class VuriListRawSessionOperationHandler : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawSessionOperationHandler";
    using Output = responder::ZyrdrListRawOutputListener;

    // The requesting side; sequence 0 is a session of its own. The output
    // listener is borrowed and may be null (standard output).
    VuriListRawSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                       _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                       const _zyr::node::ZyrnInitiatorListRawProperties& nodeProperties,
                                       Output* output);
    // The accepting side, which reads beneath its document roots.
    VuriListRawSessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                       _zyr::proto::ZyrpSessionHub* sessionHandler, VuriStringConverter* converter,
                                       const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriListRawSessionOperationHandler() override;

    bool isQueryType() const;
    const std::string& getOptions() const { return _options; }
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
    bool _hasValidInput() const override { return true; }
    const char* _noInputMessage() const override { return ""; }

    std::unique_ptr<_zyr::node::ZyrnInitiatorListRawProperties> _nodeProperties;
    std::string _options;
    _zyr::driver::_session::VuriDestinationListPaths _paths;
    Output* _output = nullptr;
};

}  // namespace _zyr::driver::listraw::session
