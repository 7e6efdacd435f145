#include "engine/operations/VuriProperties.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/operations/driver/VuriSessionDriver.h"
#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::VuriProperties;
using _zyr::driver::_session::VuriSessionDriver;
using _zyr::node::ZyrnProperties;

namespace vuri_properties_test {

SEFOLogHandler* const kParameters = reinterpret_cast<SEFOLogHandler*>(0x10);
SEFOLogHandler* const kOutput = reinterpret_cast<SEFOLogHandler*>(0x20);

class FakeSessionDriver : public VuriSessionDriver {
public:
    uint64_t bufferSize = 1 << 20;
    bool callbackScript = false;
    int prepared = 0;

    uint64_t getBufferSize() const override { return bufferSize; }
    bool isUsingCallbackScript() const override { return callbackScript; }
    SEFOLogHandler* getCallbackScriptParameterOutputLogHandler() const override {
        return prepared > 0 ? kParameters : nullptr;
    }
    SEFOLogHandler* getCallbackScriptOutputOutputLogHandler() const override {
        return prepared > 0 ? kOutput : nullptr;
    }
    void prepareCallbackResources() override { ++prepared; }
    bool isUsingSessionSecurity() const override { return true; }
    bool isAvailableForInteraction() const override { return true; }
    bool isUsingPrivilegeSeparation() const override { return false; }
    bool isUserDirecotryFallbackAvailable() const override { return false; }
    bool isServer() const override { return false; }
    void queryTransportEndPointDescription(std::string&, std::string&, std::string&) const override {}
    void queryLoginUsernameDescription(std::string&) const override {}
};

TEST(VuriProperties, SetupCopiesSettingsAndRoundsBlockSizes) {
    ZyrnProperties node;
    node.setInitialContentBlockSize(8 << 20);  // above the 1 MiB buffer
    node.setMaximumContentBlockSize(4 << 20);
    node.setInitialHeaderBlockSize(64 << 10);  // above its smaller maximum
    node.setMaximumHeaderBlockSize(16 << 10);
    node.setMaximumNumberOfFilesOnce(7);
    node.setUseFileLock(true);
    node.setFileLockRetries(3);
    node.setAtomicLikeSaving(true, false, "pre", "suf", 0, 9, "/t", "/p", 100, true, false, true);

    FakeSessionDriver driver;
    VuriProperties properties;
    EXPECT_EQ(properties.getInitialContentBlockSize(), 0u);
    properties._setup(&driver, node, nullptr);
    EXPECT_EQ(properties.getInitialContentBlockSize(), 1u << 20);
    EXPECT_EQ(properties.getMaximumContentBlockSize(), 1u << 20);
    EXPECT_EQ(properties.getInitialHeaderBlockSize(), 16u << 10);
    EXPECT_EQ(properties.getMaximumHeaderBlockSize(), 16u << 10);
    EXPECT_EQ(properties.getMaximumNumberOfFilesOnce(), 7u);
    EXPECT_TRUE(properties.useFileLock());
    EXPECT_EQ(properties.getFileLocksRetries(), 3u);
    EXPECT_TRUE(properties.useAtomicLikeSaving());
    EXPECT_EQ(properties.getAtomicLikeSavingRandomPrefixLength(), 6);
    EXPECT_EQ(properties.getAtomicLikeSavingRandomSuffixLength(), 9);
    EXPECT_EQ(properties.getAtomicLikeSavingPrefix(), "pre");
    EXPECT_EQ(properties.getAtomicLikeSavingThreshold(), 100);
    EXPECT_TRUE(properties.isAtomicLikeSavingRejectOverwriteRequest());
    EXPECT_TRUE(properties.isUsingSessionSecurity());
    EXPECT_TRUE(properties.isAvailableForInteraction());
    EXPECT_EQ(driver.prepared, 0);
    EXPECT_EQ(properties.getCallbackScriptParameterOutputLogHandler(), nullptr);
}

TEST(VuriProperties, CallbackResourcesArePreparedWhenTheScriptIsUsed) {
    ZyrnProperties node;
    FakeSessionDriver driver;
    driver.callbackScript = true;
    VuriProperties properties;
    properties._setup(&driver, node, nullptr);
    EXPECT_EQ(driver.prepared, 1);
    EXPECT_EQ(properties.getCallbackScriptParameterOutputLogHandler(), kParameters);
    EXPECT_EQ(properties.getCallbackScriptOutputOutputLogHandler(), kOutput);
    EXPECT_THROW(properties._setup(nullptr, node, nullptr), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(properties._prepareCallbackResources(nullptr), sefo::_rt::SefoNullPointerException);
}

}  // namespace vuri_properties_test
