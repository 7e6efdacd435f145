#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/driver/VuriFileOperationSessionOperationHandler.h"

namespace _zyr::node {
class ZyrnInitiatorChangeWorkingDirectoryProperties;
}

namespace _zyr::driver::cwd {

// Who hears on the requesting side how a change of the working directory
// ended: the directory asked for and 0, or the reason the accepting side
// refused it with.
class VuriChangeWorkingDirectoryOutputListener {
public:
    virtual ~VuriChangeWorkingDirectoryOutputListener() = default;
    virtual void onWorkingDirectoryChanged(const std::string& requested, uint16_t reason) = 0;
};

}  // namespace _zyr::driver::cwd

namespace _zyr::driver::cwd::session {

// The change of a terminal session's working directory (type 8), whose
// whole work is its opening exchange: the requesting side writes the
// operation indicator, the option word (0x1 physical) and the new
// directory as the path body (83, separator '/', in the transfer encoding)
// into its REQUEST; the accepting side reads them, resolves the directory
// (VuriWorkingDirectoryChange) and stores it in the session's properties,
// where every later operation of the session finds it as its current
// directory, before the REQUEST counts as recorded. A directory refused is
// not stored: the RESPONSE carries the reason in its abort body and the
// operation fails on both sides, the session going on with the next one.
// It loads no driver.
class VuriChangeWorkingDirectorySessionOperationHandler
    : public _zyr::driver::_session::VuriFileOperationSessionOperationHandler {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::cwd::session::VuriChangeWorkingDirectorySessionOperationHandler";
    using Output = VuriChangeWorkingDirectoryOutputListener;

    // The requesting side; the output listener is borrowed and may be null.
    VuriChangeWorkingDirectorySessionOperationHandler(
        uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties, _zyr::proto::ZyrpSessionHub* sessionHandler,
        VuriStringConverter* converter, const _zyr::node::ZyrnInitiatorChangeWorkingDirectoryProperties& nodeProperties,
        Output* output);
    // The accepting side.
    VuriChangeWorkingDirectorySessionOperationHandler(uint16_t sequence, _zyr::proto::ZyrpSessionProperties* properties,
                                                      _zyr::proto::ZyrpSessionHub* sessionHandler,
                                                      VuriStringConverter* converter,
                                                      const _zyr::node::ZyrnResponderProperties& responderProperties);
    ~VuriChangeWorkingDirectorySessionOperationHandler() override;

    void onNotified(_zyr::proto::msg::ZyrpMessage* message, int exchange) override;

    bool isPhysical() const;
    // The directory asked for (the peer's on the accepting side).
    const std::string& getNewWorkingDirectory() const { return _newWorkingDirectory; }
    // The reason a change was refused with, 0 when it was not.
    uint16_t getRefusalReason() const { return _getAbortReason(); }
    Output* getOutputListener() const { return _output; }

private:
    void _writeRequest(_zyr::proto::msg::ZyrpRequestMessage& request) override;
    void _readRequest(const _zyr::proto::msg::ZyrpRequestMessage& request) override;
    bool _hasValidInput() const override { return true; }
    const char* _noInputMessage() const override { return ""; }
    void _changeCurrentDirectory();

    std::string _newWorkingDirectory;
    Output* _output = nullptr;
};

}  // namespace _zyr::driver::cwd::session
