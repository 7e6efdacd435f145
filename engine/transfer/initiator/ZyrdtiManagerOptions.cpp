// The sending-side manager's option queries that have a rule of their own:
// the attribute choices count only when attributes are kept.
#include "engine/protocol/security/ZyrpProtocolVersionUtility.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiManager";
}

bool ZyrdtiManager::isPreserveFileAttributes() const {
    return _properties.isPreservePermission();
}

bool ZyrdtiManager::isPreserveFileAttributesAll() const {
    const ZyrdtiProperties& p = _properties;
    return p.isPreservePermission() && !p.isPreservePermissionMode() && !p.isPreservePermissionOwnerGroup() &&
           !p.isPreservePermissionTimestamps() && !p.isPreservePermissionWin32Attributes() &&
           !p.isPreserveExecutability() && !p.isPreserveOwner() && !p.isPreserveGroup() && !p.isPreserveModified() &&
           !p.isPreserveAccessed() && !p.isPreserveCreated();
}

// Each attribute choice, only while attributes are kept at all.
#define ZYRDTI_PRESERVE_(Name, Option)                                     \
    bool ZyrdtiManager::Name() const {                                     \
        return _properties.isPreservePermission() && _properties.Option(); \
    }
ZYRDTI_PRESERVE_(isPreserveFileAttributesMode, isPreservePermissionMode)
ZYRDTI_PRESERVE_(isPreserveFileAttributesOwnerGroup, isPreservePermissionOwnerGroup)
ZYRDTI_PRESERVE_(isPreserveFileAttributesTimestamps, isPreservePermissionTimestamps)
ZYRDTI_PRESERVE_(isPreserveFileAttributesWin32Attributes, isPreservePermissionWin32Attributes)
ZYRDTI_PRESERVE_(isPreserveFileAttributesTimestampsNoDirectory, isPreservePermissionTimestampsNoDirectory)
ZYRDTI_PRESERVE_(isPreserveFileAttributesTimestampsOnDirectoryExit, isPreservePermissionTimestampsOnDirectoryExit)
ZYRDTI_PRESERVE_(isPreserveFileAttributesExecutability, isPreserveExecutability)
ZYRDTI_PRESERVE_(isPreserveFileAttributesOwner, isPreserveOwner)
ZYRDTI_PRESERVE_(isPreserveFileAttributesGroup, isPreserveGroup)
ZYRDTI_PRESERVE_(isPreserveFileAttributesModified, isPreserveModified)
ZYRDTI_PRESERVE_(isPreserveFileAttributesCreated, isPreserveCreated)
ZYRDTI_PRESERVE_(isPreserveFileAttributesAccessed, isPreserveAccessed)
ZYRDTI_PRESERVE_(isPreserveOwnerGroupByNames, isPreserveByNames)
ZYRDTI_PRESERVE_(isNotPreserveModifiedForDirectory, isNotPreserveModifiedForDirectory)
ZYRDTI_PRESERVE_(isNotPreserveModifiedForLink, isNotPreserveModifiedForLink)
ZYRDTI_PRESERVE_(isTryAccessedStayInProgress, isTryAccessedStayInProgress)
#undef ZYRDTI_PRESERVE_

bool ZyrdtiManager::isNoDirectoryCreationBySourceDirectoryName() const {
    if (!_properCopyAndSync) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return _properties.isNoDirectoryCreationBySourceDirectoryName();
}

bool ZyrdtiManager::keepsTransferInOneFileSystem() const {
    return _properties.getSyncExOneFileSystem() != 0;
}

bool ZyrdtiManager::createsBoundaryDirectoriesAroundOneFileSystem() const {
    return _properties.getSyncExOneFileSystem() == 1;
}

bool ZyrdtiManager::expectsRemoteFileIOAlignment(int64_t size) const {
    return _properties.getFileIOExtensionDirect() && _properties.getFileIOExtensionWorksOnRemote() &&
           (!_properties.getFileIOExtensionWorksInDynamic() ||
            size >= _properties.getFileIOExtensionAlignmentIOThreshold());
}

bool ZyrdtiManager::useFileAttrsCounterSite(bool answering) const {
    if (!_zyr::proto::ZyrpProtocolVersionUtility::isSupported(
            _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_PROTO_FILE_STAT_SUPPORT_, getProtocolVersion())) {
        return false;
    }
    if (_properties.isUseFileFilterHandler() || _properties.isSyncExRsyncCompatible()) return true;
    return answering == isAvailableForInteraction() && !_properties.isSyncEx() &&
           _properties.getOverwriteMode() == ZyrdtOverwriteMode::CONFIRM;
}

}  // namespace _zyr::driver::transfer::initiator
