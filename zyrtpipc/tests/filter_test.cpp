/*
 * Tests the filter beneath the elements: its sequence counter, raw transfer over a socket pair,
 * and the errors for null arguments and a peer that has gone.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "zyrtpipc/filter.h"
#include "zyrtpipc/tests/IpcPair.h"

using zyrtpipctest::IpcPair;

namespace {

TEST(IpcFilter, IssuesSequencesFrom1To0xFFFEAndWraps) {
    IpcPair pair;
    uint16_t seq = 0;
    ASSERT_EQ(ZYRTPIPC_GenCmdSeq(pair.filter, &seq), 0);
    EXPECT_EQ(seq, 1);
    // Together with the first call this makes 65534 numbers; the next is 1 again, so neither
    // 0xFFFF nor 0 is issued.
    for (int i = 2; i <= 0xFFFE; ++i) ASSERT_EQ(ZYRTPIPC_GenCmdSeq(pair.filter, &seq), 0);
    EXPECT_EQ(seq, 0xFFFE);
    ASSERT_EQ(ZYRTPIPC_GenCmdSeq(pair.filter, &seq), 0);
    EXPECT_EQ(seq, 1);
}

TEST(IpcFilter, MovesRawBytesAndReportsTheClosedPeer) {
    zyrtpipctest::SocketIpcPair pair;
    // Asking for zero bytes returns at once, with no buffer and nothing to read.
    EXPECT_EQ(ZYRTPIPC_recv(pair.filter, nullptr, 0), 0);
    ASSERT_EQ(ZYRTPIPC_send(pair.filter, "hello", 5), 0);
    char got[5];
    ASSERT_EQ(::read(pair.theirs, got, 5), 5);
    pair.feed(zyrtpipctest::Bytes(got, got + 5));
    // Success is the byte count here, whereas ZYRTPIPC_send returns 0.
    ASSERT_EQ(ZYRTPIPC_recv(pair.filter, got, 5), 5);
    EXPECT_EQ(std::string(got, 5), "hello");
    pair.closeTheirs();
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_recv(pair.filter, got, 1), -1);
    EXPECT_EQ(errno, ECONNRESET);
}

TEST(IpcFilter, RefusesNullFilters) {
    // Has no result to check; the test only requires that it returns.
    ZYRTPIPC_ReleaseFilter(nullptr);
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_GetCounterPID(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    uint16_t seq = 0;
    EXPECT_EQ(ZYRTPIPC_GenCmdSeq(nullptr, &seq), -1);
    IpcPair pair;
    EXPECT_EQ(ZYRTPIPC_GetCounterPID(pair.filter), 4321);
    EXPECT_EQ(ZYRTPIPC_GenCmdSeq(pair.filter, nullptr), -1);
}

// A write to a peer that has gone fails with EPIPE instead of raising
// SIGPIPE, which would end the process.
TEST(IpcFilter, WritingToAClosedPeerFailsWithoutASignal) {
    zyrtpipctest::SocketIpcPair pair;
    pair.closeTheirs();
    errno = 0;
    EXPECT_EQ(ZYRTPIPC_send(pair.filter, "x", 1), -1);
    EXPECT_EQ(errno, EPIPE);
}

}  // namespace
