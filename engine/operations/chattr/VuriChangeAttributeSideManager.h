/*
 * Supplies the generic VuriFileOperationSideManager with what differs for a change-attributes: the
 * file, listener and session manager types, the listener calls of either side and the making of an
 * event from a file. The managers of both sides derive from the resulting alias, so a change here
 * reaches both.
 */
#pragma once
// What the managers of both sides of a change-attributes share: the files
// in flight by sequence, the outcome counters and the listener.

#include <cstdint>

#include "engine/operations/driver/VuriFileOperationSideManager.h"
#include "engine/operations/driver/VuriFileSteps.h"
#include "engine/operations/chattr/VuriChangeAttributeEventListener.h"
#include "engine/operations/chattr/VuriChangeAttributeFile.h"

namespace _zyr::driver::chattr {

namespace session {
// A declaration is enough here, since the struct below merely names the type in an alias.
class VuriChangeAttributeSessionManager;
}

struct VuriChangeAttributeSideOps {
    using File = VuriChangeAttributeFile;
    using Listener = VuriChangeAttributeEventListener;
    using Debug = VuriChangeAttributeDebugEventListener;
    using SessionManager = session::VuriChangeAttributeSessionManager;
    static constexpr const char* NULL_FILE_ = "The given input file to modify is null.";
    using L = VuriChangeAttributeEventListener;
    static constexpr VuriFileSteps<L, VuriChangeAttributeFileEvent> OWNING_STEPS_{.accepted = &L::fileOnAccepted,
                                                                                  .performing = &L::fileOnModifying,
                                                                                  .performed = &L::fileOnModified,
                                                                                  .notifying = &L::fileOnNotifying};
    // Steps not named keep the defaults of VuriFileSteps: this side changes no file itself, so it
    // has no modifying or modified call to give.
    static constexpr VuriFileSteps<L, VuriChangeAttributeFileEvent> REQUESTING_STEPS_{.accepted = &L::fileOnAccepted,
                                                                                      .notifying = &L::fileOnNotifying};
    // The event is filled by position, so the order here must follow the members of
    // VuriChangeAttributeFileEvent. The reason comes from the caller and is not read from the
    // file.
    static VuriChangeAttributeFileEvent eventOf(const File& file, uint16_t reason) {
        return {file.getSourceIndex(), file.getSequence(), file.getSpecifier(), file.isModified(), reason};
    }
};

using VuriChangeAttributeSideManager = VuriFileOperationSideManager<VuriChangeAttributeSideOps>;

}  // namespace _zyr::driver::chattr
