#include "engine/operations/raw-listing/responder/ZyrdrListRawManager.h"

#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::responder {

ZyrdrListRawManager::ZyrdrListRawManager()
    : VuriFileOperationManager(CLAZZ_, std::make_unique<ZyrdrListRawProperties>()) {}

ZyrdrListRawManager::~ZyrdrListRawManager() = default;

void ZyrdrListRawManager::setup(session::VuriListRawSessionManager& sessionManager,
                                const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                                session::VuriListRawResponderSessionAdapter* adapter) {
    bindAdapter(adapter);
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    _default.setQueryCommand(getProperties().isQueryType());
    _output = sessionManager.getOperationHandler().getOutputListener();
}

void ZyrdrListRawManager::_setupProperties(_session::VuriSessionDriver&, const _zyr::node::ZyrnProperties& properties,
                                           const VuriStringConverter* converter) {
    static_cast<ZyrdrListRawProperties&>(_ownProperties()).setup(_sessionManager, properties, converter);
}

session::VuriListRawSessionManager& ZyrdrListRawManager::sessionManager() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return *_sessionManager;
}

session::VuriListRawResponderSessionAdapter& ZyrdrListRawManager::adapter() const {
    return *static_cast<session::VuriListRawResponderSessionAdapter*>(_checkSessAdapter());
}

}  // namespace _zyr::driver::listraw::responder
