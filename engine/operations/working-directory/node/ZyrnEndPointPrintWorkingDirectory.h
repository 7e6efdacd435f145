#pragma once
// One printing of the accepting side's working directory (type 7), run as
// a file operation of one text: standalone with a session of its own, or
// inside a terminal session on either side. The exit code is the loaded
// half's reason (0 on success), else the endpoint's abort reason.

#include <cstdint>
#include <memory>

#include "engine/operations/endpoint/ZyrnFileOperationEndPoint.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryInitiator.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryLoader.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryResponder.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryStatistics.h"
#include "engine/operations/working-directory/node/ZyrnEndPointPrintWorkingDirectoryStatistics.h"
#include "engine/operations/working-directory/node/ZyrnInitiatorPrintWorkingDirectoryProperties.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectoryEventListener.h"
#include "engine/operations/working-directory/node/ZyrnPrintWorkingDirectorySets.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionOperationHandler.h"

namespace _zyr::node {

struct ZyrnPrintWorkingDirectoryEndPointTraits {
    using OperationHandler = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionOperationHandler;
    using SessionManager = _zyr::driver::pwd::session::VuriPrintWorkingDirectorySessionManager;
    using Loader = _zyr::driver::pwd::VuriPrintWorkingDirectoryLoader;
    using Initiator = _zyr::driver::pwd::VuriPrintWorkingDirectoryInitiator;
    using Responder = _zyr::driver::pwd::VuriPrintWorkingDirectoryResponder;
    using InitiatorStatistics = _zyr::driver::pwd::VuriPrintWorkingDirectoryInitiatorStatistics;
    using ResponderStatistics = _zyr::driver::pwd::VuriPrintWorkingDirectoryResponderStatistics;
    using PointStatistics = ZyrnEndPointPrintWorkingDirectoryStatistics;
    using EventListener = ZyrnPrintWorkingDirectoryEventListener;
    using InitiatorEventListener = EventListener;
    using ResponderEventListener = EventListener;
    using Listeners = ZyrnPrintWorkingDirectoryListeners;
    using Handlers = ZyrnPrintWorkingDirectoryHandlers;
    using InitiatorProperties = ZyrnInitiatorPrintWorkingDirectoryProperties;
    static constexpr bool COUNTS_DIRECTORIES_ = false;

    // The printing has no items whose reason could stand for the run.
    static uint16_t reasonOf(const EventListener&) { return 0; }
    template <class Statistics>
    static uint64_t completedOf(const Statistics&) {
        return 0;
    }
};

class ZyrnEndPointPrintWorkingDirectory
    : public ZyrnFileOperationEndPoint<ZyrnEndPointPrintWorkingDirectory, ZyrnPrintWorkingDirectoryEndPointTraits> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::node::ZyrnEndPointPrintWorkingDirectory";

    // A printing with a session of its own: connected, negotiated and the
    // operation validated. Either set may be null; neither is taken over,
    // both must outlive the endpoint.
    static std::unique_ptr<ZyrnEndPointPrintWorkingDirectory> build(
        const ZyrnInitiatorPrintWorkingDirectoryProperties& properties, ZyrnPrintWorkingDirectoryListeners* listeners,
        ZyrnPrintWorkingDirectoryHandlers* handlers);

    ZyrnEndPointPrintWorkingDirectory(ZyrpSession* session, Intercepter* intercepter,
                                      std::unique_ptr<OperationHandler> handler, const ZyrnProperties& properties,
                                      bool acceptingSide, bool inSession,
                                      ZyrnPrintWorkingDirectoryListeners* listeners);

protected:
    const char* _applicationName() const override { return _inSession ? "pwd" : "zpwd"; }
};

}  // namespace _zyr::node
