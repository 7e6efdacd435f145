#pragma once
// One change-attributes, run as a file operation: the exit code falls back
// on the reason its files left.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/chattr/VuriChangeAttributeInitiator.h"
#include "engine/operations/chattr/VuriChangeAttributeLoader.h"
#include "engine/operations/chattr/VuriChangeAttributeResponder.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeEventListener.h"
#include "engine/operations/chattr/node/ZyrnChangeAttributeSets.h"
#include "engine/operations/chattr/node/ZyrnEndPointChangeAttributeStatistics.h"
#include "engine/operations/chattr/node/ZyrnInitiatorChangeAttributeProperties.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnChangeAttributeEndPointTraits {
    using OperationHandler = _zyr::driver::chattr::session::VuriChangeAttributeSessionOperationHandler;
    using SessionManager = _zyr::driver::chattr::session::VuriChangeAttributeSessionManager;
    using Loader = _zyr::driver::chattr::VuriChangeAttributeLoader;
    using Initiator = _zyr::driver::chattr::VuriChangeAttributeInitiator;
    using Responder = _zyr::driver::chattr::VuriChangeAttributeResponder;
    using InitiatorStatistics = _zyr::driver::chattr::VuriChangeAttributeInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::chattr::VuriChangeAttributeResponderStatistics;
    using PointStatistics = ZyrnEndPointChangeAttributeStatistics;
    using EventListener = ZyrnChangeAttributeEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnChangeAttributeListeners;
    using Handlers = ZyrnChangeAttributeHandlers;
    using InitiatorProperties = ZyrnInitiatorChangeAttributeProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = false;

    static uint16_t reasonOf(const EventListener& events) { return events.getReasonFile(); }
    // The application statistics count no files of a change-attributes.
    template <class Statistics>
    static uint64_t completedOf(const Statistics&) {
        return 0;
    }
};

class ZyrnEndPointChangeAttribute
    : public ZyrnFileOperationEndPoint<ZyrnEndPointChangeAttribute, ZyrnChangeAttributeEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointChangeAttribute";

    // A change-attributes with a session of its own: connected, negotiated
    // and the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointChangeAttribute> build(const ZyrnInitiatorChangeAttributeProperties& properties,
                                                              ZyrnChangeAttributeListeners* listeners,
                                                              ZyrnChangeAttributeHandlers* handlers);

    ZyrnEndPointChangeAttribute(ZyrpSession* session, Intercepter* intercepter,
                                std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                bool acceptingSide, bool inSession, ZyrnChangeAttributeListeners* listeners);

protected:
    // "chattr" inside a terminal session; on a session of its own "zchown"
    // when owner or group change, else "zchmod".
    const char* _applicationName() const override;
};

}  // namespace _zyr::node
