// What the receiving side applies to an entry once it is written: the
// sender's attributes as the options choose them, else the mode and owner
// options; the authenticated user as the owner of what this transfer
// created; and a directory's times when the walk leaves it.
#include <sys/stat.h>

#include <functional>
#include <memory>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrNewEntryMode.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";
}

void ZyrdtrManager::modifyFileAttributes(ZyrdtrFile& file) {
    if (_properties.isNoApplicationIO() || file.isToPerformAsDevice() || file.isToPerformAsSpecial()) return;
    const bool rsync = isSyncExRsyncCompatible();
    const bool d = file.isToPerformAsDirectoryNonReferent();
    const bool l = file.isToPerformAsLink();
    // The directory modifier gives the other directories theirs.
    if (d && !rsync && !file.isDirectoryExit()) return;
    const bool p = isPreserveFileAttributes();
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "modify_fattrs file[d=%d, s=%d], opts[%d, %d, %d, %d] (%d<=%d, %d<=%d, %d<=%d, %d<=%d, %d<=%d), %s, "
                  "DIR[%d, %d]",
                  d, l, isPreserveFileAttributesTimestampsOnDirectoryExit(),
                  isPreserveFileAttributesTimestampsNoDirectory(), isNotPreserveModifiedForDirectory(),
                  isNotPreserveModifiedForLink(), isPreserveFileAttributesAll(d, l), _isPreserveFileAttributesAll(),
                  isPreserveFileAttributesTimestamps(d, l), _properties.isPreservePermissionTimestamps(),
                  isPreserveFileAttributesModified(d, l), _properties.isPreserveModified(),
                  isPreserveFileAttributesAccessed(d, l), _properties.isPreserveAccessed(),
                  isPreserveFileAttributesCreated(d, l), _properties.isPreserveCreated(), file.getPath().c_str(),
                  file.isDirectoryEnter(), file.isDirectoryExit());
    bool modeWritten = false;
    bool ownersHandled = false;
    bool timesHandled = false;
    if (file.isDirectoryEnter()) {
        if (!rsync) return;
        if (p) _preserveFileAttributes(file, d, l, modeWritten, ownersHandled, timesHandled);
        if (!modeWritten) _modifyMode(file, d, l, false);
        return;
    }
    if (file.isDirectoryExit()) {
        _writeTimesOnDirectoryExit(file, d, l);
        return;
    }
    if (p) _preserveFileAttributes(file, d, l, modeWritten, ownersHandled, timesHandled);
    if (!modeWritten) _modifyMode(file, d, l, true);
    if (!ownersHandled) _modifyOwnerGroup(&file);
    // Last, so that nothing else stays the owner of what this session made.
    if (hasAccessRightsToken()) _giveToAuthenticatedUser(file);
    if (timesHandled) return;
    if (rsync && _properties.isSyncExInplace() && file.isToPerformAsRegularFile() && !file.isSymlink() &&
        file.getWritten() == 0) {
        file.touch();
    } else if (!_properties.isSyncEx() && l && file.isSymlink() && file.isSkippedSinceIdentLink()) {
        file.touch();
    }
}

ZyrdtrAttributeChoice ZyrdtrManager::_timesOnDirectoryExit(bool d, bool l) const {
    ZyrdtrAttributeChoice c;
    if (!isPreserveFileAttributes() || !isPreserveFileAttributesTimestampsOnDirectoryExit()) return c;
    c.timestamps = isPreserveFileAttributesAll(d, l) || isPreserveFileAttributesTimestamps(d, l);
    c.modified = isPreserveFileAttributesModified(d, l);
    c.accessed = isPreserveFileAttributesAccessed(d, l);
    c.created = isPreserveFileAttributesCreated(d, l);
    return c;
}

void ZyrdtrManager::_writeTimesOnDirectoryExit(ZyrdtrFile& file, bool d, bool l) {
    ZyrdtrAttributeChoice c = _timesOnDirectoryExit(d, l);
    if (!c.timestamps && !c.modified && !c.accessed && !c.created) return;
    c.ownerMaps = &_properties.getUsermaps();
    c.groupMaps = &_properties.getGroupmaps();
    c.modeModifiers = &_properties.getModeModifiers();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_fattrs preserve_timestamp [on_dir_exit] %s", file.getPath().c_str());
    const std::string folder = _folderPath(file.getPath());
    _folderTimes.setting(
        folder, [&] { return _destination->tryOpenHeldDirectory(folder); },
        [&] {
            try {
                file.writeFileAttributes(c, d);
            } catch (const sefo::_rt::SefoException& e) {
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "Writing timstamp of a directory was failed (%u, %s, %s).",
                             file.getSequence(), file.getPath().c_str(), e.what());
            }
        });
}

// A folder's path as its exit names it ("dst/." for the destination itself)
// and as a file's parent does ("dst").
std::string ZyrdtrManager::_folderPath(const std::string& path) {
    std::string folder = ZyrdtrBeneathDirectory::trimmed(path);
    if (folder.size() > 2 && folder.compare(folder.size() - 2, 2, "/.") == 0)
        folder = ZyrdtrBeneathDirectory::trimmed(folder.substr(0, folder.size() - 2));
    return folder;
}

void ZyrdtrManager::_keepFolderTimeAcrossCommit(const ZyrdtrFile& file) {
    if (_destination == nullptr || file.isToPerformAsDirectoryNonReferent()) return;
    const std::string folder = _folderPath(ZyrdtrBeneathDirectory::parentOf(file.getPath()));
    _folderTimes.committedIn(folder, [&] { return _heldFolder(folder); });
}

// The folder held beneath the destination, or none: its time is then left
// as it is.
std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrManager::_heldFolder(const std::string& folder) const {
    try {
        return _destination->tryOpenHeldDirectory(folder);
    } catch (const sefo::_rt::SefoException&) {
        return nullptr;
    }
}

void ZyrdtrManager::_giveToAuthenticatedUser(ZyrdtrFile& file) {
    // Only what this transfer made: a new file, or the new one a complete
    // file was written to and renamed over the old with; a file written in
    // place keeps its owner.
    if (!file.canDetectNewlyFileCreation() || (!file.isToCreateNewFile() && !file.isAtomicLikeSaving())) return;
    const VuriAccessRightsToken* token = getAccessRightsToken();
    try {
        _destination->openBeneathEntry(file.getPath()).giveOwner(token->getUID(), VuriAccessRightsToken::GROUP_OF_MADE);
    } catch (const sefo::_rt::SefoException&) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Writing Unix owners of a file by a specified access rights was failed (%u, %s).",
                     file.getSequence(), file.getPath().c_str());
    }
}

void ZyrdtrManager::_preserveFileAttributes(ZyrdtrFile& file, bool d, bool l, bool& modeWritten, bool& ownersHandled,
                                            bool& timesHandled) {
    const ZyrdtrAttributeChoice c = chooseFileAttributes(d, l);
    bool written = false;
    file.writeFileAttributes(c, d, &written);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "preserve_fattr on_file %s", file.getPath().c_str());
    modeWritten |= written;
    ownersHandled |= c.all || c.ownerGroup;
    timesHandled |= c.all || c.timestamps || c.modified;
}

bool ZyrdtrManager::_withEntryItself(const ZyrdtrFile& file,
                                     const std::function<void(const _zyr::_rt::ZyrFile&)>& change) {
    try {
        ZyrdtrBeneathEntry entry = _destination->openBeneathEntry(file.getPath());
        const std::string through = entry.throughDescriptor();
        // A link has no mode or owner of its own a path could reach.
        if (through.empty()) return false;
        change(_zyr::_rt::ZyrFile(through));
        return true;
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

void ZyrdtrManager::_modifyMode(ZyrdtrFile& file, bool d, bool l, bool existingFileRule) {
    const bool rsync = isSyncExRsyncCompatible();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_mode rsyncCompat=%d, canDetectNew=%d, new=%d, srcMode=%o, %s", rsync,
                  file.canDetectNewlyFileCreation(), file.isToCreateNewFile(),
                  static_cast<unsigned>(file.getSourceDeviceOrFileMode()), file.getPath().c_str());
    if (rsync && !file.canDetectNewlyFileCreation()) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (rsync && !file.isToCreateNewFile()) {
        if (existingFileRule) file.keepModeOrOthersAsPossible(isPreserveFileAttributesExecutability(d, l));
        return;
    }
    const bool withSource = rsync && file.hasSourceDeviceOrFileMode();
    bool plus = false;
    bool minus = false;
    uint32_t plusMode = 0;
    uint32_t minusMode = 0;
    uint16_t mask = 0;
    if (withSource) {
        plus = _properties.getModeModifiers().empty();
        mask = d ? VuriUtility::MOD_RSYNC_D_STICKY_UMASK_ : VuriUtility::MOD_RSYNC_F_STICKY_UMASK_;
    } else {
        plus = d ? _properties.isUsingModeDirectoryPlus() : _properties.isUsingModePlus();
        minus = d ? _properties.isUsingModeDirectoryMinus() : _properties.isUsingModeMinus();
        plusMode = d ? _properties.getModeDirectoryPlus() : _properties.getModePlus();
        minusMode = d ? _properties.getModeDirectoryMinus() : _properties.getModeMinus();
    }
    if (!plus && !minus && _properties.getModeModifiers().empty()) {
        // Nothing would change the mode: the entry is opened only when a
        // look finds it gone, to fail as any other change of it would. A
        // file its writer has just committed at the name needs no look.
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_mode nothing to change %s", file.getPath().c_str());
        struct stat st {};
        if (file.committedStatus() == nullptr && !_destination->lookAtHeld(file.getPath(), st) &&
            ::lstat(file.getPath().c_str(), &st) != 0)
            _withEntryItself(file, [](const _zyr::_rt::ZyrFile&) {});
        return;
    }
    const bool umaskAfter = rsync && !isPreserveFileAttributesMode(d, l);
    if (!_withEntryItself(file, [&](const _zyr::_rt::ZyrFile& target) {
            const std::unique_ptr<sefo::io::SefoFileAttributes> source =
                withSource ? senderModeOfNewEntry(file.getSourceDeviceOrFileMode(), target, d) : nullptr;
            VuriUtility::modifyMode(target, source.get(), false, plus, minus, 0, plusMode, minusMode,
                                    &_properties.getModeModifiers(), d, umaskAfter, mask, mask);
        })) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_mode skipped [link] %s", file.getPath().c_str());
    }
}

void ZyrdtrManager::_modifyOwnerGroup(ZyrdtrFile* file) {
    if (file == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    const ZyrdtrProperties& p = _properties;
    if (!p.isUsingOwnerNumber() && !p.isUsingGroupNumber() && !p.isUsingOwnerName() && !p.isUsingGroupName()) return;
    // A session that gives what it makes to one user gives no owner the
    // peer's settings name: what it made is that user's (given last), and
    // a file it wrote in place keeps its owner.
    if (givesToOneUser()) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_owner_group skipped [one user] %s", file->getPath().c_str());
        return;
    }
    if (!_withEntryItself(*file, [&](const _zyr::_rt::ZyrFile& target) {
            VuriUtility::modifyOwnerGroup(target, p.isUsingOwnerNumber(), p.isUsingGroupNumber(), p.isUsingOwnerName(),
                                          p.isUsingGroupName(), p.getOwnerNumber(), p.getGroupNumber(),
                                          p.getOwnerName(), p.getGroupName());
        })) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "modify_owner_group skipped [link] %s", file->getPath().c_str());
    }
}

}  // namespace _zyr::driver::transfer::responder
