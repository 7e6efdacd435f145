#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/VuriFileOperationHalf.h"
#include "engine/operations/chattr/VuriChangeAttributeHalves.h"
#include "engine/operations/chattr/VuriChangeAttributeStatistics.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeManager.h"
#include "engine/operations/chattr/initiator/ZyrdiChangeAttributeWorkers.h"
#include "engine/operations/chattr/session/VuriChangeAttributeInitiatorSessionAdapter.h"
#include "engine/operations/chattr/session/VuriChangeAttributeSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::chattr {

// The owning side's half of a change-attributes: its manager and its three
// modules (modifier, requester, finder; started in that order and stopped
// in the reverse) over the session manager and the adapter, both of which
// it owns.
class VuriChangeAttributeInitiator
    : public VuriFileOperationHalf<VuriChangeAttributeInitiatorCallbacks, initiator::ZyrdiChangeAttributeManager,
                                   session::VuriChangeAttributeInitiatorSessionAdapter,
                                   session::VuriChangeAttributeSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::chattr::VuriChangeAttributeInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriChangeAttributeInitiator> load(
        std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriChangeAttributeInitiator() override;

    void start() override;
    void queryStatistis(VuriChangeAttributeInitiatorStatistics& statistics) const { _queryStatistics(statistics); }

    void notifyRequestPath(const std::string& target) override { _manager.targets().add(target); }
    void notifyRequestPathFinished() override { _manager.targets().finish(); }
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    // After the peer's FIN no trailing REQUEST comes: the targets are all
    // there, whether or not the last list said so.
    void notifyRequest(bool fin) override;

private:
    VuriChangeAttributeInitiator(std::unique_ptr<session::VuriChangeAttributeSessionManager> sessionManager,
                                 const VuriStringConverter* converter);
    void _shutdownModules() override;

    initiator::ZyrdiChangeAttributeFinder _finder;
    initiator::ZyrdiChangeAttributeModifier _modifier;
    initiator::ZyrdiChangeAttributeRequester _requester;
};

}  // namespace _zyr::driver::chattr
