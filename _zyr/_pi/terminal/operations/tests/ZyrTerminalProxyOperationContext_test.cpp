/*
 * Checks what a context does on its own, with no sender and no operation behind it. One test
 * follows its reference count, where the release that reports true hands the deletion to its
 * caller. The other goes through the requests and finds that they answer with a code or false,
 * except the sequence comparison.
 */
#include "_zyr/_pi/terminal/operations/ZyrTerminalProxyOperationContext.h"

#include <gtest/gtest.h>

#include <memory>

#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::_pi::terminal {
namespace zyr_terminal_proxy_operation_context_test {

TEST(ZyrTerminalProxyOperationContextTest, TheLastReleaseIsTheDeletersAndAnotherIsABookkeepingError) {
    ZyrTerminalProxyOperationContext* context =
        ZyrTerminalProxyOperationContext::createInstance(4, 1, nullptr, nullptr, "/nonexistent");
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->getId(), 4);
    context->retain();                 // the map's
    EXPECT_FALSE(context->release());  // the creator's
    // The creator's reference counts from the start, so one retain makes two and the second
    // release reaches zero.
    EXPECT_TRUE(context->release());   // the map's, the last
    // Throwing leaves the object alive, so the delete below is still the one that frees it.
    EXPECT_THROW(context->release(), sefo::_rt::SefoIllegalStateException);
    delete context;
}

TEST(ZyrTerminalProxyOperationContextTest, WithoutAnOperationEveryRequestAnswersTwo) {
    std::unique_ptr<ZyrTerminalProxyOperationContext> context(
        ZyrTerminalProxyOperationContext::createInstance(1, 1, nullptr, nullptr, ""));
    bool flag = true;
    uint8_t exitCode = 1;
    uint16_t reason = 1;
    EXPECT_EQ(context->start(), 2);
    EXPECT_EQ(context->isWorking(flag), 2);
    EXPECT_EQ(context->getResult(exitCode, reason), 2);
    EXPECT_EQ(context->shutdown(), 2);
    EXPECT_EQ(context->abort(1, true), 2);
    EXPECT_EQ(context->onAbort(1, false), 2);
    // This request throws where its neighbours answer 2.
    EXPECT_THROW(context->equalsAsSequence(1), sefo::_rt::SefoIllegalStateException);
    __ZYRTPIPC_CMD_RESP answer{};
    EXPECT_FALSE(context->notifyTransferInitiatorOverwriteAccepted(answer, true, true));
    EXPECT_FALSE(context->notifyTransferResponderOverwriteAccepted(answer, true, true));
}

}  // namespace zyr_terminal_proxy_operation_context_test
}  // namespace _zyr::_pi::terminal
