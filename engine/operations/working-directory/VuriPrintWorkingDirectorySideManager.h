#pragma once

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryEventListener.h"

namespace _zyr::driver::pwd {

namespace session {
class VuriPrintWorkingDirectorySessionManager;
class VuriPrintWorkingDirectorySessionOperationHandler;
}  // namespace session

// What the managers of both sides of a working-directory printing share
// besides the framework's (the end once both FINs have passed, the end of
// the one module, the aborts): the event listener and the operation's
// switches as the session manager holds them.
class VuriPrintWorkingDirectorySideManager : public VuriFileOperationManager {
public:
    // listenerTag: the tag of the side's default listener.
    VuriPrintWorkingDirectorySideManager(const char* tag, const char* listenerTag)
        : VuriFileOperationManager(tag), _default(listenerTag) {}
    ~VuriPrintWorkingDirectorySideManager() override;

    // Null selects the default, which writes DEBUG lines.
    void setEventListener(VuriPrintWorkingDirectoryEventListener* listener) {
        _listener = listener != nullptr ? listener : &_default;
    }
    // The settings from the session manager, the side's document-root
    // access being read.
    void setupSide(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
                   const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    // SefoIllegalStateException before setupSide.
    session::VuriPrintWorkingDirectorySessionOperationHandler& handler() const;
    bool isLogical() const;
    bool isPhysical() const;

protected:
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }

private:
    VuriPrintWorkingDirectoryDebugEventListener _default;
    VuriPrintWorkingDirectoryEventListener* _listener = &_default;
    session::VuriPrintWorkingDirectorySessionManager* _sessionManager = nullptr;
};

}  // namespace _zyr::driver::pwd
