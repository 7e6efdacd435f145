#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/remove/VuriRemoveHalves.h"
#include "engine/operations/remove/VuriRemoveStatistics.h"
#include "engine/operations/remove/initiator/ZyrdriFileFinder.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"
#include "engine/operations/remove/initiator/ZyrdriWorkers.h"
#include "engine/operations/remove/session/VuriRemoveInitiatorSessionAdapter.h"
#include "engine/operations/remove/session/VuriRemoveSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::remove::initiator {

// The owning side's half of a remove: finder, remover and requester (the
// remover started first, the finder last) over the session manager and
// the adapter, both of which it owns; the targets come from the other
// side.
class ZyrdrInitiator
    : public VuriFileOperationHalf<VuriRemoveInitiatorCallbacks, ZyrdriManager,
                                   session::VuriRemoveInitiatorSessionAdapter, session::VuriRemoveSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::VuriInitiator";

    // Set up and loaded; takes the session manager over, a null one throws
    // SefoNullPointerException.
    static std::unique_ptr<ZyrdrInitiator> load(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                                                const _zyr::node::ZyrnProperties& properties,
                                                const VuriStringConverter* converter);
    ~ZyrdrInitiator() override;

    void start() override;
    void queryStatistis(VuriRemoveInitiatorStatistics& statistics) const;

    void notifyRequestPath(const std::string& target) override;
    void notifyRequestPathFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    // After the peer's FIN no trailing REQUEST comes: the targets are all
    // there, whether or not the last list said so.
    void notifyRequest(bool fin) override;

private:
    ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionManager> sessionManager,
                   const VuriStringConverter* converter);
    void _shutdownModules() override;

    ZyrdriFileFinder _finder;
    ZyrdriFileRequester _requester;
    ZyrdriFileRemover _remover;
};

}  // namespace _zyr::driver::remove::initiator
