#pragma once
// One remove, run as a file operation: the exit code falls back on the
// most telling reason of the side's entries.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/remove/VuriRemoveLoader.h"
#include "engine/operations/remove/VuriRemoveStatistics.h"
#include "engine/operations/remove/initiator/ZyrdrInitiator.h"
#include "engine/operations/remove/node/ZyrnEndPointRemoveStatistics.h"
#include "engine/operations/remove/node/ZyrnInitiatorRemoveProperties.h"
#include "engine/operations/remove/node/ZyrnRemoveEventListener.h"
#include "engine/operations/remove/node/ZyrnRemoveSets.h"
#include "engine/operations/remove/responder/ZyrdrResponder.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"
#include "engine/operations/remove/session/VuriRemoveSessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnRemoveEndPointTraits {
    using OperationHandler = _zyr::driver::remove::session::VuriRemoveSessionOperationHandler;
    using SessionManager = _zyr::driver::remove::session::VuriRemoveSessionManager;
    using Loader = _zyr::driver::remove::VuriRemoveLoader;
    using Initiator = _zyr::driver::remove::initiator::ZyrdrInitiator;
    using Responder = _zyr::driver::remove::responder::ZyrdrResponder;
    using InitiatorStatistics = _zyr::driver::remove::VuriRemoveInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::remove::VuriRemoveResponderStatistics;
    using PointStatistics = ZyrnEndPointRemoveStatistics;
    using EventListener = ZyrnRemoveEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnRemoveListeners;
    using Handlers = ZyrnRemoveHandlers;
    using InitiatorProperties = ZyrnInitiatorRemoveProperties;

    static constexpr bool COUNTS_DIRECTORIES_ = false;
    static uint16_t reasonOf(const EventListener& events) { return events.getReasonFile(); }
    template <class Statistics>
    static uint64_t completedOf(const Statistics& statistics) {
        return statistics.getNumberOfFilesCompleted();
    }
};

class ZyrnEndPointRemove : public ZyrnFileOperationEndPoint<ZyrnEndPointRemove, ZyrnRemoveEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRemove";

    // A remove with a session of its own: connected, negotiated and the
    // operation validated. Either set may be null; neither is taken over,
    // both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRemove> build(const ZyrnInitiatorRemoveProperties& properties,
                                                     ZyrnRemoveListeners* listeners, ZyrnRemoveHandlers* handlers);

    ZyrnEndPointRemove(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                       const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                       ZyrnRemoveListeners* listeners);

private:
    const char* _applicationName() const override { return _inSession ? "remove" : "zrm"; }
};

}  // namespace _zyr::node
