#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/statistics/VuriConversionStatistics.h"
#include "engine/operations/statistics/ZyrnEndPointHalvesStatistics.h"
#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationInitiator.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationLoader.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationResponder.h"
#include "engine/operations/remote-transfer/node/ZyrnInitiatorRemoteOperationProperties.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationEventListener.h"
#include "engine/operations/remote-transfer/node/ZyrnRemoteOperationSets.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionOperationHandler.h"

namespace _zyr::node {

// What a remote-initiated transfer counted: its session and the half it
// ran.
using ZyrnEndPointRemoteOperationStatistics =
    ZyrnEndPointHalvesStatistics<_zyr::driver::VuriInitiatorStatistics, _zyr::driver::VuriResponderStatistics>;

struct ZyrnRemoteOperationEndPointTraits {
    using OperationHandler = _zyr::driver::rop::session::VuriRemoteOperationSessionOperationHandler;
    using SessionManager = _zyr::driver::rop::session::VuriRemoteOperationSessionManager;
    using Loader = _zyr::driver::rop::VuriRemoteOperationLoader;
    using Initiator = _zyr::driver::rop::VuriRemoteOperationInitiator;
    using Responder = _zyr::driver::rop::VuriRemoteOperationResponder;
    using InitiatorStatistics = _zyr::driver::VuriInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::VuriResponderStatistics;
    using PointStatistics = ZyrnEndPointRemoteOperationStatistics;
    using EventListener = ZyrnRemoteOperationEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnRemoteOperationListeners;
    using Handlers = ZyrnRemoteOperationHandlers;
    using InitiatorProperties = ZyrnInitiatorRemoteOperationProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = false;

    // The operation has no items of its own: its exit code is its half's.
    static uint16_t reasonOf(const EventListener& events) { return events.getReason(); }
    template <class Statistics>
    static uint64_t completedOf(const Statistics&) {
        return 0;
    }
};

// One remote-initiated transfer: the requesting side asks the peer to run
// the transfer its property set wraps and waits for the peer's end; the
// accepting side runs it. The exit code is the half's: on the requesting
// side the reason the peer's transfer failed with, 0 when it succeeded.
class ZyrnEndPointRemoteOperation
    : public ZyrnFileOperationEndPoint<ZyrnEndPointRemoteOperation, ZyrnRemoteOperationEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointRemoteOperation";

    // With a session of its own: connected, negotiated and the operation
    // validated. Either set may be null; neither is taken over, both must
    // outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointRemoteOperation> build(const ZyrnInitiatorRemoteOperationProperties& properties,
                                                              ZyrnRemoteOperationListeners* listeners,
                                                              ZyrnRemoteOperationHandlers* handlers);

    ZyrnEndPointRemoteOperation(ZyrpSession* session, Intercepter* intercepter,
                                std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                bool acceptingSide, bool inSession, ZyrnRemoteOperationListeners* listeners);

protected:
    const char* _applicationName() const override { return _inSession ? "rop" : "rop_cmd"; }
};

}  // namespace _zyr::node
