#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/VuriRemoveStatistics.h"
#include "engine/operations/remove/responder/ZyrdrrManager.h"
#include "engine/operations/remove/responder/ZyrdrrWorkers.h"
#include "engine/operations/remove/session/VuriRemoveResponderSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::remove::responder {

// The requesting side's half of a remove: the file responder, the file
// monitor and, while targets are still to be sent, the target supplier,
// over the session manager and the adapter, both of which it owns.
class ZyrdrResponder
    : public VuriFileOperationHalf<VuriRemoveResponderCallbacks, ZyrdrrManager,
                                   session::VuriRemoveResponderSessionAdapter, session::VuriRemoveSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::ZyrdrResponder";

    // Set up and loaded; takes the session manager over, a null one throws
    // SefoNullPointerException.
    static std::unique_ptr<ZyrdrResponder> load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                                const _zyr::node::ZyrnProperties& properties,
                                                const VuriStringConverter* converter);
    ~ZyrdrResponder() override;

    void start() override;
    void queryStatistics(VuriRemoveResponderStatistics& statistics) const;
    void setOutputListener(ZyrdrRemoveOutputListener* listener) { _manager.setOutputListener(listener); }
    void setRemoveConfirmationEventHandler(interaction::ZyrdrRemoveConfirmationEventHandler* handler) {
        _manager.setConfirmationHandler(handler);
    }

    void notifyFileRequest(const VuriRemoveFileRequest& request) override;

private:
    ZyrdrResponder(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                   const VuriStringConverter* converter);
    void _shutdownModules() override;
    void _takeConfirm(const VuriRemoveFileRequest& request);
    void _takeNotify(const VuriRemoveFileRequest& request);

    ZyrdrrFileAnswerer _responder;
    ZyrdrrFileAnswerer _monitor;
    std::unique_ptr<ZyrdrRemoveTargetSupplier> _supplier;
};

}  // namespace _zyr::driver::remove::responder
