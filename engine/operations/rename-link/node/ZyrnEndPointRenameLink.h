#pragma once
// One rename or link, run as a file operation: the exit code falls back on
// the most telling reason of the side's files.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"
#include "engine/operations/rename-link/VuriRenameLinkLoader.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/session/VuriRenameLinkSessionOperationHandler.h"
#include "engine/operations/rename-link/VuriRenameLinkStatistics.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkInitiator.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkResponder.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLinkStatistics.h"
#include "engine/operations/rename-link/node/ZyrnInitiatorRenameLinkProperties.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkEventListener.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkSets.h"

namespace _zyr::node {

struct ZyrnRenameLinkEndPointTraits {
    using OperationHandler = _zyr::driver::renamelink::session::VuriRenameLinkSessionOperationHandler;
    using SessionManager = _zyr::driver::renamelink::session::VuriRenameLinkSessionManager;
    using Loader = _zyr::driver::renamelink::VuriRenameLinkLoader;
    using Initiator = _zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator;
    using Responder = _zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder;
    using InitiatorStatistics = _zyr::driver::renamelink::VuriRenameLinkInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::renamelink::VuriRenameLinkResponderStatistics;
    using PointStatistics = ZyrnEndPointRenameLinkStatistics;
    using EventListener = ZyrnRenameLinkEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnRenameLinkListeners;
    using Handlers = ZyrnRenameLinkHandlers;
    using InitiatorProperties = ZyrnInitiatorRenameLinkProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = false;

    static uint16_t reasonOf(const EventListener& events) { return events.getReasonFile(); }
    template <class Statistics>
    static uint64_t completedOf(const Statistics& statistics) {
        return statistics.getNumberOfFilesCompleted();
    }
};

class ZyrnEndPointRenameLink : public ZyrnFileOperationEndPoint<ZyrnEndPointRenameLink, ZyrnRenameLinkEndPointTraits> {
public:
    using Kind = _zyr::driver::renamelink::VuriRenameLinkKind;

    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRenameLink";

    // A rename or link with a session of its own: connected, negotiated and
    // the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRenameLink> build(Kind kind, const ZyrnInitiatorRenameLinkProperties& properties,
                                                         ZyrnRenameLinkListeners* listeners,
                                                         ZyrnRenameLinkHandlers* handlers);

    ZyrnEndPointRenameLink(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                           const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                           ZyrnRenameLinkListeners* listeners);

protected:
    const char* _applicationName() const override;
};

}  // namespace _zyr::node
