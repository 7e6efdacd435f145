/*
 * Ties the listing's settings, output and adapter to one session. The constructor creates the
 * settings object and the path queue, so paths have a place before setup runs; setup then fills
 * the settings and builds the output from them. The casts to the listing's own types rest on what
 * the constructor and setup put in.
 */
#include "engine/operations/raw-listing/initiator/ZyrdiListRawManager.h"

#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"

namespace _zyr::driver::listraw::initiator {

ZyrdiListRawManager::ZyrdiListRawManager()
    : VuriFileOperationManager(CLAZZ_, std::make_unique<ZyrdiListRawProperties>()), _paths(signal(), CLAZZ_) {}

ZyrdiListRawManager::~ZyrdiListRawManager() = default;

void ZyrdiListRawManager::setup(session::VuriListRawSessionManager& sessionManager,
                                const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter,
                                session::VuriListRawInitiatorSessionAdapter* adapter) {
    bindAdapter(adapter);
    // Set before the settings are, because _setupProperties reads it.
    _sessionManager = &sessionManager;
    _setupSettings(sessionManager, properties, converter, VuriDocumentRoot::DOC_ACC_READ_);
    const ZyrdiListRawProperties& listing = getProperties();
    _output = std::make_unique<ZyrdiListRawOutput>();
    // While further paths may still come their number is unknown, and UINT32_MAX stands for that.
    _output->setupFor(sessionManager, listing.isPathSupplyFinished() ? listing.getNumberOfPaths() : UINT32_MAX,
                      listing.getOutputLogHandler(), sessionManager.getOperationHandler());
    _output->parametersDetermined(listing.isQueryType(), listing.getOptions());
}

void ZyrdiListRawManager::_setupProperties(_session::VuriSessionDriver&, const _zyr::node::ZyrnProperties& properties,
                                           const VuriStringConverter* converter) {
    // Uses _sessionManager rather than the driver it is handed, as these settings need the
    // listing's own session manager type.
    static_cast<ZyrdiListRawProperties&>(_ownProperties()).setup(_sessionManager, properties, converter);
}

session::VuriListRawInitiatorSessionAdapter& ZyrdiListRawManager::adapter() const {
    return *static_cast<session::VuriListRawInitiatorSessionAdapter*>(_checkSessAdapter());
}

}  // namespace _zyr::driver::listraw::initiator
