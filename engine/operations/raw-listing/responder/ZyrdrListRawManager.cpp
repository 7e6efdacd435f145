#include "engine/operations/raw-listing/responder/ZyrdrListRawManager.h"

#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::responder {

using Self = ZyrdrListRawManager;

Self::ZyrdrListRawManager() : VuriFileOperationManager(CLAZZ_) {}

Self::~ZyrdrListRawManager() = default;

void Self::setup(session::VuriListRawSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                 const VuriStringConverter* converter, session::VuriListRawResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _default.setQueryCommand(handler().isQueryType());
    _output = handler().getOutputListener();
}

session::VuriListRawResponderSessionAdapter& Self::adapter() const {
    return *static_cast<session::VuriListRawResponderSessionAdapter*>(_checkSessAdapter());
}

session::VuriListRawSessionOperationHandler& Self::handler() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return _sessionManager->getOperationHandler();
}

}  // namespace _zyr::driver::listraw::responder
