#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/rename-link/VuriRenameLinkHalf.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/session/VuriRenameLinkInitiatorSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkStatistics.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkManager.h"
#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::initiator {

// The owning side's half of a rename or link: its manager and its three
// modules (finder, requester, performer) over the session manager and the
// adapter, both of which it owns.
class ZyrdiRenameLinkInitiator : public VuriRenameLinkHalf<VuriRenameLinkInitiatorCallbacks, ZyrdiRenameLinkManager,
                                                           session::VuriRenameLinkInitiatorSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::initiator::ZyrdiRenameLinkInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<ZyrdiRenameLinkInitiator> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdiRenameLinkInitiator() override;

    void start() override;
    void queryStatistis(VuriRenameLinkInitiatorStatistics& statistics) const { _queryHalfStatistics(statistics); }

    void notifyRequestPath(const std::string& source) override;
    void notifyRequestPathFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;

private:
    ZyrdiRenameLinkInitiator(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);
    void _shutdownModules() override;

    ZyrdiRenameLinkFinder _finder;
    ZyrdiRenameLinkRequester _requester;
    ZyrdiRenameLinkInvoker _invoker;
};

}  // namespace _zyr::driver::renamelink::initiator
