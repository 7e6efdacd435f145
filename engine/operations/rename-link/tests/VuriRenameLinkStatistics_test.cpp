// The counts of a rename or link half and how they are copied.
#include "engine/operations/rename-link/VuriRenameLinkStatistics.h"

#include <gtest/gtest.h>

namespace vuri_rename_link_statistics_test {

using _zyr::driver::renamelink::VuriRenameLinkInitiatorStatistics;
using _zyr::driver::renamelink::VuriRenameLinkResponderStatistics;

// Each count gets its own number (3, 2, 1 and then 4, 5, 6), so a copy that mixed up completed,
// rejected and error files would show.
TEST(VuriRenameLinkStatistics, TheOwningSidesCopyTakesTheConversionsTheRequestingSidesOnlyTheFiles) {
    VuriRenameLinkInitiatorStatistics initiator;
    initiator.update(3, 2, 1);
    initiator.startConvert();
    initiator.endConvert();
    VuriRenameLinkInitiatorStatistics initiatorCopy;
    initiator.query(initiatorCopy);
    EXPECT_EQ(initiatorCopy.counters().conversions, 1u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesCompleted(), 3u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesRejected(), 2u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesError(), 1u);

    VuriRenameLinkResponderStatistics responder;
    responder.update(4, 5, 6);
    responder.startInvert();
    responder.endInvert();
    VuriRenameLinkResponderStatistics responderCopy;
    // The target gets a conversion of its own, while the source has one inversion and no
    // conversion. Were all the counters copied, the target would end with 0 conversions and 1
    // inversion; the expected 1 and 0 show that this query leaves both alone.
    responderCopy.startConvert();
    responderCopy.endConvert();
    responder.query(responderCopy);
    EXPECT_EQ(responderCopy.counters().conversions, 1u);
    EXPECT_EQ(responderCopy.counters().inversions, 0u);
    EXPECT_EQ(responderCopy.getNumberOfFilesCompleted(), 4u);
    EXPECT_EQ(responderCopy.getNumberOfFilesRejected(), 5u);
    EXPECT_EQ(responderCopy.getNumberOfFilesError(), 6u);
}

}  // namespace vuri_rename_link_statistics_test
