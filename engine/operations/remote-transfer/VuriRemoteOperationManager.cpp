#include "engine/operations/remote-transfer/VuriRemoteOperationManager.h"

#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::rop {

void VuriRemoteOperationManager::setup(session::VuriRemoteOperationSessionManager& sessionManager,
                                       const _zyr::node::ZyrnProperties& properties,
                                       const VuriStringConverter* converter, _session::VuriSessionAdapter* adapter) {
    bindAdapter(adapter);
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
}

session::VuriRemoteOperationSessionManager& VuriRemoteOperationManager::sessionManager() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    return *_sessionManager;
}

}  // namespace _zyr::driver::rop
