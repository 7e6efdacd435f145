#include "engine/transport/ZyrtTxCtrlEndPointUtil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <limits>
#include <string>

#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::transport::ZyrtSocketUtil;
using _zyr::transport::ZyrtTxCtrlEndPointUtil;

TEST(ZyrtTxCtrlEndPointUtil, ForwardsToTheSocketUtilityAndOwnsIt) {
    zyrttest::LoopbackPair pair;
    const int sock = pair.client;
    {
        ZyrtTxCtrlEndPointUtil util(new ZyrtSocketUtil(sock));
        EXPECT_TRUE(util.isSocket());
        EXPECT_FALSE(util.isKelv());
        EXPECT_EQ(util.getSock(), sock);
        EXPECT_EQ(util.getKelvSock(), -1);
        EXPECT_TRUE(util.isSocketWithPorts(ZyrtSocketUtil::_get_sockport(sock)));
        util.setKelvCongestionMode(0x01);
        EXPECT_THROW(util.applyKelvTargetThroughput(), sefo::_rt::SefoIllegalStateException);
        util.setTimeout(60, 0);
        EXPECT_EQ(util.getTimeout(), 60U);

        util.s_send("ping", 4, 0);
        util.s_flush();
        char got[4];
        ASSERT_EQ(::recv(pair.server, got, 4, MSG_WAITALL), 4);
        EXPECT_EQ(std::string(got, 4), "ping");
        ASSERT_EQ(::send(pair.server, "pong", 4, 0), 4);
        ASSERT_EQ(util.s_recv(got, 4, 0, true), 4U);
        EXPECT_EQ(std::string(got, 4), "pong");
        EXPECT_EQ(util.tx(), 4);
        EXPECT_EQ(util.rx(), 4);
        std::string protocol, local, peer;
        util.queryTransportEndPointDescription(protocol, local, peer);
        EXPECT_EQ(protocol, "TCP");
        EXPECT_FALSE(util.s_is_closed());
    }
    // Deleting the dispatcher deleted the utility, which closed the socket.
    EXPECT_EQ(::fcntl(sock, F_GETFD), -1);
}

TEST(ZyrtTxCtrlEndPointUtil, KeepsTheSocketOpenWhenToldAndAnswersWithoutAUtility) {
    zyrttest::LoopbackPair pair;
    {
        ZyrtTxCtrlEndPointUtil util(new ZyrtSocketUtil(pair.client));
        util.setCloseOnDestruct(false);
        EXPECT_FALSE(util.getCloseOnDestruct());
    }
    EXPECT_NE(::fcntl(pair.client, F_GETFD), -1);
    ::close(pair.client);

    ZyrtTxCtrlEndPointUtil none(static_cast<_zyr::transport::ZyrtSocketUtil*>(nullptr));
    char byte = 0;
    none.s_send(&byte, 1, 0);
    EXPECT_EQ(none.s_recv(&byte, 1, 0, true), std::numeric_limits<size_t>::max());
    EXPECT_EQ(none.getSock(), -1);
    EXPECT_FALSE(none.isSocketWithPorts(1));
    EXPECT_THROW(none.getStatisticsRecordingDestination(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(none.getStatisticsRcordingParameters(), sefo::_rt::SefoIllegalStateException);
}
