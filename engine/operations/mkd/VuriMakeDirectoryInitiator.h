#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/VuriFileOperationHalf.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/VuriMakeDirectoryStatistics.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryManager.h"
#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryWorkers.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/mkd/session/VuriMakeDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::mkd {

// The owning side's half of a make-directory: its manager and its three
// modules (creator, requester, finder; started in that order and stopped
// in the reverse) over the session manager and the adapter, both of which
// it owns.
class VuriMakeDirectoryInitiator
    : public VuriFileOperationHalf<VuriMakeDirectoryInitiatorCallbacks, initiator::ZyrdiMakeDirectoryManager,
                                   session::VuriMakeDirectoryInitiatorSessionAdapter,
                                   session::VuriMakeDirectorySessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::VuriMakeDirectoryInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriMakeDirectoryInitiator> load(
        std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriMakeDirectoryInitiator() override;

    void start() override;
    void queryStatistis(VuriMakeDirectoryInitiatorStatistics& statistics) const;

    void notifyRequestPath(const std::string& target) override;
    void notifyRequestPathFinished() override;
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override;
    // After the peer's FIN no trailing REQUEST comes: the targets are all
    // there, whether or not the last list said so.
    void notifyRequest(bool fin) override;

private:
    VuriMakeDirectoryInitiator(std::unique_ptr<session::VuriMakeDirectorySessionManager> sessionManager,
                               const VuriStringConverter* converter);
    void _shutdownModules() override;

    initiator::ZyrdiMakeDirectoryFinder _finder;
    initiator::ZyrdiMakeDirectoryCreator _creator;
    initiator::ZyrdiMakeDirectoryRequester _requester;
};

}  // namespace _zyr::driver::mkd
