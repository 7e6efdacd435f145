#include "engine/operations/endpoint/properties/ZyrnResponderProperties.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/runtime/interprocess/ZyrInterProcessException.h"

using _zyr::node::ZyrnProperties;
using _zyr::node::ZyrnResponderProperties;

namespace zyrn_responder_properties_test {

TEST(ZyrnResponderProperties, DirectoryUmasksArePresentOrAbsent) {
    ZyrnResponderProperties p;
    EXPECT_FALSE(p.hasPrivilegeSeparationUmaskDir());
    p.setPrivilegeSeparationUmaskDir(0);
    EXPECT_TRUE(p.hasPrivilegeSeparationUmaskDir());
    EXPECT_EQ(p.getPrivilegeSeparationUmaskDir(), 0);
    p.clearPrivilegeSeparationUmaskDir();
    EXPECT_FALSE(p.hasPrivilegeSeparationUmaskDir());
    p.setPrivilegeSeparationUmaskAnonymousDir(077);
    EXPECT_TRUE(p.hasPrivilegeSeparationUmaskAnonymousDir());
    EXPECT_EQ(p.getPrivilegeSeparationUmaskAnonymousDir(), 077);
}

TEST(ZyrnResponderProperties, ApplyUserPermissionYieldsToPrivilegeSeparation) {
    ZyrnResponderProperties p;
    p.setApplyUserPermission(true);
    EXPECT_TRUE(p.isApplyUserPermission());
    p.setUsePrivilegeSeparation(true);
    EXPECT_FALSE(p.isApplyUserPermission());
}

TEST(ZyrnResponderProperties, SystemStatisticsFlagIsItsOwn) {
    ZyrnResponderProperties responder;
    ZyrnProperties& common = responder;
    common.setStatisticsLogSystem(true);
    EXPECT_TRUE(common.isStatisticsLogSystem());
    EXPECT_FALSE(common.ZyrnProperties::isStatisticsLogSystem());
}

TEST(ZyrnResponderProperties, CopiesKeepEachLogsSettings) {
    auto source = std::make_unique<ZyrnResponderProperties>();
    source->setFileOperationLog(true);
    source->setFileOperationLogRolling(true, false, 1 << 20, 5, "");
    source->setSystemLogRolling(false, true, 0, 0, "%Y");
    source->setIdleTimeout(30);
    source->addAuthorizedKeyFile("/keys");
    source->setCallbackScript(true, "/cb.sh", "/store", true, false, true);
    source->addDocumentRootProperty("pub", "/srv/pub", false, true, false, false, false);
    const std::unique_ptr<ZyrnResponderProperties> clone(source->createClone());
    ZyrnResponderProperties assigned;
    assigned.setIdleTimeout(99);
    assigned.setStatisticsLogSystem(true);
    assigned = *source;
    source.reset();
    for (ZyrnResponderProperties* p : {clone.get(), &assigned}) {
        EXPECT_TRUE(p->isFileOperationLog());
        EXPECT_TRUE(p->isFileOperationLogRollingInFileSize());
        EXPECT_EQ(p->getFileOperationLogRollingFileSize(), 1 << 20);
        EXPECT_EQ(p->getFileOperationLogRollingFileSizeNumberOfbackups(), 5);
        EXPECT_FALSE(p->isStatisticsLogSystem());
        EXPECT_FALSE(p->isStatisticsLogSystemRollingInFileSize());
        EXPECT_EQ(p->getSystemLogRollingDatePattern(), "%Y");
        EXPECT_EQ(p->getIdleTimeout(), 30u);
        EXPECT_EQ(p->getAuthorizedKeyFiles(), std::vector<std::string>{"/keys"});
        EXPECT_TRUE(p->isUsingCallbackScript());
        EXPECT_EQ(p->getCallbackScriptPath(), "/cb.sh");
        EXPECT_TRUE(p->getCallbackScriptNoSymbolicLink());
        EXPECT_EQ(p->getNumberOfDocumentRootProperties(), 1u);
    }
    EXPECT_THROW(assigned.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(assigned.exportViaIPCIOFilterEx(nullptr), _zyr::ipc::ZyrInterProcessException);
}

}  // namespace zyrn_responder_properties_test
