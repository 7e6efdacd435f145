/*
 * Checks a fixed-size byte buffer that is filled, then drained from the front, and two transport
 * exceptions. Filling goes either through push, which copies bytes in, or through prepareFill, a
 * write at the returned address and commit. Both ways share one cursor and one rule: once draining
 * has begun, filling is refused until the last byte is out.
 */
#include "engine/transport/ZyrtBuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::transport::ZyrtBuffer;

TEST(ZyrtBuffer, FillsDrainsAndRewinds) {
    ZyrtBuffer buffer;
    buffer.init(8);
    const uint8_t* start = buffer.getCursor();
    // A push takes what fits and reports it: of 10 bytes offered to 8 free, 8 go in. Full but
    // undrained, it returns 0 rather than throwing.
    EXPECT_EQ(buffer.push("0123456789", 10), 8U);
    EXPECT_EQ(buffer.push("x", 1), 0U);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(buffer.getCursor()), 8), "01234567");
    EXPECT_EQ(buffer.shift(3), 3U);
    // Part drained: pushing now would reorder bytes, so it is refused and
    // changes nothing.
    EXPECT_THROW(buffer.push("x", 1), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(buffer.getLengthRemaining(), 5U);
    EXPECT_THROW(buffer.shift(6), sefo::_rt::SefoIllegalArgumentException);
    // The result is the total drained since the fill, not this call's share: 3 + 5 = 8. The
    // refused shift(6) counted for nothing.
    EXPECT_EQ(buffer.shift(5), 8U);
    EXPECT_EQ(buffer.getLengthRemaining(), 0U);
    EXPECT_EQ(buffer.push("ab", 2), 2U);
    EXPECT_EQ(buffer.getCursor(), start);
    EXPECT_EQ(std::memcmp(buffer.getCursor(), "ab", 2), 0);
}

TEST(ZyrtBuffer, FillsInPlaceUnderThePushRules) {
    ZyrtBuffer buffer;
    buffer.init(8);
    uint8_t* at = buffer.prepareFill();
    EXPECT_EQ(at, buffer.getCursor());
    EXPECT_EQ(buffer.getRoom(), 8U);
    std::memcpy(at, "abcdef", 6);
    buffer.commit(6);
    // After 6 of 8 bytes only 2 are free, so 3 are refused and the length stays 6.
    EXPECT_THROW(buffer.commit(3), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(buffer.getLengthRemaining(), 6U);
    buffer.shift(2);
    EXPECT_THROW(buffer.prepareFill(), sefo::_rt::SefoIllegalStateException);
    buffer.shift(4);
    // Drained: the next fill starts at the beginning with the whole room.
    EXPECT_EQ(buffer.prepareFill(), at);
    EXPECT_EQ(buffer.getRoom(), 8U);
    buffer.commit(1);
    // Nothing was written since the drain, so the 'a' of the first fill shows that rewinding
    // leaves the storage as it was.
    EXPECT_EQ(*buffer.getCursor(), 'a');
}

TEST(ZyrtTransportExceptions, NameTheirOwnClassAndCloneDeep) {
    _zyr::transport::io::ZyrtTimeoutException timeout("Caller", 7);
    // The text names the class without the io namespace it is declared in.
    EXPECT_NE(std::string(timeout.what()).find("_zyr::transport::ZyrtTimeoutException"), std::string::npos);
    _zyr::transport::io::ZyrtIOException io("Caller", 9, "A transport on a socket was timed out.");
    std::unique_ptr<sefo::_rt::SefoException> clone(io.createClone());
    // The cast succeeds only if the clone keeps its dynamic type instead of being sliced to the
    // base.
    ASSERT_NE(dynamic_cast<_zyr::transport::io::ZyrtIOException*>(clone.get()), nullptr);
    EXPECT_STREQ(clone->what(), io.what());
    EXPECT_NE(std::string(io.what()).find("_zyr::transport::ZyrtIOException"), std::string::npos);
    std::unique_ptr<sefo::_rt::SefoException> timeoutClone(timeout.createClone());
    EXPECT_NE(dynamic_cast<_zyr::transport::io::ZyrtTimeoutException*>(timeoutClone.get()), nullptr);
}
