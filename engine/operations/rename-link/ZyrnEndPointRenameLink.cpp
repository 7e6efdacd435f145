#include "engine/operations/rename-link/ZyrnEndPointRenameLink.h"

namespace _zyr::node {

using Self = ZyrnEndPointRenameLink;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::driver::renamelink::VuriRenameLinkWire;

std::unique_ptr<ZyrnRenameLinkEventListener> ZyrnRenameLinkOperation::eventListener(const OperationHandler* handler,
                                                                                    bool owningSide) {
    const VuriRenameLinkKind kind = handler != nullptr ? handler->getKind() : VuriRenameLinkKind::RENAME;
    return std::make_unique<ZyrnRenameLinkEventListener>(kind, owningSide, nullptr, false);
}

const char* ZyrnRenameLinkOperation::applicationName(const OperationHandler* handler, bool inSession) {
    const bool rename = handler == nullptr || handler->getKind() == VuriRenameLinkKind::RENAME;
    return rename ? (inSession ? "rename" : "zmv") : (inSession ? "link" : "zln");
}

std::unique_ptr<Self> Self::build(Kind kind, const ZyrnInitiatorRenameLinkProperties& properties,
                                  ZyrnRenameLinkListeners* listeners, ZyrnRenameLinkHandlers* handlers) {
    return _connect(
        VuriRenameLinkWire::typeOf(kind), properties, listeners, handlers,
        [&](_zyr::proto::ZyrpSessionProperties* sessionProperties, const ZyrnInitiatorRenameLinkProperties& options) {
            return std::make_unique<OperationHandler>(
                kind, 0, sessionProperties, nullptr, nullptr, options,
                handlers != nullptr ? handlers->getResponderConfirmationEventHandler() : nullptr,
                listeners != nullptr ? listeners->getResponderOutputListener() : nullptr);
        });
}

}  // namespace _zyr::node
