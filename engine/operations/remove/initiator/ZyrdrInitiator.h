#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/VuriFileOperationHalf.h"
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

// The owning side's half of a remove: its manager and its three modules
// (finder, remover, requester) over the session driver and the adapter,
// both of which it owns.
class ZyrdrInitiator
    : public VuriFileOperationHalf<VuriRemoveInitiatorCallbacks, ZyrdriManager,
                                   session::VuriRemoveInitiatorSessionAdapter, session::VuriRemoveSessionDriver> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::remove::VuriInitiator";

    // Set up and loaded; takes the session driver over.
    static std::unique_ptr<ZyrdrInitiator> load(std::unique_ptr<session::VuriRemoveSessionDriver> driver,
                                                const _zyr::node::ZyrnProperties& properties,
                                                const VuriStringConverter* converter);
    ~ZyrdrInitiator() override;

    void start() override;
    void unload() override;
    void queryStatistis(VuriFileOperationInitiatorStatistics& statistics) const;

    void completeRequest(bool fin) override;
    void notifySignal(bool reset, uint16_t reason) override;
    void notifyRequest(bool fin) override;
    void notifyRequestModuleFinished(uint8_t module) override;
    void notifyRequestTarget(const std::string& target) override;
    void notifyRequestTargetFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    void notifyTransportIntoUnavailable() override;

private:
    ZyrdrInitiator(std::unique_ptr<session::VuriRemoveSessionDriver> driver, const VuriStringConverter* converter);

    ZyrdriFileFinder _finder;
    ZyrdriFileRequester _requester;
    ZyrdriFileRemover _remover;
};

}  // namespace _zyr::driver::remove::initiator
