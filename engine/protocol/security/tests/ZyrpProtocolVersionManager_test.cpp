/*
 * Checks how protocol versions packed into one byte are accepted or refused, on the client side
 * and on the server side. A version goes through validate, which answers yes, or through
 * negotiate, which answers with a two-byte range; both throw the incompatible-version exception on
 * refusal. The per-range steps, the bit arithmetic of versions and ranges, and the content of the
 * exception have tests of their own. Each test makes its own managers, so the tests don't depend
 * on their order.
 */
#include "engine/protocol/security/versions/ZyrpProtocolVersionManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionClientManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionServerManager.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpProtocolVersion;
using _zyr::proto::ZyrpProtocolVersionClientManager;
using _zyr::proto::ZyrpProtocolVersionManager;
using _zyr::proto::ZyrpProtocolVersionServerManager;
using _zyr::proto::msg::ZyrpIncompatibleProtocolVersionException;

namespace {

// The exception reports the fully qualified class name as its thrower, so renaming a class or its
// namespace means changing these strings too.
const char* const CLIENT = "_zyr::proto::ZyrpProtocolVersionClientManager";
const char* const SERVER = "_zyr::proto::ZyrpProtocolVersionServerManager";

// The 14 versions the engine speaks, written out by hand.
const std::set<int> SPOKEN = {0x00, 0x01,                                // 0.0, 0.1
                              0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,  // 1.0 to 1.6
                              0x10, 0x11, 0x12,                          // 2.0 to 2.2
                              0x18, 0x19};                               // 3.0, 3.1

// Both sides are held through the base type, so one test body can drive them alike. Each
// unique_ptr takes over the object that createInstance returns.
struct Managers {
    std::unique_ptr<ZyrpProtocolVersionManager> client{ZyrpProtocolVersionClientManager::createInstance()};
    std::unique_ptr<ZyrpProtocolVersionManager> server{ZyrpProtocolVersionServerManager::createInstance()};
};

// Runs one operation and checks that it is refused with the version
// exception: reason 0, no message, no cause, the refusing manager as thrower.
template <class Op>
::testing::AssertionResult refused(Op op, const char* manager) {
    // Only the version exception is caught. Another type passes through to the running test and
    // fails it there.
    try {
        // The result of op is dropped, so an operation that returned false instead of throwing
        // would also be reported as accepted.
        op();
    } catch (const ZyrpIncompatibleProtocolVersionException& e) {
        if (e.getReason() != 0 || !e.getMessage().empty() || e.getClazzName() != manager || e.hasCause()) {
            return ::testing::AssertionFailure() << "unexpected content: " << e.what();
        }
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "accepted";
}

}  // namespace

TEST(ZyrpProtocolVersionManager, EveryVersionByteIsDecidedTheSameByBothSides) {
    Managers m;
    // The counter is an int because a uint8_t would wrap from 0xFF to 0 and the loop would never
    // end.
    for (int v = 0; v <= 0xFF; ++v) {
        const auto version = static_cast<uint8_t>(v);
        // A range holds its maximum in the high byte and its minimum in the low byte. With both
        // the same it names a single version: 0x19 gives 0x1919.
        const uint16_t ident = static_cast<uint16_t>(v << 8 | v);
        SCOPED_TRACE(v);
        if (SPOKEN.count(v) != 0) {
            EXPECT_TRUE(m.client->validate(version));
            EXPECT_TRUE(m.server->validate(version));
            // Neither side substitutes another version.
            EXPECT_EQ(m.client->negotiate(version), ident);
            EXPECT_EQ(m.server->negotiate(version), ident);
        } else {
            EXPECT_TRUE(refused([&] { m.client->validate(version); }, CLIENT));
            EXPECT_TRUE(refused([&] { m.client->negotiate(version); }, CLIENT));
            EXPECT_TRUE(refused([&] { m.server->validate(version); }, SERVER));
            EXPECT_TRUE(refused([&] { m.server->negotiate(version); }, SERVER));
        }
    }
}

// The number sits in the upper five bits and the revision in the lower three, so 1.7 is 0x0F,
// directly below 2.0 at 0x10. The rows take the edges of the spoken ranges and bytes just past
// them.
TEST(ZyrpProtocolVersionManager, BoundariesOfTheSupportedRanges) {
    struct Case {
        const char* label;
        uint8_t version;
        bool spoken;
    };
    const Case cases[] = {
        {"0.0", 0x00, true},  {"0.1", 0x01, true},  {"0.2", 0x02, false},  {"1.0", 0x08, true}, {"1.6", 0x0E, true},
        {"1.7", 0x0F, false}, {"2.2", 0x12, true},  {"2.3", 0x13, false},  {"3.0", 0x18, true}, {"3.1", 0x19, true},
        {"3.2", 0x1A, false}, {"4.0", 0x20, false}, {"31.7", 0xFF, false},
    };
    Managers m;
    for (const Case& c : cases) {
        // A refusal becomes false, so one comparison covers both outcomes. An acceptance with the
        // wrong range gives false as well and so fails a row marked as spoken.
        const bool accepted = [&] {
            try {
                return m.server->negotiate(c.version) == ZyrpProtocolVersion::makeIdentRange(c.version);
            } catch (const ZyrpIncompatibleProtocolVersionException&) {
                return false;
            }
        }();
        EXPECT_EQ(accepted, c.spoken) << c.label;
    }
    // The results are literals here, because the loop above takes its expectation from
    // makeIdentRange and would not notice an error shared with it.
    EXPECT_EQ(m.server->negotiate(0x19), 0x1919);
    EXPECT_EQ(m.client->negotiate(0x00), 0x0000);
}

TEST(ZyrpProtocolVersionManager, CreateInstanceGivesTheCallerAFreshManagerOfItsSide) {
    std::unique_ptr<ZyrpProtocolVersionManager> first(ZyrpProtocolVersionClientManager::createInstance());
    std::unique_ptr<ZyrpProtocolVersionManager> second(ZyrpProtocolVersionClientManager::createInstance());
    std::unique_ptr<ZyrpProtocolVersionManager> server(ZyrpProtocolVersionServerManager::createInstance());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(server, nullptr);
    // Both managers are alive at this point, so different addresses prove two separate objects.
    EXPECT_NE(first.get(), second.get());
    const auto& firstObject = *first;
    // typeid on a reference to a polymorphic object gives the type it was created with, not the
    // base type of the pointer.
    EXPECT_EQ(typeid(firstObject), typeid(ZyrpProtocolVersionClientManager));
    const auto& serverObject = *server;
    EXPECT_EQ(typeid(serverObject), typeid(ZyrpProtocolVersionServerManager));
    // Each is deleted through the base pointer when its owner goes.
}

namespace {

// Reaches the per-range steps, which the searches only call with a range of
// the version's own number.
struct ClientSteps : ZyrpProtocolVersionClientManager {
    using ZyrpProtocolVersionClientManager::_validateOnVersionNumber;
};
struct ServerSteps : ZyrpProtocolVersionServerManager {
    using ZyrpProtocolVersionServerManager::_negotiateOnVersionNumber;
};

}  // namespace

// A step expects a range whose two ends carry the version's own number. Another number throws an
// illegal argument, while the right number outside the range is an ordinary refusal and returns
// false.
TEST(ZyrpProtocolVersionManager, PerRangeStepsRefuseAVersionOfAnotherNumber) {
    const ClientSteps client;
    const ServerSteps server;
    uint16_t result = 0;
    EXPECT_THROW(client._validateOnVersionNumber(0x19, 0x0E08), sefo::_rt::SefoIllegalArgumentException);
    // 0x2018 runs from 3.0 to 4.0. By plain comparison 0x19 lies inside it, but the ends differ in
    // number, so it is still an illegal argument.
    EXPECT_THROW(client._validateOnVersionNumber(0x19, 0x2018), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(server._negotiateOnVersionNumber(0x19, 0x0E08, &result), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(server._negotiateOnVersionNumber(0x19, 0x2018, &result), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(server._negotiateOnVersionNumber(0x19, 0x1918, nullptr), sefo::_rt::SefoNullPointerException);
    // The number 3 matches, but 3.0 lies below the range that holds only 3.1, so the answer is
    // false and nothing is thrown.
    EXPECT_FALSE(client._validateOnVersionNumber(0x18, 0x1919));
    EXPECT_FALSE(server._negotiateOnVersionNumber(0x18, 0x1919, &result));
    EXPECT_EQ(result, 0);  // untouched on refusal
    EXPECT_TRUE(server._negotiateOnVersionNumber(0x18, 0x1918, &result));
    // The result is the accepted version as a range of its own, not the offered 0x1918.
    EXPECT_EQ(result, 0x1818);
}

TEST(ZyrpProtocolVersion, ByteAndRangeArithmetic) {
    using V = ZyrpProtocolVersion;
    EXPECT_EQ(V::getVersionMinimum(0x1918), 0x18);
    EXPECT_EQ(V::getVersionMaximum(0x1918), 0x19);
    EXPECT_TRUE(V::isVersionRangeIdent(0x1919));
    EXPECT_FALSE(V::isVersionRangeIdent(0x1918));
    EXPECT_EQ(V::makeIdentRange(0x0E), 0x0E0E);
    // 0x19 is 00011 001 in binary: number 3, revision 1.
    EXPECT_EQ(V::getVersionNumber(0x19), 3);
    EXPECT_EQ(V::getVersionRevised(0x19), 1);
    EXPECT_EQ(V::toVersionWithNumber(3, 9), 0x19);   // revision keeps its low three bits
    // 33 shifted left by three is 0x108, and the byte keeps 0x08, which is 1.0.
    EXPECT_EQ(V::toVersionWithNumber(33, 0), 0x08);  // number bits beyond five are lost
    EXPECT_EQ(V::toVersionAsNumber(2), 0x10);
    // The revision is the first argument and the version the second: number 3 stays from 0x19, and
    // its revision 1 gives way to 2.
    EXPECT_EQ(V::toVersionWithRevised(2, 0x19), 0x1A);
    EXPECT_EQ(V::toVersionAsRevised(9), 0x01);
    // Splitting and rebuilding must give back each of the 256 bytes, so the two fields together
    // lose no bit.
    for (int v = 0; v <= 0xFF; ++v) {
        const auto b = static_cast<uint8_t>(v);
        EXPECT_EQ(V::toVersionWithNumber(V::getVersionNumber(b), V::getVersionRevised(b)), b);
    }
}

TEST(ZyrpIncompatibleProtocolVersionException, NamesItselfUnderMsgAndCarriesNoReason) {
    sefo::_rt::SefoIllegalStateException cause("C", 2);
    // One object for each combination of message and cause. The cause is passed by address and is
    // declared first, so it outlives them.
    const ZyrpIncompatibleProtocolVersionException shapes[] = {
        {"T", 4}, {"T", 4, &cause}, {"T", 4, std::string("m")}, {"T", 4, std::string("m"), &cause}};
    for (const auto& e : shapes) EXPECT_EQ(e.getReason(), 0);
    EXPECT_EQ(std::string(shapes[3].what()),
              std::string("_zyr::proto::msg::ZyrpIncompatibleProtocolVersionException @ T:L4 : m > ") + cause.what());
    // The clone belongs to the caller. It has to keep the exact type and the whole text, although
    // it is returned through a base pointer.
    std::unique_ptr<sefo::_rt::SefoException> clone(shapes[3].createClone());
    ASSERT_NE(clone, nullptr);
    const auto& cloneObject = *clone;
    EXPECT_EQ(typeid(cloneObject), typeid(ZyrpIncompatibleProtocolVersionException));
    EXPECT_STREQ(clone->what(), shapes[3].what());
    ZyrpIncompatibleProtocolVersionException assigned;
    assigned = shapes[1];
    EXPECT_STREQ(assigned.what(), shapes[1].what());
    try {
        // Throwing copies the object and the handler names the base class, so this covers both the
        // copy and the derivation from ZyrpException.
        throw ZyrpIncompatibleProtocolVersionException(shapes[2]);
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getMessage(), "m");
    }
}

TEST(ZyrpProtocolVersionClientManager, LowestAcceptedVersionDefaultsToTheLowestSupported) {
    std::unique_ptr<ZyrpProtocolVersionClientManager> client(ZyrpProtocolVersionClientManager::createInstance());
    EXPECT_EQ(client->getLowestAcceptedVersion(), 0x00);
    EXPECT_TRUE(client->validate(0x00));
    // Versions 3.0 and up only: the older ones are refused as incompatible.
    client->setLowestAcceptedVersion(0x18);
    // Inside this loop refused is the version byte and hides the helper function of the same name.
    // The values are the edges of the spoken ranges below 3.0.
    for (uint8_t refused : {0x00, 0x01, 0x08, 0x0E, 0x10, 0x12}) {
        EXPECT_THROW(client->validate(refused), _zyr::proto::msg::ZyrpIncompatibleProtocolVersionException)
            << int(refused);
    }
    EXPECT_TRUE(client->validate(0x18));
    EXPECT_TRUE(client->validate(0x19));
    // Unsupported versions stay refused above the lowest accepted one.
    EXPECT_THROW(client->validate(0x1A), _zyr::proto::msg::ZyrpIncompatibleProtocolVersionException);
}
