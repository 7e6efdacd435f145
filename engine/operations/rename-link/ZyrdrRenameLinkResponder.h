#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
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

// The requesting side's half of a rename or link: its manager, the file
// responder, the file monitor and, while sources are still to be sent,
// the source supplier, over the session manager and the adapter, both of
// which it owns.
class ZyrdrRenameLinkResponder : public VuriFileOperationHalf<VuriRenameLinkResponderCallbacks, ZyrdrRenameLinkManager,
                                                              session::VuriRenameLinkResponderSessionAdapter,
                                                              session::VuriRenameLinkSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder";

    static std::unique_ptr<ZyrdrRenameLinkResponder> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdrRenameLinkResponder() override;

    void start() override;
    void unload() override;
    void queryStatistics(_zyr::driver::VuriFileOperationResponderStatistics& statistics) const {
        _queryHalfStatistics(statistics);
    }

    void completeRequest(bool fin) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t module) override;
    void notifyFileRequest(const VuriRenameLinkFileRequest& request) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdrRenameLinkResponder(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);
    // Notifications that come before the half is loaded wait a little.
    void _waitForLoaded() const;
    void _shutdownModules();

    ZyrdrRenameLinkAnswerer _responder;
    ZyrdrRenameLinkAnswerer _monitor;
    std::unique_ptr<ZyrdrRenameLinkSourceSupplier> _supplier;
};

}  // namespace _zyr::driver::renamelink::responder
