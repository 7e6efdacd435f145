#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationRequestingHalf.h"
#include "engine/operations/rename-link/VuriRenameLinkSessionManager.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/VuriFileOperationStatistics.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/ZyrdrRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::responder {

struct ZyrdrRenameLinkResponderParts {
    using Callbacks = VuriRenameLinkResponderCallbacks;
    using Manager = ZyrdrRenameLinkManager;
    using Adapter = session::VuriRenameLinkResponderSessionAdapter;
    using Driver = session::VuriRenameLinkSessionManager;
    using Answerer = ZyrdrRenameLinkAnswerer;
    using Supplier = ZyrdrRenameLinkSourceSupplier;
    // The owning side's requester.
    static constexpr uint8_t FIN_MODULE_ = VuriRenameLinkWire::MODULE_2_;
    static constexpr uint16_t NET_UNAVAIL_ = VuriRenameLinkReasons::NET_UNAVAIL_;
    static bool isSupplyFinished(const Driver& driver) { return driver.getOperationHandler().isSourceSupplyFinished(); }
};

// The requesting side's half of a rename or link; its path supplier sends
// the sources the opening REQUEST could not hold.
class ZyrdrRenameLinkResponder
    : public VuriFileOperationRequestingHalf<ZyrdrRenameLinkResponder, ZyrdrRenameLinkResponderParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder";

    using VuriFileOperationRequestingHalf::VuriFileOperationRequestingHalf;

    void queryStatistics(_zyr::driver::VuriFileOperationResponderStatistics& statistics) const {
        _queryHalfStatistics(statistics);
    }

    void notifyFileRequest(const VuriRenameLinkFileRequest& request) override;
};

}  // namespace _zyr::driver::renamelink::responder
