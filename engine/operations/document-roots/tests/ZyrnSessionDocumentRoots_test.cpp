#include "engine/operations/document-roots/ZyrnSessionDocumentRoots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "testsupport/TempDir.h"

namespace zyrn_session_document_roots_test {

using _zyr::_rt::ZyrFile;
using _zyr::node::ZyrnResponderProperties;
using _zyr::node::ZyrnSessionDocumentRoots;
using _zyr::proto::ZyrpSessionProperties;

constexpr uint32_t READ = 1;
constexpr uint32_t WRITE = 2;

bool acquire(ZyrpSessionProperties& properties, const std::string& path, uint32_t kind, uint32_t& reason) {
    std::unique_ptr<ZyrFile> file(ZyrFile::createInstance(path));
    reason = 0;
    return properties.acquire(*file, kind, reason, false);
}

// The responder's settings reach the session's properties: the plain
// values, the roots in their order with their permissions, and the first
// root as the default one.
TEST(ZyrnSessionDocumentRootsTest, TheResponderSettingsBoundTheSessionsPaths) {
    zyrtest::TempDir tmp;
    const std::string readOnly = tmp.file("public");
    const std::string writable = tmp.file("upload");
    ASSERT_EQ(::mkdir(readOnly.c_str(), 0700), 0);
    ASSERT_EQ(::mkdir(writable.c_str(), 0700), 0);
    ZyrnResponderProperties settings;
    settings.setIdleTimeout(90);
    settings.setUserDirectoryFallbackAvailable(true);
    settings.setRejectOnUserHomeDirectoryNotFound(true);
    settings.setMaximumAuthenticationTries(4);
    settings.addDocumentRootProperty("public", readOnly, false, true, false, false, false);
    settings.addDocumentRootProperty("upload", writable, false, true, true, false, false);

    ZyrpSessionProperties properties;
    EXPECT_EQ(properties.getDefaultDocumentRoot(), nullptr);
    uint32_t reason = 0;
    EXPECT_TRUE(acquire(properties, tmp.file("anywhere"), WRITE, reason)) << "no roots: every access is allowed";

    ZyrnSessionDocumentRoots::loadResponderNodeProperties(properties, settings);
    EXPECT_EQ(properties.getIdleTimeout(), 90u);
    EXPECT_TRUE(properties.isUserDirectoryFallbackAvailable());
    EXPECT_TRUE(properties.isRejectOnUserHomeDirectoryNotFound());
    EXPECT_EQ(properties.getMaximumAuthenticationTries(), 4);
    ASSERT_NE(properties.getDefaultDocumentRoot(), nullptr);
    EXPECT_EQ(*properties.getDefaultDocumentRoot(), readOnly);

    struct Case {
        std::string path;
        uint32_t kind;
        bool granted;
        uint32_t reason;
    };
    const Case cases[] = {
        {readOnly + "/a", READ, true, 0},
        {readOnly + "/a", WRITE, false, 2},
        {writable + "/a", WRITE, true, 0},
        {tmp.file("elsewhere"), READ, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " kind " + std::to_string(c.kind));
        EXPECT_EQ(acquire(properties, c.path, c.kind, reason), c.granted);
        EXPECT_EQ(reason, c.reason);
    }
}

TEST(ZyrnSessionDocumentRootsTest, ARelativeRootIsRefusedAndTheSettingsStayUnloaded) {
    ZyrnResponderProperties settings;
    settings.setIdleTimeout(90);
    settings.addDocumentRootProperty("relative", "srv/data", false, true, false, false, false);
    ZyrpSessionProperties properties;
    EXPECT_THROW(ZyrnSessionDocumentRoots::loadResponderNodeProperties(properties, settings),
                 sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(properties.getIdleTimeout(), 0u);
    EXPECT_EQ(properties.getDefaultDocumentRoot(), nullptr);
}

}  // namespace zyrn_session_document_roots_test
