// How many files in flight each side of a rename or link holds: the owning
// side is bounded, the requesting side keeps every file it is asked about,
// so that the owning side's next file never finds it full while an answer
// is still on its way.
#include <gtest/gtest.h>

#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkManager.h"
#include "engine/operations/rename-link/responder/ZyrdrRenameLinkManager.h"

namespace vuri_rename_link_side_manager_test {

using _zyr::driver::renamelink::VuriRenameLinkFile;
using _zyr::driver::renamelink::VuriRenameLinkFileFacts;
using _zyr::driver::renamelink::VuriRenameLinkSideManager;

// How many of count files the manager's map took.
size_t taken(VuriRenameLinkSideManager& manager, uint32_t count) {
    size_t took = 0;
    for (uint32_t sequence = 1; sequence <= count; ++sequence) {
        VuriRenameLinkFileFacts facts;
        facts.sequence = sequence;
        auto* file = new VuriRenameLinkFile(facts);
        if (manager.putFile(file)) {
            ++took;
        } else {
            delete file;
        }
    }
    return took;
}

TEST(VuriRenameLinkSideManager, TheOwningSideIsBoundedAndTheRequestingSideIsNot) {
    constexpr uint32_t beyond = VuriRenameLinkSideManager::FILES_IN_FLIGHT_ + 5;
    _zyr::driver::renamelink::initiator::ZyrdiRenameLinkManager owning;
    EXPECT_EQ(taken(owning, beyond), VuriRenameLinkSideManager::FILES_IN_FLIGHT_);
    _zyr::driver::renamelink::responder::ZyrdrRenameLinkManager requesting;
    EXPECT_EQ(taken(requesting, beyond), beyond);
    EXPECT_EQ(requesting.filesInFlight(), beyond);
}

}  // namespace vuri_rename_link_side_manager_test
