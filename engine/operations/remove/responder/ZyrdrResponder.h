#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationRequestingHalf.h"
#include "engine/operations/VuriFileOperationStatistics.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/responder/ZyrdrrManager.h"
#include "engine/operations/remove/responder/ZyrdrrWorkers.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionDriver.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::remove::responder {

class ZyrdrResponder;

struct ZyrdrResponderParts {
    using Callbacks = VuriRemoveResponderCallbacks;
    using Manager = ZyrdrrManager;
    using Adapter = session::VuriRemoveResponderSessionAdapter;
    using Driver = session::VuriRemoveSessionDriver;
    using Answerer = ZyrdrrFileAnswerer;
    using Supplier = ZyrdrRemoveTargetSupplier;
    // The owning side's file requester.
    static constexpr uint8_t FIN_MODULE_ = VuriRemoveWire::MODULE_3_;
    static constexpr uint16_t NET_UNAVAIL_ = VuriRemoveReasons::NET_UNAVAIL_;
    static bool isSupplyFinished(const Driver& driver) { return driver.getOperationHandler().isPathSupplyFinished(); }
};

// The requesting side's half of a remove; its path supplier sends the
// targets the opening REQUEST could not hold.
class ZyrdrResponder : public VuriFileOperationRequestingHalf<ZyrdrResponder, ZyrdrResponderParts> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::ZyrdrResponder";

    using VuriFileOperationRequestingHalf::VuriFileOperationRequestingHalf;

    void queryStatistics(VuriFileOperationResponderStatistics& statistics) const;
    void setOutputListener(ZyrdrRemoveOutputListener* listener) { _manager.setOutputListener(listener); }
    void setRemoveConfirmationEventHandler(interaction::ZyrdrRemoveConfirmationEventHandler* handler) {
        _manager.setConfirmationHandler(handler);
    }

    void notifyFileRequest(const VuriRemoveFileRequest& request) override;

private:
    void _takeConfirm(const VuriRemoveFileRequest& request);
    void _takeNotify(const VuriRemoveFileRequest& request);
};

}  // namespace _zyr::driver::remove::responder
