#include "engine/assembly/ZyrEngine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"
#include "engine/runtime/interprocess/ZyrMemoryManager.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrUtility.h"
#include "engine/runtime/tests/ZyrSystemDaemon.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"
#include "engine/transport/ZyrtWebSocketUtil.h"
#include "engine/transport/kelv/kelv_env_func.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::_rt::ZyrMemoryManager;
using _zyr::_rt::ZyrSystem;
using _zyr::_rt::tests::startDaemon;

namespace zyr_engine_test {

// The system object of the assembled engine: every layer takes part in its
// set-up and tear-down.
class ZyrEngineSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        _zyr::engine::installEngineServices();
        ZyrSystem::init();
    }
    void TearDown() override {
        ZyrSystem::teardown();
        ZyrSystem::init();
    }
};

TEST(ZyrEngine, StartingTheLibrariesFillsTheTlsOptionTable) {
    _zyr::engine::installEngineServices();
    ASSERT_TRUE(_zyr::_rt::ZyrUtility::startupLibraries());
    EXPECT_NE(_zyr::transport::ZyrtWebSocketUtil::_get_openssl_option("SSL_OP_NO_TLSv1"), 0u);
    _zyr::_rt::ZyrUtility::cleanupLibraries();
}

// The side decides the version manager: a client outside daemon mode, the
// accepting server in it. Both answer through the system object.
TEST_F(ZyrEngineSystemTest, VersionsAreAnsweredByTheManagerOfTheSide) {
    try {
        ZyrSystem::negotiate(0x19);
        ADD_FAILURE() << "no instance, no answer";
    } catch (const sefo::_rt::SefoIllegalStateException& e) {
        EXPECT_EQ(e.getMessage(), "System is not initialized yet.");
    }
    const auto refusedBy = [](const char* manager) {
        try {
            ZyrSystem::validate(0x02);
        } catch (const _zyr::proto::msg::ZyrpIncompatibleProtocolVersionException& e) {
            return e.getClazzName() == manager;
        }
        return false;
    };
    ZyrSystem::setup(0, 0, false);
    EXPECT_EQ(ZyrSystem::negotiate(0x19), 0x1919);
    EXPECT_TRUE(ZyrSystem::validate(0x08));
    EXPECT_TRUE(refusedBy("_zyr::proto::ZyrpProtocolVersionClientManager"));
    ZyrSystem::teardown();

    startDaemon({}, {}, {}, {}, false, nullptr, 100);
    EXPECT_EQ(ZyrSystem::negotiate(0x12), 0x1212);
    EXPECT_TRUE(refusedBy("_zyr::proto::ZyrpProtocolVersionServerManager"));
}

// A separated child that is not initialised yet never switches Kelv's
// verbose log on; any other set-up that asks for it does (for good).
TEST_F(ZyrEngineSystemTest, KelvVerboseLogIsSwitchedOnOutsideSeparatedChildren) {
    ZyrSystem::setup(0, 0, false);
    // The child's set-up then fails to attach to blocks no parent made here;
    // the Kelv step comes before that.
    EXPECT_THROW(ZyrSystem::_getInstance()->_setup(0, 0, true, 1, 1, true, false, false, false, "", -1, false),
                 sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(kelv_global_is_verbose(), 0);
    ZyrSystem::teardown();
    ZyrSystem::setup(0, 0, true);
    EXPECT_EQ(kelv_global_is_verbose(), 1);
}

TEST_F(ZyrEngineSystemTest, ProcessSeparationSharesBlocksUntilTeardown) {
    startDaemon({}, {}, {}, {}, false, nullptr, 1000, 1000, true);
    EXPECT_TRUE(ZyrSystem::useProcessSeparation());
    EXPECT_TRUE(ZyrSystem::isProcessSeparationInitialized());
    const std::string memName = ZyrMemoryManager::MANAGER_SHM_NAME_;
    const std::string txName = _zyr::_rt::ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_;
    // The bandwidth buckets of both directions are shared the same way.
    const std::string inName = _zyr::transport::ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_;
    const std::string outName = _zyr::transport::ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_SHM_NAME_;
    struct stat st {};
    for (const std::string* name : {&memName, &txName, &inName, &outName}) {
        ASSERT_FALSE(name->empty());
        ASSERT_EQ(::stat(("/dev/shm" + *name).c_str(), &st), 0) << *name;
    }
    ZyrSystem::updateTx(9);
    EXPECT_EQ(ZyrSystem::_getInstance()->_getStatistics().tx(), 9u);
    ZyrSystem::resetProcessShared();
    ZyrSystem::teardown();
    for (const std::string* name : {&memName, &txName, &inName, &outName}) {
        EXPECT_NE(::stat(("/dev/shm" + *name).c_str(), &st), 0) << *name;
    }
    ZyrMemoryManager::MANAGER_SHM_NAME_.clear();
    _zyr::_rt::ZyrSystemStatistics::SYS_STAT_TX_SHM_NAME_.clear();
    _zyr::_rt::ZyrSystemStatistics::SYS_STAT_RX_SHM_NAME_.clear();
}

}  // namespace zyr_engine_test
