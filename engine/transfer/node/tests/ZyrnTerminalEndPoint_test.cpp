// The terminal's numbering of its operations and what it does without a
// session; a terminal session at work is the end-to-end tests' part.
#include "engine/transfer/node/ZyrnTerminalEndPoint.h"

#include <gtest/gtest.h>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTerminalEndPointStatistics.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace zyrn_terminal_end_point_test {

using _zyr::node::ZyrnTerminalEndPoint;
using _zyr::node::ZyrnTerminalEndPointOperationSequenceGenerator;

// The expected values depend on one another: a single generator runs through the test, so the
// checks have to stay in this order.
TEST(ZyrnTerminalEndPoint, OperationsAreNumberedFromOneAndTheNumberingWrapsPast0xFFFF) {
    ZyrnTerminalEndPointOperationSequenceGenerator generator;
    EXPECT_EQ(generator.nextSequence(), 1);
    EXPECT_EQ(generator.nextSequence(), 2);
    uint16_t last = 2;
    // 1 and 2 are already drawn, so the loop takes 3 to 0xFFFF, which is 65533 calls. The counter
    // n is 32 bits wide because a uint16_t could not exceed 0xFFFF and the loop would not end.
    for (uint32_t n = 3; n <= 0xFFFF; ++n) last = generator.nextSequence();
    EXPECT_EQ(last, 0xFFFF);
    // After 0xFFFF comes 1, so 0 is skipped; a plain uint16_t increment would give 0 here.
    EXPECT_EQ(generator.nextSequence(), 1);
}

// A property set of a class the terminal does not run.
class NotAnOperation : public _zyr::node::ZyrnInitiatorTransferProperties {};

TEST(ZyrnTerminalEndPoint, AnUnknownPropertyClassIsRefusedWithoutDrawingANumber) {
    ZyrnTerminalEndPoint terminal(nullptr, nullptr, nullptr, false);
    _zyr::node::ZyrnInitiatorProperties common;
    NotAnOperation derived;
    EXPECT_THROW(terminal.createOperationEndPoint(common, nullptr, nullptr), sefo::_rt::SefoIllegalArgumentException);
    // The derived class is refused just as the common base is, although it is a transfer property
    // set by inheritance. The match is therefore on the exact class; a test that also took
    // subclasses would let it through to the session check below.
    EXPECT_THROW(terminal.createOperationEndPoint(derived, nullptr, nullptr), sefo::_rt::SefoIllegalArgumentException);
    // A transfer needs the session, which this terminal lacks.
    _zyr::node::ZyrnInitiatorTransferProperties transfer;
    EXPECT_THROW(terminal.createOperationEndPoint(transfer, nullptr, nullptr), sefo::_rt::SefoIllegalStateException);
    // Three calls have thrown by now and the first number is still unused. Drawing a number before
    // the checks would leave a gap and give 2 or more here.
    EXPECT_EQ(terminal._getGenerator().nextSequence(), 1);
}

TEST(ZyrnTerminalEndPoint, WithoutASessionItAnswersAndForwardsNothing) {
    ZyrnTerminalEndPoint terminal(nullptr, nullptr, nullptr, false);
    EXPECT_FALSE(terminal.isWorking());
    EXPECT_EQ(terminal.getExitCode(), 0);
    EXPECT_TRUE(terminal.isInitiator());
    EXPECT_FALSE(terminal.isServer());
    EXPECT_NO_THROW(terminal.updateBandwidthManagement(1, 2, 3, 4));
    EXPECT_NO_THROW(terminal.unbindTransport());
    EXPECT_NO_THROW(terminal.closeTransport());
    // Closing without a session does nothing, so the transport does not count as closed
    // afterwards.
    EXPECT_FALSE(terminal.isTransportClosed());
    // Without a session the statistics stay as made.
    _zyr::node::ZyrnTerminalEndPointStatistics statistics;
    terminal.queryStatistics(statistics);
    EXPECT_EQ(statistics.getTransportStatistics()->getTx(), 0u);
    EXPECT_EQ(statistics.getTransportStatistics()->getRx(), 0u);
    EXPECT_NO_THROW(terminal.printStatistics());
    // The calls that need a session throw, unlike the quiet ones above, and the exception class
    // differs by method. EXPECT_THROW catches by reference, so a subclass of the named exception
    // passes as well.
    EXPECT_THROW(terminal.shutdown(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(terminal.createWaitForNextOperationEndPoint(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(terminal.notifyKelvCongestionMode("FAIR"), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(terminal.getSequence(), sefo::_rt::SefoUnsupportedOperationException);
    EXPECT_THROW(terminal.execute(), sefo::_rt::SefoRuntimeException);
    EXPECT_THROW(terminal.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(terminal.importViaIPCIOFilter(nullptr), sefo::_rt::SefoStdException);
    // The first reason recorded stays the exit code.
    terminal._setAbortReason(0xB001);
    terminal._setAbortReason(0xBFFC);
    // The exit code was 0 at the top of this test. The first call made it 0xB001, and the second,
    // with 0xBFFC, leaves that in place.
    EXPECT_EQ(terminal.getExitCode(), 0xB001);
}

}  // namespace zyrn_terminal_end_point_test
