#include "engine/transport/ZyrtUtility.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include "sefo/rt/SefoNullPointerException.h"

using _zyr::transport::ZyrtUtility;

TEST(ZyrtUtility, TransportIOTimeout) {
    struct Case {
        unsigned int timeout, specified, expected;
    };
    for (const Case& c : {Case{60, 0, 7}, Case{5, 0, 1}, Case{0, 0, 1}, Case{16, 0, 2}, Case{60, 3, 3}, Case{2, 3, 2},
                          Case{0xFFFFFFFFU, 0, 0x1FFFFFFFU}}) {
        EXPECT_EQ(ZyrtUtility::getTransportIOTimeout(c.timeout, c.specified), c.expected)
            << c.timeout << " " << c.specified;
    }
    EXPECT_EQ(ZyrtUtility::_getTransportIOInteractTimeout(9, 4), 4U);
}

TEST(ZyrtUtility, AddressTexts) {
    sockaddr_in in{};
    in.sin_family = AF_INET;
    ASSERT_EQ(inet_pton(AF_INET, "192.0.2.1", &in.sin_addr), 1);
    in.sin_port = htons(443);
    EXPECT_EQ(ZyrtUtility::getInetAddressAndPortAsString(&in), "192.0.2.1:443");
    sockaddr_in6 in6{};
    in6.sin6_family = AF_INET6;
    in6.sin6_addr = in6addr_loopback;
    in6.sin6_port = htons(22);
    EXPECT_EQ(ZyrtUtility::getInet6AddressAndPortAsString(&in6), "::1:22");
    in6_addr long6{};
    ASSERT_EQ(inet_pton(AF_INET6, "2001:0db8:0:0:0:0:0:0001", &long6), 1);
    EXPECT_EQ(ZyrtUtility::getInet6AddressAsString(long6), "2001:db8::1");
    EXPECT_THROW(ZyrtUtility::getInetAddressAndPortAsString(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrtUtility::getInet6AddressAndPortAsString(nullptr), sefo::_rt::SefoNullPointerException);
}
