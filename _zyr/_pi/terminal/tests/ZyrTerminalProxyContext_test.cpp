// The proxy context's registry of terminals: ids from 1 up, and after
// 0xFFFF again from 1, skipping the ids of terminals still registered.
#include "_zyr/_pi/terminal/ZyrTerminalProxyContext.h"

#include <gtest/gtest.h>

#include <memory>

#include "_zyr/_pi/terminal/terminals/ZyrTerminalProxyTerminalContext.h"
#include "engine/tools-api/ZyrLibrary.h"

namespace zyr_terminal_proxy_context_test {

using _zyr::_pi::terminal::ZyrTerminalProxyContext;
using _zyr::_pi::terminal::ZyrTerminalProxyTerminalContext;

class TerminalRegistry : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        zyr::ZyrLibrary::init();
        zyr::ZyrLibrary::startUp(0, 0, false, false, false, "");
    }
    static void TearDownTestSuite() { zyr::ZyrLibrary::cleanUp(); }

    void SetUp() override {
        ASSERT_EQ(ZYRTPIPC_CmdReqTermCreateConstruct(&request), 0);
        context.reset(ZyrTerminalProxyContext::createInstance(nullptr, "/nonexistent"));
    }
    void TearDown() override {
        context.reset();
        ZYRTPIPC_CmdReqTermCreateDestruct(&request);
    }
    uint16_t create() {
        ZyrTerminalProxyTerminalContext* terminal = context->createTerminal(&request);
        return terminal == nullptr ? 0 : terminal->getId();
    }

    __ZYRTPIPC_CMD_REQ_TERM_CREATE request{};
    std::unique_ptr<ZyrTerminalProxyContext> context;
};

TEST_F(TerminalRegistry, IdsThatWrapSkipTheTerminalsStillRegistered) {
    EXPECT_EQ(create(), 1);
    EXPECT_EQ(create(), 2);
    for (uint32_t id = 3; id <= 0xFFFF; ++id) {
        ASSERT_EQ(create(), id);
        context->removeTerminal(static_cast<uint16_t>(id));
    }
    context->removeTerminal(1);
    EXPECT_EQ(create(), 1);
    EXPECT_EQ(create(), 3);
    EXPECT_NE(context->findTerminal(2), nullptr);
    EXPECT_EQ(context->findTerminal(4), nullptr);
}

}  // namespace zyr_terminal_proxy_context_test
