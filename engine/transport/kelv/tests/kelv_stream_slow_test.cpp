// 1 GiB over one Kelv session in every congestion mode, within one process
// and across two, checked byte for byte on arrival.
#include <gtest/gtest.h>

#include <string>

#include "engine/transport/kelv/tests/KelvStreams.h"

namespace {

constexpr size_t GIB = size_t{1} << 30;

TEST(KelvStreamSlow, OneGibibyteInEveryModeInOneProcessAndAcrossTwo) {
    for (int mode : {MODEST, FAIR, FAIR_FAST_START, AGGRESSIVE}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        EXPECT_TRUE(kelvtest::streamInProcess(mode, GIB, 40u + static_cast<unsigned>(mode)));
        EXPECT_TRUE(kelvtest::streamAcrossProcesses(mode, GIB, 50u + static_cast<unsigned>(mode)));
    }
}

}  // namespace
