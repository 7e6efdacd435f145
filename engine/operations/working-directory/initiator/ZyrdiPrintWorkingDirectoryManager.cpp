#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryManager.h"

#include <string>

#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"

namespace _zyr::driver::pwd::initiator {

namespace {
constexpr uint32_t SEQUENCE_MAXIMUM = 0xFFFF;
}

ZyrdiPrintWorkingDirectoryManager::ZyrdiPrintWorkingDirectoryManager()
    : VuriPrintWorkingDirectorySideManager(CLAZZ_, LISTENER_CLAZZ_) {}

ZyrdiPrintWorkingDirectoryManager::~ZyrdiPrintWorkingDirectoryManager() = default;

void ZyrdiPrintWorkingDirectoryManager::setup(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
                                              const _zyr::node::ZyrnProperties& properties,
                                              const VuriStringConverter* converter,
                                              session::VuriPrintWorkingDirectoryInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    setupSide(sessionManager, properties, converter);
    std::string peer;
    std::string local;
    std::string proto;
    std::string user;
    sessionManager.queryTransportEndPointDescription(proto, local, peer);
    sessionManager.queryLoginUsernameDescription(user);
    auto& h = handler();
    _output.setup(0, this->properties().getOutputLogHandler(), h.getCallbackScriptParameterOutputLogHandler(),
                  h.getCallbackScriptOutputOutputLogHandler(), peer, user);
    _output.onParametersDetermined(isLogical(), isPhysical());
}

session::VuriPrintWorkingDirectoryInitiatorSessionAdapter& ZyrdiPrintWorkingDirectoryManager::adapter() const {
    return *static_cast<session::VuriPrintWorkingDirectoryInitiatorSessionAdapter*>(_checkSessAdapter());
}

uint32_t ZyrdiPrintWorkingDirectoryManager::nextSequence() {
    uint32_t current = _sequence.load();
    uint32_t next = 0;
    do {
        next = current >= SEQUENCE_MAXIMUM ? 1 : current + 1;
    } while (!_sequence.compare_exchange_weak(current, next));
    return next;
}

}  // namespace _zyr::driver::pwd::initiator
