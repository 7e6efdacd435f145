#pragma once
// One raw listing, run as a file operation: on the requesting side its
// exit code is the half's error, else the exit code of the accepting
// side's ls.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/raw-listing/VuriListRawInitiator.h"
#include "engine/operations/raw-listing/VuriListRawLoader.h"
#include "engine/operations/raw-listing/VuriListRawResponder.h"
#include "engine/operations/raw-listing/VuriListRawStatistics.h"
#include "engine/operations/raw-listing/node/ZyrnEndPointListRawStatistics.h"
#include "engine/operations/raw-listing/node/ZyrnInitiatorListRawProperties.h"
#include "engine/operations/raw-listing/node/ZyrnListRawEventListener.h"
#include "engine/operations/raw-listing/node/ZyrnListRawSets.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnListRawEndPointTraits {
    using OperationHandler = _zyr::driver::listraw::session::VuriListRawSessionOperationHandler;
    using SessionManager = _zyr::driver::listraw::session::VuriListRawSessionManager;
    using Loader = _zyr::driver::listraw::VuriListRawLoader;
    using Initiator = _zyr::driver::listraw::VuriListRawInitiator;
    using Responder = _zyr::driver::listraw::VuriListRawResponder;
    using InitiatorStatistics = _zyr::driver::listraw::VuriListRawInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::listraw::VuriListRawResponderStatistics;
    using PointStatistics = ZyrnEndPointListRawStatistics;
    using InitiatorEventListener = ZyrnListRawInitiatorEventListener;
    using ResponderEventListener = ZyrnListRawResponderEventListener;
    using Listeners = ZyrnListRawListeners;
    using Handlers = ZyrnListRawHandlers;
    using InitiatorProperties = ZyrnInitiatorListRawProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = false;

    template <class Events>
    static uint16_t reasonOf(const Events& events) {
        return events.getReason();
    }
    template <class Statistics>
    static uint64_t completedOf(const Statistics&) {
        return 0;
    }
};

class ZyrnEndPointListRaw : public ZyrnFileOperationEndPoint<ZyrnEndPointListRaw, ZyrnListRawEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointListRaw";

    // A listing with a session of its own: connected, negotiated and the
    // operation validated. Either set may be null; neither is taken over,
    // both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointListRaw> build(const ZyrnInitiatorListRawProperties& properties,
                                                      ZyrnListRawListeners* listeners, ZyrnListRawHandlers* handlers);

    ZyrnEndPointListRaw(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                        const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                        ZyrnListRawListeners* listeners);

protected:
    const char* _applicationName() const override { return _inSession ? "listraw" : "zyr-ls"; }
};

// Where a raw listing with a session of its own enters.
class ZyrnListRawFactory {
public:
    ZyrnListRawFactory() = delete;

    static std::unique_ptr<ZyrnEndPointListRaw> build(const ZyrnInitiatorListRawProperties& properties,
                                                      ZyrnListRawListeners* listeners, ZyrnListRawHandlers* handlers) {
        return ZyrnEndPointListRaw::build(properties, listeners, handlers);
    }
};

}  // namespace _zyr::node
