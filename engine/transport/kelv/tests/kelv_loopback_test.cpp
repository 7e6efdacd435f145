// Two Kelv instances in one process, and in two processes, exchange streams
// of 0 bytes, 1 byte and 1 MiB in every congestion mode; what arrives is
// checked byte for byte against the sender's generator.
#include <gtest/gtest.h>

#include <string>

#include "engine/transport/kelv/tests/KelvStreams.h"

namespace {

TEST(KelvLoopback, StreamsArriveWholeInEveryCongestionMode) {
    for (int mode : {MODEST, FAIR, FAIR_FAST_START, AGGRESSIVE}) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{1} << 20}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " size " + std::to_string(size));
            EXPECT_TRUE(kelvtest::streamInProcess(mode, size, static_cast<unsigned>(size + mode)));
            EXPECT_TRUE(kelvtest::streamAcrossProcesses(mode, size, static_cast<unsigned>(size + mode + 7)));
        }
    }
}

}  // namespace
