// Which of the sender's attributes the receiving side applies to an entry.
#include "engine/transfer/responder/ZyrdtrManager.h"

#include "engine/operations/document-roots/VuriAccessRightsToken.h"

namespace _zyr::driver::transfer::responder {

bool ZyrdtrManager::_isPreserveFileAttributesAll() const {
    const ZyrdtrProperties& p = _properties;
    return !p.isPreservePermissionMode() && !p.isPreservePermissionOwnerGroup() &&
           !p.isPreservePermissionTimestamps() && !p.isPreservePermissionWin32Attributes() &&
           !p.isPreserveExecutability() && !p.isPreserveOwner() && !p.isPreserveGroup() && !p.isPreserveModified() &&
           !p.isPreserveAccessed() && !p.isPreserveCreated();
}

bool ZyrdtrManager::_isExcludedFromAll(bool d, bool l) const {
    return (d && (_properties.isPreservePermissionTimestampsNoDirectory() ||
                  _properties.isNotPreserveModifiedForDirectory())) ||
           (l && _properties.isNotPreserveModifiedForLink());
}

bool ZyrdtrManager::isPreserveFileAttributesAll(bool d, bool l) const {
    return isPreserveFileAttributes() && _isPreserveFileAttributesAll() && !_isExcludedFromAll(d, l);
}

bool ZyrdtrManager::isPreserveFileAttributesMode(bool d, bool l) const {
    return isPreserveFileAttributes() &&
           (_isPreserveFileAttributesAll() ? _isExcludedFromAll(d, l) : _properties.isPreservePermissionMode());
}

bool ZyrdtrManager::isPreserveFileAttributesOwnerGroup(bool d, bool l) const {
    return isPreserveFileAttributes() &&
           (_isPreserveFileAttributesAll() ? _isExcludedFromAll(d, l) : _properties.isPreservePermissionOwnerGroup());
}

bool ZyrdtrManager::isPreserveFileAttributesWin32Attributes(bool d, bool l) const {
    return isPreserveFileAttributes() &&
           (_isPreserveFileAttributesAll() ? _isExcludedFromAll(d, l)
                                           : _properties.isPreservePermissionWin32Attributes());
}

bool ZyrdtrManager::isPreserveFileAttributesOwner(bool d, bool l) const {
    if (!isPreserveFileAttributes()) return false;
    if (_isPreserveFileAttributesAll()) return _isExcludedFromAll(d, l);
    return _properties.isPreserveOwner() &&
           (!isSyncExRsyncCompatible() || _shouldPerformPrivilegedOperation("--owner", false));
}

bool ZyrdtrManager::isPreserveFileAttributesGroup(bool d, bool l) const {
    if (!isPreserveFileAttributes()) return false;
    if (_isPreserveFileAttributesAll()) return _isExcludedFromAll(d, l);
    return _properties.isPreserveGroup() &&
           (!isSyncExRsyncCompatible() || _shouldPerformPrivilegedOperation("--group", true));
}

bool ZyrdtrManager::isPreserveFileAttributesTimestamps(bool d, bool) const {
    return isPreserveFileAttributes() && !_isPreserveFileAttributesAll() &&
           _properties.isPreservePermissionTimestamps() &&
           !(d && _properties.isPreservePermissionTimestampsNoDirectory());
}

bool ZyrdtrManager::isPreserveFileAttributesModified(bool d, bool l) const {
    return isPreserveFileAttributes() && !_isPreserveFileAttributesAll() && _properties.isPreserveModified() &&
           !_isExcludedFromAll(d, l);
}

bool ZyrdtrManager::isPreserveFileAttributesAccessed(bool d, bool) const {
    return isPreserveFileAttributes() && _properties.isPreserveAccessed() &&
           !(d && _properties.isPreservePermissionTimestampsNoDirectory());
}

bool ZyrdtrManager::isPreserveFileAttributesCreated(bool d, bool l) const {
    if (!isPreserveFileAttributes()) return false;
    const bool noDirectoryTimes = d && _properties.isPreservePermissionTimestampsNoDirectory();
    if (_isPreserveFileAttributesAll()) {
        return !noDirectoryTimes && ((d && _properties.isNotPreserveModifiedForDirectory()) ||
                                     (l && _properties.isNotPreserveModifiedForLink()));
    }
    return _properties.isPreserveCreated() && !noDirectoryTimes;
}

bool ZyrdtrManager::isPreserveFileAttributesExecutability(bool, bool) const {
    return isPreserveFileAttributes() && _properties.isPreserveExecutability();
}

bool ZyrdtrManager::isPreserveFileAttributesTimestampsNoDirectory() const {
    return isPreserveFileAttributes() && _properties.isPreservePermissionTimestampsNoDirectory();
}

bool ZyrdtrManager::isPreserveFileAttributesTimestampsOnDirectoryExit() const {
    return isPreserveFileAttributes() && _properties.isPreservePermissionTimestampsOnDirectoryExit();
}

bool ZyrdtrManager::isPreserveOwnerGroupByNames() const {
    return isPreserveFileAttributes() && _properties.isPreserveByNames();
}

bool ZyrdtrManager::isNotPreserveModifiedForDirectory() const {
    return isPreserveFileAttributes() && _properties.isNotPreserveModifiedForDirectory();
}

bool ZyrdtrManager::isNotPreserveModifiedForLink() const {
    return isPreserveFileAttributes() && _properties.isNotPreserveModifiedForLink();
}

bool ZyrdtrManager::isTryAccessedStayInProgress() const {
    return isPreserveFileAttributes() && _properties.isTryAccessedStayInProgress();
}

bool ZyrdtrManager::isPreserveSetIdBits(bool d, bool l) const {
    // Only a session that may give a file to any owner: not one that gives
    // what it makes to the user it let in (not privileged then), whose files
    // a peer's owner must not take over with its set-id bits.
    return isPrivileged() && (isPreserveFileAttributesAll(d, l) || isPreserveFileAttributesOwnerGroup(d, l) ||
                              isPreserveFileAttributesOwner(d, l));
}

// In rsync's compatible mode the owner and group rules ask the privilege
// rule, which logs its answer for each entry: there the choice is worked
// out for each entry.
ZyrdtrAttributeChoice ZyrdtrManager::chooseFileAttributes(bool d, bool l) const {
    if (isSyncExRsyncCompatible()) return _workOutFileAttributes(d, l);
    std::call_once(_attributeChoicesMade, [this] {
        for (int kind = 0; kind < 4; ++kind) _attributeChoices[kind] = _workOutFileAttributes(kind & 1, kind & 2);
    });
    return _attributeChoices[(d ? 1 : 0) | (l ? 2 : 0)];
}

ZyrdtrAttributeChoice ZyrdtrManager::_workOutFileAttributes(bool d, bool l) const {
    ZyrdtrAttributeChoice c;
    c.all = isPreserveFileAttributesAll(d, l);
    c.mode = isPreserveFileAttributesMode(d, l);
    c.ownerGroup = isPreserveFileAttributesOwnerGroup(d, l);
    c.timestamps = isPreserveFileAttributesTimestamps(d, l);
    c.winAttributes = isPreserveFileAttributesWin32Attributes(d, l);
    c.executability = isPreserveFileAttributesExecutability(d, l);
    c.owner = isPreserveFileAttributesOwner(d, l);
    c.group = isPreserveFileAttributesGroup(d, l);
    c.modified = isPreserveFileAttributesModified(d, l);
    c.accessed = isPreserveFileAttributesAccessed(d, l);
    c.created = isPreserveFileAttributesCreated(d, l);
    c.ownerMaps = &_properties.getUsermaps();
    c.groupMaps = &_properties.getGroupmaps();
    c.byNames = isPreserveOwnerGroupByNames();
    c.modeModifiers = &_properties.getModeModifiers();
    c.setIdBits = isPreserveSetIdBits(d, l);
    // A session that gives what it makes to the user it let in gives no
    // owner the peer names: a file of that user's taken over by root, or
    // given to anyone else, is what that user could not do.
    return givesToOneUser() ? c.withoutOwners() : c;
}

bool ZyrdtrManager::givesToOneUser() const {
    const VuriAccessRightsToken* token = getAccessRightsToken();
    return token != nullptr && token->getUID() != 0;
}

}  // namespace _zyr::driver::transfer::responder
