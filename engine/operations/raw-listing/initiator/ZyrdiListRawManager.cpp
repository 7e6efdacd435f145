#include "engine/operations/raw-listing/initiator/ZyrdiListRawManager.h"

#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::listraw::initiator {

using Self = ZyrdiListRawManager;

Self::ZyrdiListRawManager() : VuriFileOperationManager(CLAZZ_), _paths(signal(), CLAZZ_) {}

Self::~ZyrdiListRawManager() = default;

void Self::setup(session::VuriListRawSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                 const VuriStringConverter* converter, session::VuriListRawInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    auto& h = handler();
    _output = std::make_unique<ZyrdiListRawOutput>();
    _output->setupFor(sessionManager, h.isPathSupplyFinished() ? h.getNumberOfPaths() : UINT32_MAX,
                      this->properties().getOutputLogHandler(), h);
    _output->parametersDetermined(h.isQueryType(), h.getOptions());
}

session::VuriListRawInitiatorSessionAdapter& Self::adapter() const {
    return *static_cast<session::VuriListRawInitiatorSessionAdapter*>(_checkSessAdapter());
}

session::VuriListRawSessionOperationHandler& Self::handler() const {
    if (_sessionManager == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ_, __LINE__);
    return _sessionManager->getOperationHandler();
}

bool Self::isQueryCommand() const {
    return handler().isQueryType();
}

const std::string& Self::getOptions() const {
    return handler().getOptions();
}

}  // namespace _zyr::driver::listraw::initiator
