// The counts of a rename or link half and how they are copied.
#include "engine/operations/VuriFileOperationStatistics.h"

#include <gtest/gtest.h>

namespace {

using _zyr::driver::VuriFileOperationInitiatorStatistics;
using _zyr::driver::VuriFileOperationResponderStatistics;

TEST(VuriFileOperationStatistics, TheOwningSidesCopyTakesTheConversionsTheRequestingSidesOnlyTheFiles) {
    _zyr::driver::VuriFileOperationInitiatorStatistics initiator;
    initiator.update(3, 2, 1);
    initiator.startConvert();
    initiator.endConvert();
    _zyr::driver::VuriFileOperationInitiatorStatistics initiatorCopy;
    initiator.query(initiatorCopy);
    EXPECT_EQ(initiatorCopy.counters().conversions, 1u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesCompleted(), 3u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesRejected(), 2u);
    EXPECT_EQ(initiatorCopy.getNumberOfFilesError(), 1u);

    _zyr::driver::VuriFileOperationResponderStatistics responder;
    responder.update(4, 5, 6);
    responder.startInvert();
    responder.endInvert();
    _zyr::driver::VuriFileOperationResponderStatistics responderCopy;
    responderCopy.startConvert();
    responderCopy.endConvert();
    responder.query(responderCopy);
    EXPECT_EQ(responderCopy.counters().conversions, 1u);
    EXPECT_EQ(responderCopy.counters().inversions, 0u);
    EXPECT_EQ(responderCopy.getNumberOfFilesCompleted(), 4u);
    EXPECT_EQ(responderCopy.getNumberOfFilesRejected(), 5u);
    EXPECT_EQ(responderCopy.getNumberOfFilesError(), 6u);
}

}  // namespace
