#pragma once

#include <memory>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryStatistics.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryManager.h"
#include "engine/operations/working-directory/initiator/ZyrdiPrintWorkingDirectoryResolver.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryInitiatorSessionAdapter.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectorySessionManager.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::pwd {

// The accepting side's half of a working-directory printing: its manager
// and its one module, the resolver, over the session manager and the
// adapter, both of which it owns. The session's calls take effect once it
// is loaded.
class VuriPrintWorkingDirectoryInitiator
    : public VuriFileOperationHalf<
          VuriPrintWorkingDirectoryInitiatorCallbacks, initiator::ZyrdiPrintWorkingDirectoryManager,
          session::VuriPrintWorkingDirectoryInitiatorSessionAdapter, session::VuriPrintWorkingDirectorySessionManager> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::pwd::VuriPrintWorkingDirectoryInitiator";

    // Set up and loaded; takes the session manager over.
    static std::unique_ptr<VuriPrintWorkingDirectoryInitiator> load(
        std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
        const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter);
    ~VuriPrintWorkingDirectoryInitiator() override;

    void start() override;
    void queryStatistis(VuriPrintWorkingDirectoryInitiatorStatistics& statistics) const;

private:
    VuriPrintWorkingDirectoryInitiator(std::unique_ptr<session::VuriPrintWorkingDirectorySessionManager> sessionManager,
                                       const VuriStringConverter* converter);
    void _shutdownModules() override;

    initiator::ZyrdiPrintWorkingDirectoryResolver _resolver;
};

}  // namespace _zyr::driver::pwd
