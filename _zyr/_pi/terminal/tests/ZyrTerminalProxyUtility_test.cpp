/*
 * Checks the helpers that put typed values on the sender's stream, and the generator that hands
 * out 16-bit ids. The stream tests build a sender on the engine end of a channel, queue values
 * through the helpers and read them back from the client end or watch them being refused. The
 * generator tests need no channel: they run the counter up to its limit and look at what comes
 * after it.
 */
#include "_zyr/_pi/terminal/ZyrTerminalProxyUtility.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "_zyr/_pi/terminal/ZyrTerminalProxySender.h"
#include "_zyr/_pi/terminal/ZyrTerminalProxySequenceGenerator.h"
#include "_zyr/_pi/terminal/tests/ProxyChannel.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_utility_test {

using zyrtptest::DataArg;
using zyrtptest::ProxyChannel;
using zyrtptest::readData;

TEST(ZyrTerminalProxyUtilityTest, ANotificationIsItsCodeThenItsValuesOnOneStream) {
    ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender(ZyrTerminalProxySender::createInstace(channel.engine));
    // The values are queued before start(), so a send has to succeed on a sender that is not
    // running yet.
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint32(0x14080000, 7, 9, sender.get()));
    // 1 << 40 has no bits in its low 32, so a value cut to 32 bits would read back as 0.
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint64(1ull << 40, 7, 9, sender.get()));
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendUint16(443, 7, 9, sender.get()));
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendNTS("", 7, 9, sender.get()));
    ASSERT_TRUE(ZyrTerminalProxyUtility::sendNTS("/a b/\xE2\x82\xAC", 7, 9, sender.get()));
    ASSERT_EQ(sender->start(), 0);

    // The expected types stand in the order of the sends above; a reordered stream fails here.
    const uint32_t types[] = {ZYRTPIPC_DATA_TYPE_UINT32, ZYRTPIPC_DATA_TYPE_UINT64, ZYRTPIPC_DATA_TYPE_UINT16,
                              ZYRTPIPC_DATA_TYPE_NTS, ZYRTPIPC_DATA_TYPE_NTS};
    std::vector<DataArg> args;
    for (uint32_t type : types) {
        args.push_back(readData(channel.client));
        EXPECT_EQ(args.back().type, type);
        EXPECT_EQ(args.back().term, 7);
        EXPECT_EQ(args.back().op, 9);
        EXPECT_EQ(args.back().unset, 0);
    }
    EXPECT_EQ(args[0].number, 0x14080000u);
    EXPECT_EQ(args[1].number, 1ull << 40);
    EXPECT_EQ(args[2].number, 443u);
    EXPECT_EQ(args[3].text, "");  // a set text of length 0, not an unset one
    EXPECT_EQ(args[4].text, "/a b/\xE2\x82\xAC");
    sender->stop();
    sender->join();
}

TEST(ZyrTerminalProxyUtilityTest, RefusalsAndFailures) {
    EXPECT_THROW(ZyrTerminalProxyUtility::sendUint32(1, 1, 0, nullptr), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(ZyrTerminalProxyUtility::sendNTS("x", 1, 0, nullptr), sefo::_rt::SefoIllegalStateException);

    ProxyChannel channel;
    std::unique_ptr<ZyrTerminalProxySender> sender(ZyrTerminalProxySender::createInstace(channel.engine));
    EXPECT_THROW(ZyrTerminalProxyUtility::sendNTS(std::string(65535, 'a'), 1, 0, sender.get()),
                 sefo::_rt::SefoStdException);
    // One character less than the refused text, so the pair pins the limit at 65534. The text also
    // stays queued and gives the sender something to write after the client end is closed.
    EXPECT_TRUE(ZyrTerminalProxyUtility::sendNTS(std::string(65534, 'a'), 1, 0, sender.get()));

    channel.closeClient();
    ASSERT_EQ(sender->start(), 0);
    sender->join();  // the write fails and the sender disables itself
    // Without the join above, these sends could run before the failed write has disabled the
    // sender and still return true.
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendUint16(1, 1, 0, sender.get()));
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendUint32(1, 1, 0, sender.get()));
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendUint64(1, 1, 0, sender.get()));
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendNTS("x", 1, 0, sender.get()));
    EXPECT_FALSE(ZyrTerminalProxyUtility::sendByteCount(0x04200000, 1, 1, 2, sender.get()));
}

TEST(ZyrTerminalProxySequenceGeneratorTest, CountsFromOneToFFFFThenWraps) {
    ZyrTerminalProxySequenceGenerator generator;
    EXPECT_EQ(generator.next({}), 1);
    uint16_t id = 1;
    // With the call above this makes 65535 calls, so the last id is 0xFFFF. The next one is 1
    // because 0 is not handed out as an id.
    for (int i = 2; i <= 0xFFFF; ++i) id = generator.next({});
    EXPECT_EQ(id, 0xFFFF);
    EXPECT_EQ(generator.next({}), 1);
}

TEST(ZyrTerminalProxySequenceGeneratorTest, AWrappedIdSkipsLiveOnesAndRunsOut) {
    ZyrTerminalProxySequenceGenerator generator;
    std::set<uint16_t> live = {1, 2, 4, 0xFFFF};
    for (int i = 1; i <= 0xFFFE; ++i) generator.next({});  // the next plain id would be 0xFFFF
    auto inUse = [&](uint16_t id) { return live.count(id) != 0; };
    // 0xFFFF is live, the count wraps to 1, 1 and 2 are live too, so 3 is the first free id. The
    // next call goes on from there and passes over 4.
    EXPECT_EQ(generator.next(inUse), 3);
    EXPECT_EQ(generator.next(inUse), 5);
    // With every id in use the search ends with 0, which tells the caller that none is free.
    EXPECT_EQ(generator.next([](uint16_t) { return true; }), 0);
}

}  // namespace zyr_terminal_proxy_utility_test
}  // namespace _zyr::_pi::terminal
