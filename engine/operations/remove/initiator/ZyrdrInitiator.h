#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/VuriFileOperationOwningHalf.h"
#include "engine/operations/VuriFileOperationStatistics.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/initiator/ZyrdriFileFinder.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"
#include "engine/operations/remove/initiator/ZyrdriWorkers.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionDriver.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::remove::initiator {

struct ZyrdrInitiatorParts {
    using Callbacks = VuriRemoveInitiatorCallbacks;
    using Manager = ZyrdriManager;
    using Adapter = session::VuriRemoveInitiatorSessionAdapter;
    using Driver = session::VuriRemoveSessionDriver;
    using Finder = ZyrdriFileFinder;
    using Requester = ZyrdriFileRequester;
    using Performer = ZyrdriFileRemover;
    static constexpr uint16_t NET_UNAVAIL_ = VuriRemoveReasons::NET_UNAVAIL_;
};

// The owning side's half of a remove: finder, remover and requester, the
// modules in that order; the targets come from the other side.
class ZyrdrInitiator : public VuriFileOperationOwningHalf<ZyrdrInitiator, ZyrdrInitiatorParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::VuriInitiator";

    ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionDriver> driver, const VuriStringConverter* converter);

    void queryStatistis(VuriFileOperationInitiatorStatistics& statistics) const;

    void notifyRequestTarget(const std::string& target) override;
    void notifyRequestTargetFinished() override;
};

}  // namespace _zyr::driver::remove::initiator
