#pragma once
// What the managers of both sides of a rename or link share besides the
// framework's: the files in flight by sequence (owned here), the outcome
// counters and the listener, and the operation's kind and options.

#include <cstddef>
#include <cstdint>

#include "engine/operations/driver/VuriFileOperationSideManager.h"
#include "engine/operations/driver/VuriFileSteps.h"
#include "engine/operations/rename-link/VuriRenameLinkEventListener.h"
#include "engine/operations/rename-link/VuriRenameLinkFile.h"
#include "engine/operations/rename-link/VuriRenameLinkKind.h"

namespace _zyr::driver::renamelink {

namespace session {
class VuriRenameLinkSessionManager;
}  // namespace session

struct VuriRenameLinkSideOps {
    using File = VuriRenameLinkFile;
    using Listener = VuriRenameLinkEventListener;
    using Debug = VuriRenameLinkDebugEventListener;
    using SessionManager = session::VuriRenameLinkSessionManager;
    static constexpr const char* NULL_FILE_ = "The given input transfer file is null.";
    using L = VuriRenameLinkEventListener;
    using Steps = VuriFileSteps<L, VuriRenameLinkFileEvent>;
    // The owning side's of a rename; a link's is LINK_OWNING_STEPS_.
    static constexpr Steps OWNING_STEPS_{.waiting = &L::fileOnWaiting,
                                         .confirming = &L::fileOnConfirming,
                                         .accepted = &L::fileOnAccepted,
                                         .performing = &L::fileOnRenaming,
                                         .performed = &L::fileOnRenamed,
                                         .notifying = &L::fileOnNotifying};
    static constexpr Steps LINK_OWNING_STEPS_{.waiting = &L::fileOnWaiting,
                                              .confirming = &L::fileOnConfirming,
                                              .accepted = &L::fileOnAccepted,
                                              .performing = &L::fileOnCreating,
                                              .performed = &L::fileOnCreated,
                                              .notifying = &L::fileOnNotifying};
    static constexpr Steps REQUESTING_STEPS_{
        .confirming = &L::fileOnConfirming, .accepted = &L::fileOnAccepted, .notifying = &L::fileOnNotifying};
    static VuriRenameLinkFileEvent eventOf(const File& file, uint16_t reason) {
        return {file.getSourceIndex(), file.getSequence(), file.getSpecifier(), file.done, reason};
    }
};

class VuriRenameLinkSideManager : public VuriFileOperationSideManager<VuriRenameLinkSideOps> {
public:
    // The owning side holds at most this many files in flight; the
    // requesting side keeps every file the owning side asks about, so that
    // a file the owning side has just let go of never finds it full.
    static constexpr size_t FILES_IN_FLIGHT_ = 10000;
    static constexpr size_t UNBOUNDED_ = SIZE_MAX;

    using VuriFileOperationSideManager::VuriFileOperationSideManager;
    ~VuriRenameLinkSideManager() override;

    // The side's set-up, from which on the manager and its default listener
    // write under the tags of the operation's kind, and the owning side
    // tells a link's steps as its own.
    void setupSide(SessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
                   const VuriStringConverter* converter, DOC_ACC_TYPE access);

    VuriRenameLinkKind kind() const;
    bool hasOption(uint32_t bits) const;
};

}  // namespace _zyr::driver::renamelink
