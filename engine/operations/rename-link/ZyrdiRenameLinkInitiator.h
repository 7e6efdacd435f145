#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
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

// The owning side's half of a rename or link: its manager and its three
// modules (finder, requester, performer) over the session manager and the
// adapter, both of which it owns.
class ZyrdiRenameLinkInitiator : public VuriFileOperationHalf<VuriRenameLinkInitiatorCallbacks, ZyrdiRenameLinkManager,
                                                              session::VuriRenameLinkInitiatorSessionAdapter,
                                                              session::VuriRenameLinkSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<ZyrdiRenameLinkInitiator> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdiRenameLinkInitiator() override;

    void start() override;
    void unload() override;
    void queryStatistis(_zyr::driver::VuriFileOperationInitiatorStatistics& statistics) const {
        _queryHalfStatistics(statistics);
    }

    void completeRequest(bool fin) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t module) override;
    void notifyRequestSource(const std::string& source) override;
    void notifyRequestSourceFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);

    ZyrdiRenameLinkFinder _finder;
    ZyrdiRenameLinkRequester _requester;
    ZyrdiRenameLinkInvoker _invoker;
};

}  // namespace _zyr::driver::renamelink::initiator
