#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/halves/VuriFileOperationRequestingWorkers.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/VuriListRawStatistics.h"
#include "engine/operations/raw-listing/VuriListRawWire.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawCommandReceiver.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawManager.h"
#include "engine/operations/raw-listing/session/VuriListRawResponderSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::listraw {

// What the requesting side's path supplier of a raw listing is made of.
struct VuriListRawSupplierOps {
    using Manager = responder::ZyrdrListRawManager;
    static constexpr const char* SUPPLIER_ = "_zyr::driver::listraw::responder::ZyrdrListRawPathSupplier";
    static constexpr uint8_t MODULE_SUPPLIER_ = VuriListRawWire::MODULE_SUPPLIER_;
    static session::VuriListRawSessionManager& pathSource(Manager& manager) { return manager.sessionManager(); }
};

// The requesting side's half of a raw listing: its manager, the command
// receiver and, while paths are still to be sent, the path supplier, over
// the session manager and the adapter, both of which it owns. Its error
// code is the manager's reason, else the accepting side's exit code.
class VuriListRawResponder
    : public VuriFileOperationHalf<VuriListRawResponderCallbacks, responder::ZyrdrListRawManager,
                                   session::VuriListRawResponderSessionAdapter, session::VuriListRawSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::VuriListRawResponder";

    static std::unique_ptr<VuriListRawResponder> load(
        std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriListRawResponder() override;

    void setOutputListener(responder::ZyrdrListRawOutputListener* listener) { _manager.setOutputListener(listener); }
    void start() override;
    uint16_t getErrorCode() const override;
    void queryStatistics(VuriListRawResponderStatistics& statistics) const { _queryStatistics(statistics); }

    void notifyTexts(std::vector<VuriListRawText>& texts) override;
    void notifyExitCode(uint16_t exitCode) override;

private:
    VuriListRawResponder(std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
                         const VuriStringConverter* converter);
    void _shutdownModules() override;

    responder::ZyrdrListRawCommandReceiver _receiver;
    std::unique_ptr<VuriFileOperationPathSupplier<VuriListRawSupplierOps>> _supplier;
};

}  // namespace _zyr::driver::listraw
