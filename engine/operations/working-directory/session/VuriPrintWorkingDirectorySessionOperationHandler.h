#pragma once

#include <cstdint>

#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorPrintWorkingDirectoryProperties;
}

namespace _zyr::driver::pwd::responder {
class ZyrdrPrintWorkingDirectoryOutputListener;
}

namespace _zyr::driver::pwd::session {

// A working-directory printing (type 7) as the session sees it: inside a
// terminal session the requesting side writes the operation indicator and
// the option word (0x1 physical, 0x2 logical) into the opening REQUEST and
// the accepting side reads the word back; with a session of its own the
// switches live in the session properties' options. The REQUEST carries
// nothing else and touches no file. Whichever of the REQUEST and its
// RESPONSE is recorded second decides, once: a RESPONSE with an abort
// reason (an accepting side that does not host the operation) fails it.
class VuriPrintWorkingDirectorySessionOperationHandler
    : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler";
    using Output = _zyr::driver::pwd::responder::ZyrdrPrintWorkingDirectoryOutputListener;

    // The requesting side; sequence 0 is a session of its own. The output
    // listener is borrowed and may be null (the default output).
    VuriPrintWorkingDirectorySessionOperationHandler(
        uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorPrintWorkingDirectoryProperties& nodeProperties,
        Output* output);
    // The accepting side.
    VuriPrintWorkingDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                                     _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                     VuriStringConverter* converter,
                                                     const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriPrintWorkingDirectorySessionOperationHandler() override;

    bool isPhysical() const;
    bool isLogical() const;
    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage&) override {}
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage&) override {}
    bool _hasValidInput() const override { return true; }
    const char* _noInputMessage() const override { return ""; }

    Output* _output = nullptr;
};

}  // namespace _zyr::driver::pwd::session
