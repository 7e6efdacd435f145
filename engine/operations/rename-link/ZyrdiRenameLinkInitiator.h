/*
 * Declares the owning half of a rename or link as a set of types plugged into the common
 * owning-half template. The template supplies the manager and workers; this class adds the
 * registration of the modules, the statistics query and the entry points for sources sent by the
 * other side.
 */
#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationOwningHalf.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/VuriFileOperationStatistics.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkManager.h"
#include "engine/operations/rename-link/ZyrdiRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::initiator {

// The names the base template looks up to choose its concrete types, so they must keep their
// spelling when a type is exchanged.
struct ZyrdiRenameLinkInitiatorParts {
    using Callbacks = VuriRenameLinkInitiatorCallbacks;
    using Manager = ZyrdiRenameLinkManager;
    using Adapter = session::VuriRenameLinkInitiatorSessionAdapter;
    using Driver = session::VuriRenameLinkSessionManager;
    using Finder = ZyrdiRenameLinkFinder;
    using Requester = ZyrdiRenameLinkRequester;
    using Performer = ZyrdiRenameLinkInvoker;
    static constexpr uint16_t NET_UNAVAIL_ = VuriRenameLinkReasons::NET_UNAVAIL_;
};

// The owning side's half of a rename or link: finder, requester and
// performer, the modules in that order; the sources come from the other
// side.
class ZyrdiRenameLinkInitiator
    : public VuriFileOperationOwningHalf<ZyrdiRenameLinkInitiator, ZyrdiRenameLinkInitiatorParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator";

    ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);

    // Fills the caller's object through the base and leaves this half unchanged.
    void queryStatistis(_zyr::driver::VuriFileOperationInitiatorStatistics& statistics) const {
        _queryHalfStatistics(statistics);
    }

    // Call this for each source as it arrives, and notifyRequestSourceFinished after the last one.
    void notifyRequestSource(const std::string& source) override;
    void notifyRequestSourceFinished() override;
};

}  // namespace _zyr::driver::renamelink::initiator
