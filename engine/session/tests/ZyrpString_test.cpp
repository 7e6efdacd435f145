#include "engine/session/ZyrpString.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/session/statistics/ZyrpTransportStatistics.h"

using _zyr::proto::ZyrpString;
using _zyr::proto::ZyrpTransportStatistics;

namespace {

TEST(ZyrpStringTest, EmptyFormsHaveNoBytesAndCopiesAreDeep) {
    const uint8_t bytes[] = {'a', 0, 'b'};
    for (const ZyrpString& empty : {ZyrpString(), ZyrpString(5, nullptr), ZyrpString(0, bytes)}) {
        EXPECT_EQ(empty.getBytesPtr(), nullptr);
        EXPECT_EQ(empty.getLength(), 0);
    }
    ZyrpString s(3, bytes);
    ZyrpString copy(s);
    ZyrpString assigned;
    assigned = s;
    for (const ZyrpString* t : {&s, &copy, &assigned}) {
        ASSERT_EQ(t->getLength(), 3);
        EXPECT_EQ(std::memcmp(t->getBytesPtr(), bytes, 3), 0);
    }
    EXPECT_NE(copy.getBytesPtr(), s.getBytesPtr());
    assigned = ZyrpString();
    EXPECT_EQ(assigned.getBytesPtr(), nullptr);
}

TEST(ZyrpTransportStatisticsTest, ANewRecordHasNoLimitsAndQueryCopiesAll) {
    ZyrpTransportStatistics s;
    EXPECT_EQ(s.getLimitTx(), -1);
    EXPECT_EQ(s.getLimitRx(), -1);
    EXPECT_EQ(s.getTx(), 0u);
    s.update(5, 10, 20, 1.5, 2.5, 100, 200);
    ZyrpTransportStatistics into;
    s.query(into);
    EXPECT_EQ(into.getElapsed(), 5);
    EXPECT_EQ(into.getRx(), 20u);
    EXPECT_EQ(into.getMeanRx(), 2.5);
    EXPECT_EQ(into.getLimitRx(), 200);
    testing::internal::CaptureStdout();
    s.printToStd();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Transport statistics : tx/rx 10 bytes/20 bytes\n");
}

}  // namespace
