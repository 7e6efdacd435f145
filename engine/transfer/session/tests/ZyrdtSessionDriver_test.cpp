#include "engine/transfer/session/ZyrdtSessionDriver.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::session::ZyrdtSessionDriver;
using _zyr::driver::transfer::session::ZyrpSessionInitiator_;
using _zyr::driver::transfer::session::ZyrpSessionResponder_;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;

namespace zyrdt_session_driver_test {

using zyrdttest::TableDriver;

TEST(ZyrdtSessionDriver, EachSideFindsOnlyItsOwnAdapterOnceTheTableIsSet) {
    for (const bool initiator : {true, false}) {
        SCOPED_TRACE(initiator ? "sending side" : "receiving side");
        zyrdttest::DriverParts parts;
        parts.handler.values.initiator = initiator;
        TableDriver driver(&parts.intercepter, &parts.handler, nullptr, &parts.session, false, false, true, nullptr);
        EXPECT_EQ(driver.isInitiator(), initiator);
        if (initiator) {
            EXPECT_EQ(driver.getResponder(), nullptr);
            EXPECT_THROW(driver.getInitiator(), SefoNullPointerException);
        } else {
            EXPECT_EQ(driver.getInitiator(), nullptr);
            EXPECT_THROW(driver.getResponder(), SefoNullPointerException);
        }
        int adapter = 0;
        driver.setTable(&adapter);
        EXPECT_EQ(static_cast<void*>(driver.getInitiator()), initiator ? &adapter : nullptr);
        EXPECT_EQ(static_cast<void*>(driver.getResponder()), initiator ? nullptr : &adapter);
    }
}

TEST(ZyrdtSessionDriver, RefusesToBeBuiltWithoutTheTransferHandler) {
    zyrdttest::DriverParts parts;
    EXPECT_THROW(ZyrdtSessionDriver(&parts.intercepter, nullptr, nullptr, &parts.session, false, false, true, nullptr),
                 SefoIllegalStateException);
}

TEST(ZyrdtSessionDriver, TheRequestingSideAnswersItsSessionQuestionsWithoutTheIntercepter) {
    zyrdttest::DriverParts parts;
    ZyrdtSessionDriver requesting(nullptr, &parts.handler, nullptr, &parts.session, false, false, true, nullptr);
    EXPECT_FALSE(requesting.isServer());
    EXPECT_FALSE(requesting.isUsingPrivilegeSeparation());
    std::string text = "kept";
    requesting.queryLoginUsernameDescription(text);
    std::string proto = "p", local = "l", foreign = "f";
    requesting.queryTransportEndPointDescription(proto, local, foreign);
    EXPECT_EQ(text + proto + local + foreign, "keptplf");
    // Session security is asked on both sides.
    EXPECT_THROW(requesting.isUsingSessionSecurity(), SefoIllegalStateException);

    ZyrdtSessionDriver accepting(nullptr, &parts.handler, nullptr, &parts.session, false, true, false, nullptr);
    EXPECT_TRUE(accepting.isServer());
    EXPECT_FALSE(accepting.isAvailableForInteraction());
    EXPECT_THROW(accepting.isUsingPrivilegeSeparation(), SefoIllegalStateException);
    EXPECT_THROW(accepting.queryLoginUsernameDescription(text), SefoIllegalStateException);

    parts.intercepter.privilegeSeparation = true;
    parts.intercepter.sessionSecurity = true;
    auto driver = parts.makeDriver(/*acceptingSide=*/true);
    EXPECT_TRUE(driver->isUsingPrivilegeSeparation());
    EXPECT_TRUE(driver->isUsingSessionSecurity());
    EXPECT_EQ(parts.intercepter.asked, 2);
}

TEST(ZyrdtSessionDriver, OptionsComeFromTheHandlerUnchanged) {
    zyrdttest::DriverParts parts;
    auto& v = parts.handler.values;
    parts.session.setBufferSize(1 << 20);
    v.bufferSize = 4096;  // the operation's own size inside a terminal session
    v.sources = {"a", "b"};
    v.getNumberOfSources = 2;
    v.hasNextSupplyingSource = true;
    v.supplyingSources = {"late"};
    v.atomicLikeSavingOverwriteTemporaryFile = true;
    v.privileged = true;
    v.getSyncExNumberOfMaximumDeletion = -1;
    v.getCopyAs = "renamed";
    auto driver = parts.makeDriver();

    EXPECT_EQ(driver->getBufferSize(), 4096u);
    EXPECT_EQ(driver->getNumberOfSources(), 2);
    EXPECT_EQ(driver->getSource(1), "b");
    EXPECT_THROW(driver->getSource(2), std::out_of_range);
    EXPECT_TRUE(driver->hasNextSupplyingSource());
    EXPECT_EQ(driver->getNextSuppliyingSource(), "late");
    EXPECT_TRUE(v.supplyingSources.empty());
    EXPECT_TRUE(driver->isAtomicLikeSavingOverwriteTempFile());
    EXPECT_TRUE(driver->isPrivileged());
    EXPECT_EQ(driver->getSyncExNumberOfMaximumDeletion(), -1);
    EXPECT_EQ(&driver->getCopyAs(), &v.getCopyAs);
    EXPECT_FALSE(driver->isLoopback());
    EXPECT_EQ(driver->getResumingOutputParser(), nullptr);
}

}  // namespace zyrdt_session_driver_test
