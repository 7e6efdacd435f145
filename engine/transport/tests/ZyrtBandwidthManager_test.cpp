#include "engine/transport/bandwidth/ZyrtBandwidthManager.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "engine/runtime/tests/SharedMemoryFile.h"
#include "engine/transport/bandwidth/ZyrtBandwidthManagedChannelContext.h"
#include "engine/transport/tests/ZyrtFakeClock.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::transport::ZyrtBandwidthManagedChannelContext;
using _zyr::transport::ZyrtBandwidthManager;

namespace {

using zyrtest::shmExists;

class ZyrtBandwidthManagerTest : public ::testing::Test {
protected:
    void TearDown() override {
        ZyrtBandwidthManager::s_teardown(true);
        ZyrtBandwidthManager::s_teardown(false);
        ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_.clear();
        ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_SHM_NAME_.clear();
    }

    ZyrtFakeClock clock;
};

TEST_F(ZyrtBandwidthManagerTest, UnsetManagerRefusesUse) {
    ZyrtBandwidthManager manager(true);
    EXPECT_THROW(manager.acquire(1), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.setTotalBandwidthManagement(1000), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager.getTotalLimitation(), sefo::_rt::SefoIllegalStateException);
    // The locks were released: a set-up still goes through.
    manager._setup(false, false);
    EXPECT_THROW(manager.acquire(-1), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(manager.registerBandwidthManagement(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(manager.unregisterBandwidthManagement(nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(manager.updateBandwidthManagement(nullptr, 1), sefo::_rt::SefoNullPointerException);
    ZyrtBandwidthManagedChannelContext bucket;
    manager.registerBandwidthManagement(&bucket);
    manager.updateBandwidthManagement(&bucket, 1000);
    manager.unregisterBandwidthManagement(&bucket);
    EXPECT_TRUE(manager.isInbound());
    EXPECT_EQ(ZyrtBandwidthManager::getDefaultInstance(true), &ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_);
    EXPECT_EQ(ZyrtBandwidthManager::getDefaultInstance(false), &ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_);
}

TEST_F(ZyrtBandwidthManagerTest, PrivateSetupTeardownAndSetupAgain) {
    ZyrtBandwidthManager manager;
    for (int round = 0; round < 2; ++round) {
        manager._setup(false, false);
        // No total limit until one is set.
        EXPECT_EQ(manager.getTotalLimitation(), -1) << round;
        EXPECT_EQ(manager.acquire(1000000), 1000000) << round;

        manager.setTotalBandwidthManagement(1000000);
        EXPECT_EQ(manager.acquire(40000), 31250);
        EXPECT_EQ(manager.acquire(1), 0);
        clock.advance(QUARTER);
        EXPECT_EQ(manager.acquire(40000), 31250);
        clock.advance(-QUARTER);  // a clock going back ends the quarter too
        EXPECT_EQ(manager.acquire(40000), 31250);

        manager.setTotalBandwidthManagement(10000000000LL);
        EXPECT_EQ(manager.getTotalLimitation(), 10000000000LL);
        manager.setTotalBandwidthManagement(10000000001LL);
        EXPECT_EQ(manager.getTotalLimitation(), -1);

        manager._teardown();
        EXPECT_EQ(manager.acquire(1000), 0);
        EXPECT_EQ(manager.getTotalLimitation(), 0);
        manager.setTotalBandwidthManagement(1000000);
        EXPECT_EQ(manager.getTotalLimitation(), 0);
        EXPECT_EQ(manager._getReferenceCount(), 0u);
    }
}

TEST_F(ZyrtBandwidthManagerTest, TwoProcessesShareOneBudget) {
    ZyrtBandwidthManager::s_setup(false, true, true);
    ZyrtBandwidthManager* manager = ZyrtBandwidthManager::getDefaultInstance(false);
    const std::string name = ZyrtBandwidthManager::DEFAULT_MANAGER_OUTBOUND_SHM_NAME_;
    ASSERT_EQ(name.rfind("/zyr_bw_man_outbound_", 0), 0u) << name;
    ASSERT_EQ(name.size(), std::string("/zyr_bw_man_outbound_").size() + 32);
    mode_t mode = 0;
    ASSERT_TRUE(shmExists(name, &mode));
    EXPECT_EQ(mode, 0600u);
    EXPECT_EQ(manager->_getReferenceCount(), 1u);
    EXPECT_EQ(manager->getTotalLimitation(), -1);

    manager->setTotalBandwidthManagement(1000000);
    EXPECT_EQ(manager->acquire(20000), 20000);

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        int code = 0;
        try {
            // The object inherited through fork is let go without counting.
            ZyrtBandwidthManager::s_setup(false, true, false);
            if (manager->_getReferenceCount() != 2) code = 1;
            if (manager->getTotalLimitation() != 1000000) code = 2;
            if (manager->acquire(40000) != 11250) code = 3;  // what the parent left
            if (manager->acquire(1) != 0) code = 4;
            ZyrtBandwidthManager::s_teardown(false);
            if (manager->acquire(1) != 0) code = 5;
        } catch (...) {
            code = 9;
        }
        ::_exit(code);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    EXPECT_EQ(manager->_getReferenceCount(), 1u);
    EXPECT_TRUE(shmExists(name));
    EXPECT_EQ(manager->acquire(1), 0);
    clock.advance(QUARTER);
    EXPECT_EQ(manager->acquire(40000), 31250);

    ZyrtBandwidthManager::s_teardown(false);
    EXPECT_FALSE(shmExists(name));
    EXPECT_EQ(manager->acquire(1), 0);
    EXPECT_EQ(manager->getTotalLimitation(), 0);
}

TEST_F(ZyrtBandwidthManagerTest, RepeatedInitialSetupTakesFreshNamesAndLeavesNone) {
    std::string names[2];
    for (std::string& name : names) {
        ZyrtBandwidthManager::s_setup(true, true, true);
        name = ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_;
        EXPECT_TRUE(shmExists(name));
        EXPECT_EQ(ZyrtBandwidthManager::getDefaultInstance(true)->_getReferenceCount(), 1u);
        ZyrtBandwidthManager::s_resetProcessShared(true);
        ZyrtBandwidthManager::s_teardown(true);
        EXPECT_FALSE(shmExists(name));
    }
    EXPECT_NE(names[0], names[1]);
}

TEST_F(ZyrtBandwidthManagerTest, AttachingNeedsAnInheritedNameOfTheDirection) {
    ZyrtBandwidthManager* manager = ZyrtBandwidthManager::getDefaultInstance(true);
    // No name inherited yet.
    EXPECT_THROW(ZyrtBandwidthManager::s_setup(true, true, false), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(manager->acquire(1), sefo::_rt::SefoIllegalStateException);
    // A name of the other direction.
    ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_ = "/zyr_bw_man_outbound_0123";
    EXPECT_THROW(ZyrtBandwidthManager::s_setup(true, true, false), sefo::_rt::SefoIllegalStateException);
    EXPECT_EQ(manager->_getReferenceCount(), 0u);

    // An inherited name whose block is gone: a new block is made under it.
    const std::string name = "/zyr_bw_man_inbound_" + std::to_string(::getpid()) + "_test";
    ZyrtBandwidthManager::DEFAULT_MANAGER_INBOUND_SHM_NAME_ = name;
    ZyrtBandwidthManager::s_setup(true, true, false);
    EXPECT_TRUE(shmExists(name));
    EXPECT_EQ(manager->_getReferenceCount(), 1u);
    ZyrtBandwidthManager::s_teardown(true);
    EXPECT_FALSE(shmExists(name));
}

TEST_F(ZyrtBandwidthManagerTest, ResetProcessSharedChangesNothing) {
    ZyrtBandwidthManager::s_resetProcessShared(false);  // before any set-up
    ZyrtBandwidthManager::s_setup(false, false, false);
    ZyrtBandwidthManager* manager = ZyrtBandwidthManager::getDefaultInstance(false);
    manager->setTotalBandwidthManagement(1000000);
    EXPECT_EQ(manager->acquire(10000), 10000);
    ZyrtBandwidthManager::s_resetProcessShared(false);
    EXPECT_EQ(manager->getTotalLimitation(), 1000000);
    EXPECT_EQ(manager->acquire(40000), 21250);
}

}  // namespace
