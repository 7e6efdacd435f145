// Two Kelv instances in one process exchange streams over loopback.
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/transport/kelv/kelv_api.h"
#include "engine/transport/kelv/tests/KelvPair.h"

namespace {

using kelvtest::KelvPair;

TEST(KelvLoopback, StreamsArriveWholeInEveryCongestionMode) {
    for (int mode : {MODEST, FAIR, FAIR_FAST_START, AGGRESSIVE}) {
        for (size_t size : {size_t{0}, size_t{1}, size_t{1} << 20}) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " size " + std::to_string(size));
            KelvPair pair(mode);
            ASSERT_TRUE(pair.connected());
            const std::string sent = kelvtest::randomBytes(size, static_cast<unsigned>(size + mode));
            std::thread writer([&] { EXPECT_EQ(kelvtest::sendAll(pair.client, sent), sent.size()); });
            const std::string got = kelvtest::recvExactly(pair.server, size);
            writer.join();
            EXPECT_EQ(got.size(), sent.size());
            EXPECT_TRUE(got == sent);
        }
    }
}

}  // namespace
