// The engine client's failures: one exception type, its message composed
// from the reason's text, and the disconnected flag for exactly the reasons
// after which the connection is gone.
#include <gtest/gtest.h>

#include <set>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"

namespace {

using zyrtpc::ZyrTerminalProxyClient;

// Runs f and hands back a copy of the exception it threw, so that a test can check the message and
// the flag together after the catch. An exception of another type is not caught here and fails the
// test by itself.
template <typename F>
fs::KobFileSystemException caught(F f) {
    try {
        f();
    } catch (const fs::KobFileSystemException& e) {
        return e;
    }
    // Records the failure without leaving the function, which still has to return a value; the
    // caller's own checks then run on an empty, not disconnected exception.
    ADD_FAILURE() << "nothing thrown";
    return fs::KobFileSystemException("", false);
}

TEST(ZyrTerminalProxyClientFailures, MessagesAreComposedFromTheReasonAndTheDetail) {
    auto e = caught([] { ZyrTerminalProxyClient::throwError("m", 1, 0xA001, "detail", true); });
    EXPECT_STREQ(e.what(), "m\n\nA file was not found.\n\ndetail");
    EXPECT_FALSE(e.disconnected());

    e = caught([] { ZyrTerminalProxyClient::throwFatal("m", 1, 0xBFFC); });
    EXPECT_TRUE(e.disconnected());
    // A search from the right that starts at position 0 can match only there, so this checks the
    // beginning and leaves the rest of the text open.
    EXPECT_EQ(std::string(e.what()).rfind("m\n\nConnection is unavailable.\n", 0), 0u) << e.what();

    // A reason without a text and an empty detail add nothing.
    e = caught([] { ZyrTerminalProxyClient::throwError("m", 1, 0x0000, "", false); });
    EXPECT_STREQ(e.what(), "m");
    e = caught([] { ZyrTerminalProxyClient::throwError("m", 1, 0xA001, false); });
    EXPECT_EQ(std::string(e.what()), "m\n\n" + ZyrTerminalProxyClient::makeErrorMessage(0, 0xA001));
    // The two texts must differ, or the check above would pass whichever of them throwError had
    // used.
    EXPECT_NE(ZyrTerminalProxyClient::makeErrorMessage(0, 0xA001),
              ZyrTerminalProxyClient::_makeErrorMessage(0, 0xA001, true));

    e = caught([] { ZyrTerminalProxyClient::throwFatal("dead", true); });
    EXPECT_STREQ(e.what(), "dead");
    EXPECT_TRUE(e.disconnected());
    e = caught([] { ZyrTerminalProxyClient::throwError("plain"); });
    EXPECT_FALSE(e.disconnected());
}

TEST(ZyrTerminalProxyClientFailures, DisconnectedExactlyForTheConnectionReasons) {
    const std::set<unsigned> expected = {0x9FFB, 0x9FFE, 0xB001, 0xB002, 0xBFFC};
    std::set<unsigned> fatal;
    std::set<unsigned> error;
    // The counter is wider than the 16-bit reason: a uint16_t would wrap from 0xFFFF to 0 and the
    // loop would never end.
    for (unsigned code = 0; code <= 0xFFFF; ++code) {
        const auto reason = static_cast<uint16_t>(code);
        if (caught([&] { ZyrTerminalProxyClient::throwFatal("m", 0, reason); }).disconnected()) fatal.insert(code);
        if (caught([&] { ZyrTerminalProxyClient::throwError("m", 0, reason, "d", false); }).disconnected())
            error.insert(code);
    }
    // Comparing whole sets catches a missing reason as well as an extra one: throwFatal with
    // 0xA001 must not report a disconnection.
    EXPECT_EQ(fatal, expected);
    EXPECT_EQ(error, expected);
}

}  // namespace
