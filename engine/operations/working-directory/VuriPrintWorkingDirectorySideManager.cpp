#include "engine/operations/working-directory/VuriPrintWorkingDirectorySideManager.h"

#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::pwd {

VuriPrintWorkingDirectorySideManager::~VuriPrintWorkingDirectorySideManager() = default;

void VuriPrintWorkingDirectorySideManager::setupSide(session::VuriPrintWorkingDirectorySessionManager& sessionManager,
                                                     const _zyr::node::ZyrnProperties& properties,
                                                     const VuriStringConverter* converter) {
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
}

session::VuriPrintWorkingDirectorySessionOperationHandler& VuriPrintWorkingDirectorySideManager::handler() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return _sessionManager->getOperationHandler();
}

bool VuriPrintWorkingDirectorySideManager::isLogical() const {
    return handler().isLogical();
}

bool VuriPrintWorkingDirectorySideManager::isPhysical() const {
    return handler().isPhysical();
}

}  // namespace _zyr::driver::pwd
