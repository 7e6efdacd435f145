#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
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

// The requesting side's half of a remove: its manager, the file responder,
// the file monitor and, while target paths are still to be sent, the target
// supplier, over the session driver and the adapter, both of which it owns.
class ZyrdrResponder
    : public VuriFileOperationHalf<VuriRemoveResponderCallbacks, ZyrdrrManager,
                                   session::VuriRemoveResponderSessionAdapter, session::VuriRemoveSessionDriver> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::ZyrdrResponder";

    static std::unique_ptr<ZyrdrResponder> load(std::unique_ptr<session::VuriRemoveSessionDriver> driver,
                                                const _zyr::node::ZyrnProperties& properties,
                                                const VuriStringConverter* converter);
    ~ZyrdrResponder() override;

    void start() override;
    void unload() override;
    void queryStatistics(VuriFileOperationResponderStatistics& statistics) const;
    void setOutputListener(ZyrdrRemoveOutputListener* listener) { _manager.setOutputListener(listener); }
    void setRemoveConfirmationEventHandler(interaction::ZyrdrRemoveConfirmationEventHandler* handler) {
        _manager.setConfirmationHandler(handler);
    }

    void completeRequest(bool fin) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t module) override;
    void notifyFileRequest(const VuriRemoveFileRequest& request) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdrResponder(std::unique_ptr<session::VuriRemoveSessionDriver> driver, const VuriStringConverter* converter);
    // Notifications that come before the half is loaded wait a little.
    void _waitForLoaded() const;
    void _shutdownModules();
    void _takeConfirm(const VuriRemoveFileRequest& request);
    void _takeNotify(const VuriRemoveFileRequest& request);

    ZyrdrrFileAnswerer _responder;
    ZyrdrrFileAnswerer _monitor;
    std::unique_ptr<ZyrdrRemoveTargetSupplier> _supplier;
};

}  // namespace _zyr::driver::remove::responder
