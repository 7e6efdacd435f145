#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/rename-link/VuriRenameLinkHalf.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/rename-link/session/VuriRenameLinkResponderSessionAdapter.h"
#include "engine/operations/rename-link/VuriRenameLinkStatistics.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkWorkers.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::renamelink::responder {

// The requesting side's half of a rename or link: its manager, the file
// responder, the file monitor and, while sources are still to be sent,
// the source supplier, over the session manager and the adapter, both of
// which it owns.
class ZyrdrRenameLinkResponder : public VuriRenameLinkHalf<VuriRenameLinkResponderCallbacks, ZyrdrRenameLinkManager,
                                                           session::VuriRenameLinkResponderSessionAdapter> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::responder::ZyrdrRenameLinkResponder";

    static std::unique_ptr<ZyrdrRenameLinkResponder> load(
        std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~ZyrdrRenameLinkResponder() override;

    void start() override;
    void queryStatistics(VuriRenameLinkResponderStatistics& statistics) const { _queryHalfStatistics(statistics); }

    void notifyFileRequest(const VuriRenameLinkFileRequest& request) override;

private:
    ZyrdrRenameLinkResponder(std::unique_ptr<session::VuriRenameLinkSessionManager> sessionManager,
                             const VuriStringConverter* converter);
    void _shutdownModules() override;

    ZyrdrRenameLinkAnswerer _responder;
    ZyrdrRenameLinkAnswerer _monitor;
    std::unique_ptr<ZyrdrRenameLinkSourceSupplier> _supplier;
};

}  // namespace _zyr::driver::renamelink::responder
