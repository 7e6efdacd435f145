// What a rename or link endpoint reports when it has ended: its exit code,
// resolved from the half's error and its files' reasons, and its
// statistics, the halves' counts of files and the session's figures.
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLink.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/operations/rename-link/node/ZyrnEndPointRenameLinkStatistics.h"
#include "engine/operations/rename-link/node/ZyrnRenameLinkSets.h"
#include "engine/operations/rename-link/tests/ZyrdiRenameLinkLoopback.h"
#include "engine/operations/rename/ZyrnInitiatorRenameProperties.h"
#include "engine/runtime/logging/ZyrLog.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "testsupport/TempDir.h"

namespace zyrn_end_point_rename_link_test {

using _zyr::driver::renamelink::VuriRenameLinkFileEvent;
using _zyr::driver::renamelink::VuriRenameLinkKind;
using _zyr::node::ZyrnEndPointRenameLink;
using _zyr::node::ZyrnEndPointRenameLinkStatistics;
using _zyr::node::ZyrnRenameLinkListeners;

ZyrnRenameLinkListeners noListeners(VuriRenameLinkKind kind) {
    return ZyrnRenameLinkListeners(kind, nullptr, nullptr, nullptr,
                                   _zyr::node::ZyrnListeners(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                             nullptr, nullptr, nullptr, nullptr));
}

// An endpoint with neither session nor half, whose listeners are the
// caller's.
std::unique_ptr<ZyrnEndPointRenameLink> idleEndPoint(ZyrnRenameLinkListeners* listeners) {
    return std::make_unique<ZyrnEndPointRenameLink>(nullptr, nullptr, nullptr, _zyr::node::ZyrnProperties(), false,
                                                    true, listeners);
}

// Verbose logging on or off for the scope (it is on by default), its lines
// dropped; printing statistics depends on it.
class Verbose {
public:
    explicit Verbose(bool on) : _wasOn(ZYRLogVerboseEnabled()) {
        ZYRLogSetVerboseCallbackLogging(&kSilent);
        _switch(on);
    }
    ~Verbose() {
        ZYRLogSetVerboseCallbackLogging(nullptr);
        _switch(_wasOn);
    }

private:
    static void _switch(bool on) {
        if (on) {
            ZYRLogEnableVerbose();
        } else {
            ZYRLogDisableVerbose();
        }
    }
    static void ignore(const char*, uint64_t, int32_t, const char*, bool) {}
    static constexpr SEFOLogging kSilent = {ignore, ignore, ignore, ignore, ignore, ignore, ignore, ignore, ignore};
    const bool _wasOn;
};

std::string printed(const ZyrnEndPointRenameLink& endPoint) {
    testing::internal::CaptureStdout();
    endPoint.printStatistics();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(ZyrnEndPointRenameLink, AHalfsErrorWinsElseTheMostTellingReasonOfItsOwnSidesFiles) {
    enum Side { OWNING, REQUESTING };
    struct Row {
        const char* name;
        Side side;
        std::initializer_list<uint16_t> fileReasons;  // as the side's files ended
        uint16_t halfCode;
        uint16_t exitCode;
    };
    const Row rows[] = {
        {"nothing went wrong", OWNING, {0, 0}, 0, 0},
        {"a missing file after an existing target", OWNING, {0xA002, 0xA001}, 0, 0xA001},
        {"an existing target after a missing file", REQUESTING, {0xA001, 0xA002}, 0, 0xA001},
        {"a declined file is the code without a failure", REQUESTING, {0, 0x2C03}, 0, 0x2C03},
        {"a failure after a declined file", OWNING, {0x2C03, 0xA002}, 0, 0xA002},
        {"the half's error over every file", OWNING, {0xA002, 0xA001}, 0xBFFC, 0xBFFC},
        {"the half's error without files", REQUESTING, {}, 0x9FFD, 0x9FFD},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto listeners = noListeners(VuriRenameLinkKind::RENAME);
        auto endPoint = idleEndPoint(&listeners);
        auto* events =
            row.side == OWNING ? listeners.getInitiatorEventListener() : listeners.getResponderEventListener();
        for (uint16_t reason : row.fileReasons) {
            VuriRenameLinkFileEvent event;
            event.reason = reason;
            if (reason == 0) {
                events->fileOnCompleted(event);
            } else {
                events->fileOnRejected(event);
            }
        }
        const bool owning = row.side == OWNING;
        EXPECT_EQ(owning ? endPoint->_resolveInitiatorExitCode(row.halfCode)
                         : endPoint->_resolveResponderExitCode(row.halfCode),
                  row.exitCode);
        // The other side's files never count.
        EXPECT_EQ(owning ? endPoint->_resolveResponderExitCode(0) : endPoint->_resolveInitiatorExitCode(0), 0);
    }
}

TEST(ZyrnEndPointRenameLink, WithoutAHalfTheExitCodeIsTheFirstAbortReason) {
    auto listeners = noListeners(VuriRenameLinkKind::LINK);
    auto endPoint = idleEndPoint(&listeners);
    EXPECT_EQ(endPoint->getExitCode(), 0);
    endPoint->abort(0xBFF9);
    endPoint->abort(0x9FFD);
    EXPECT_EQ(endPoint->getExitCode(), 0xBFF9);
}

TEST(ZyrnEndPointRenameLink, StatisticsArePrintedOnlyWhenVerboseAndTheHalvesPrintNothing) {
    auto listeners = noListeners(VuriRenameLinkKind::RENAME);
    auto endPoint = idleEndPoint(&listeners);
    {
        Verbose off(false);
        EXPECT_EQ(printed(*endPoint), "");
    }
    Verbose on(true);
    const std::string out = printed(*endPoint);
    EXPECT_EQ(out.find("Transport statistics : tx/rx 0 bytes/0 bytes\n"), 0u) << out;
    EXPECT_NE(out.find(", multiple aware"), std::string::npos) << out;
    EXPECT_EQ(out.find("Initiator statistics"), std::string::npos) << out;
    EXPECT_EQ(out.find("Responder statistics"), std::string::npos) << out;
}

// One rename of three sources into a directory: one moves, one is missing,
// one meets an existing target that may not be replaced. Each side counts
// its own outcomes of the files, and its bytes are the session's.
TEST(ZyrnEndPointRenameLink, BothSidesCountTheFilesOfARunAndTheSessionsBytes) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string make =
        "cd '" + dir.path() + "' && mkdir d && echo a > a.txt && echo x > x.txt && echo y > d/x.txt";
    ASSERT_EQ(std::system(make.c_str()), 0);
    _zyr::node::ZyrnInitiatorRenameProperties options;
    zyrrenamelinktest::offerDefaults(options);
    options.setNoOverwrite(true);
    for (const char* source : {"a.txt", "none.txt", "x.txt"}) options.addSource(source);
    options.setDestination("d");

    ZyrnEndPointRenameLinkStatistics owning;
    ZyrnEndPointRenameLinkStatistics requesting;
    std::string printedOwning;
    zyrrenamelinktest::LoopbackSides sides;
    sides.ended = [&](ZyrnEndPointRenameLink& owner, ZyrnEndPointRenameLink& requester) {
        owner.queryStatistics(owning);
        requester.queryStatistics(requesting);
        Verbose on(true);
        printedOwning = printed(owner);
    };
    uint16_t code = 0;
    try {
        code = zyrrenamelinktest::runOverLoopback(VuriRenameLinkKind::RENAME, options, dir.path(), sides);
    } catch (const std::runtime_error& e) {
        FAIL() << e.what();
    }
    EXPECT_EQ(code, 0xA001);
    const auto& initiator = owning.getInitiatorStatistics();
    EXPECT_EQ(initiator.getNumberOfFilesCompleted(), 1u);
    // The owning side refuses both files itself; the requesting side hears
    // of the missing one as its question and of the refused rename as its
    // outcome, which ends that file in error.
    EXPECT_EQ(initiator.getNumberOfFilesRejected(), 2u);
    EXPECT_EQ(initiator.getNumberOfFilesError(), 0u);
    const auto& responder = requesting.getResponderStatistics();
    EXPECT_EQ(responder.getNumberOfFilesCompleted(), 1u);
    EXPECT_EQ(responder.getNumberOfFilesRejected(), 1u);
    EXPECT_EQ(responder.getNumberOfFilesError(), 1u);
    // Each endpoint fills only its own half's record.
    EXPECT_EQ(owning.getResponderStatistics().getNumberOfFilesCompleted(), 0u);
    EXPECT_EQ(requesting.getInitiatorStatistics().getNumberOfFilesCompleted(), 0u);
    EXPECT_GT(owning.getSessionStatistics().transport.getTx(), 0u);
    EXPECT_GT(requesting.getSessionStatistics().transport.getRx(), 0u);
    EXPECT_EQ(printedOwning.find("Transport statistics : tx/rx 0 bytes"), std::string::npos) << printedOwning;
}

}  // namespace zyrn_end_point_rename_link_test
