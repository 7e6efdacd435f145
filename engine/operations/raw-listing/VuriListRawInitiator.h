#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/VuriListRawStatistics.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawCommandInvoker.h"
#include "engine/operations/raw-listing/initiator/ZyrdiListRawManager.h"
#include "engine/operations/raw-listing/session/VuriListRawInitiatorSessionAdapter.h"
#include "engine/operations/raw-listing/session/VuriListRawSessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::listraw {

// The accepting side's half of a raw listing: its manager and its one
// module, the command invoker, over the session manager and the adapter,
// both of which it owns.
class VuriListRawInitiator
    : public VuriFileOperationHalf<VuriListRawInitiatorCallbacks, initiator::ZyrdiListRawManager,
                                   session::VuriListRawInitiatorSessionAdapter, session::VuriListRawSessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::VuriListRawInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriListRawInitiator> load(
        std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriListRawInitiator() override;

    void start() override;
    void queryStatistis(VuriListRawInitiatorStatistics& statistics) const { _queryStatistics(statistics); }

    // Taken also before loading has finished.
    void notifyRequestPath(const std::string& path) override { _manager.paths().add(path); }
    void notifyRequestPathFinished() override { _manager.paths().finish(); }
    void completeText(uint32_t, uint16_t, bool) override {}
    void failText(uint32_t, uint16_t, bool) override {}
    // After the peer's FIN no trailing REQUEST comes: the paths are all
    // there, whether or not the last list said so.
    void notifyRequest(bool fin) override;

private:
    VuriListRawInitiator(std::unique_ptr<session::VuriListRawSessionManager> sessionManager,
                         const VuriStringConverter* converter);
    void _shutdownModules() override { _stopModules(); }

    initiator::ZyrdiListRawCommandInvoker _invoker;
};

}  // namespace _zyr::driver::listraw
