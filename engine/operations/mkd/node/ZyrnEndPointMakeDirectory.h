#pragma once
// One make-directory, run as a file operation: the exit code falls back on
// the most telling reason of the side's directories.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/mkd/VuriMakeDirectoryInitiator.h"
#include "engine/operations/mkd/VuriMakeDirectoryLoader.h"
#include "engine/operations/mkd/VuriMakeDirectoryResponder.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"
#include "engine/operations/mkd/node/ZyrnEndPointMakeDirectoryStatistics.h"
#include "engine/operations/mkd/node/ZyrnInitiatorMakeDirectoryProperties.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectoryEventListener.h"
#include "engine/operations/mkd/node/ZyrnMakeDirectorySets.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnMakeDirectoryEndPointTraits {
    using OperationHandler = _zyr::driver::mkd::session::VuriMakeDirectorySessionOperationHandler;
    using SessionManager = _zyr::driver::mkd::session::VuriMakeDirectorySessionManager;
    using Loader = _zyr::driver::mkd::VuriMakeDirectoryLoader;
    using Initiator = _zyr::driver::mkd::VuriMakeDirectoryInitiator;
    using Responder = _zyr::driver::mkd::VuriMakeDirectoryResponder;
    using InitiatorStatistics = _zyr::driver::mkd::VuriMakeDirectoryInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::mkd::VuriMakeDirectoryResponderStatistics;
    using PointStatistics = ZyrnEndPointMakeDirectoryStatistics;
    using EventListener = ZyrnMakeDirectoryEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnMakeDirectoryListeners;
    using Handlers = ZyrnMakeDirectoryHandlers;
    using InitiatorProperties = ZyrnInitiatorMakeDirectoryProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = true;

    static uint16_t reasonOf(const EventListener& events) { return events.getReasonDirectory(); }
    template <class Statistics>
    static uint64_t completedOf(const Statistics& statistics) {
        return statistics.getNumberOfDirectoriesCompleted();
    }
};

class ZyrnEndPointMakeDirectory
    : public ZyrnFileOperationEndPoint<ZyrnEndPointMakeDirectory, ZyrnMakeDirectoryEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointMakeDirectory";

    // A make-directory with a session of its own: connected, negotiated and
    // the operation validated. Either set may be null; neither is taken
    // over, both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointMakeDirectory> build(const ZyrnInitiatorMakeDirectoryProperties& properties,
                                                            ZyrnMakeDirectoryListeners* listeners,
                                                            ZyrnMakeDirectoryHandlers* handlers);

    ZyrnEndPointMakeDirectory(ZyrpSession* session, Intercepter* intercepter, std::unique_ptr<OperationHandler> handler,
                              const ZyrnProperties& properties, bool acceptingSide, bool inSession,
                              ZyrnMakeDirectoryListeners* listeners);

protected:
    const char* _applicationName() const override { return _inSession ? "mkd" : "zmkdir"; }
};

}  // namespace _zyr::node
