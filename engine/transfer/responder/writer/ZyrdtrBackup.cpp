#include "engine/transfer/responder/writer/ZyrdtrBackup.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "engine/operations/driver/VuriManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "engine/transfer/responder/writer/ZyrdtrSavingFolderReason.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrManager";

// The directory itself for an empty or "." relative path.
std::string joinedOrDirectory(const std::string& directory, const std::string& relative) {
    if (relative.empty() || relative == ".") return directory;
    return ZyrdtrBeneathDirectory::joined(directory, relative);
}

// The entry beneath root; none, with the reason logged, when it is root
// itself or cannot be reached beneath it.
std::optional<ZyrdtrBeneathEntry> openEntry(const ZyrdtrDestination& destination, const std::string& path) {
    try {
        return destination.openBeneathEntry(path);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A backup was refused since the file cannot be reached beneath %s (%s).",
                     destination.getPath().c_str(), e.getMessages().c_str());
        return std::nullopt;
    }
}

bool deleteDirectory(const ZyrdtrBeneathEntry& entry) {
    const bool deleted = entry.getParent().remove(entry.getName(), true) == 0;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "backup done (dir, deleted=%d).", deleted ? 1 : 0);
    return deleted;
}

}  // namespace

bool ZyrdtrBackup::renameWithSuffix(const ZyrdtrDestination& destination, const std::string& path,
                                    const std::string& suffix) {
    const std::optional<ZyrdtrBeneathEntry> entry = openEntry(destination, path);
    if (!entry) return false;
    const ZyrdtrBeneathDirectory& parent = entry->getParent();
    const bool directory = entry->isDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "backup_reanaming_rsync_compat rename_file_or_dir_for_bakcup [to be removed] "
                  "(dir=%d, %s, %s).",
                  directory ? 1 : 0, path.c_str(), suffix.c_str());
    if (directory) return deleteDirectory(*entry);

    const std::string backupName = entry->getName() + suffix;
    const std::string backupPath = parent.pathOf(backupName);
    if (suffix.empty() || !ZyrdtrBeneathDirectory::isPlainName(backupName)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A backup suffix must be one or more characters without \"/\" (%s).",
                     suffix.c_str());
        return false;
    }
    // The rename replaces an earlier backup in one step; only a directory
    // in its place has to go first.
    if (parent.isDirectory(backupName) && parent.remove(backupName, true) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Removing the previous file to make backup by renaming was failed (from=%s, to=%s).", path.c_str(),
                     backupPath.c_str());
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "backup_reanaming_rsync_compat skipped [could_not_be_deleted].");
        return false;
    }
    if (parent.renameTo(entry->getName(), parent, backupName, 0) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Renaming a file to be removed was failed (from=%s, to=%s, %s).", path.c_str(),
                     backupPath.c_str(), std::strerror(errno));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "backup_reanaming_rsync_compat skipped [could_not_be_moved].");
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "backup_reanaming_rsync_compat done.");
    return true;
}

// The backup directory's own root: beneath the destination for a relative
// one, the user's directory itself for an absolute one.
std::string ZyrdtrBackup::directoryRoot(const ZyrdtrDestination& destination, const std::string& backupDirectory,
                                        bool absoluteAllowed) {
    const bool absolute = !backupDirectory.empty() && backupDirectory[0] == '/';
    try {
        if (absolute && absoluteAllowed) return ZyrdtrBeneathDirectory::trimmed(backupDirectory);
        if (!absolute) {
            return joinedOrDirectory(ZyrdtrBeneathDirectory::trimmed(destination.getBeneathRoot()),
                                     ZyrdtrDestination::_checkPeerPath(backupDirectory));
        }
    } catch (const sefo::_rt::SefoException&) {}
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "A backup directory must be a relative name beneath the destination (%s).",
                 backupDirectory.c_str());
    return std::string();
}

bool ZyrdtrBackup::moveIntoDirectory(const ZyrdtrDestination& destination, const std::string& path,
                                     const std::string& backupDirectory, const std::string& suffix, bool toBeRemoved,
                                     bool absoluteAllowed, VuriManager& manager, uint16_t* folderReason) {
    const char* why = toBeRemoved ? "to be removed" : "to be overwritten";
    const std::optional<ZyrdtrBeneathEntry> entry = openEntry(destination, path);
    if (!entry) return false;
    const ZyrdtrBeneathDirectory& parent = entry->getParent();
    const bool directory = entry->isDirectory();
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "move_to_backup_dir_on_rsync_compat move_file_or_dir_for_backup [%s] "
                  "(dir=%d, %s, %s).",
                  why, directory ? 1 : 0, path.c_str(), entry->getRelative().c_str());
    if (toBeRemoved && directory) return deleteDirectory(*entry);
    if (suffix.find('/') != std::string::npos || suffix.find('\0') != std::string::npos) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "A backup suffix may not hold \"/\" (%s).", suffix.c_str());
        return false;
    }

    const std::string r = ZyrdtrBeneathDirectory::trimmed(destination.getBeneathRoot());
    const bool absolute = !backupDirectory.empty() && backupDirectory[0] == '/';
    const std::string backupRoot = directoryRoot(destination, backupDirectory, absoluteAllowed);
    if (backupRoot.empty()) {
        // A folder that leads out of the destination is told as such, as the
        // serving side refuses one at the opening, not as a failed write
        // ("the disk may be full").
        if (folderReason != nullptr) *folderReason = _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
        return false;
    }
    std::unique_ptr<_zyr::_rt::ZyrFile> rootFile(_zyr::_rt::ZyrFile::createInstance(backupRoot));
    if (!rootFile->exists(true)) {
        VuriManager::DOC_RJT_REASON reason = VuriManager::DOC_RJT_REASON::DOC_RJT_NONE_;
        if (!manager.acquireMkdir(*rootFile, reason, false)) {
            // Refused alike whatever lies there, as the file it backs up
            // would be.
            if (folderReason != nullptr)
                *folderReason = reason == VuriManager::DOC_RJT_REASON::DOC_RJT_OUT_OF_ROOTS_
                                    ? _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT
                                    : _zyr::proto::msg::ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
            return false;
        }
        bool made = false;
        try {
            // Backups are made only by rsync's rules, which make a missing
            // destination named with a separator as any other folder.
            made = absolute ? rootFile->mkdirs() || rootFile->isDirectory(true)
                            : destination.makeHeldDirectory(backupRoot, nullptr, true) != nullptr;
        } catch (const sefo::_rt::SefoException&) {
            made = false;
        }
        if (!made) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Making a backup directory to which a file will be moved was failed (%s, backup_dir=%s).",
                         path.c_str(), backupRoot.c_str());
            if (folderReason != nullptr) *folderReason = savingFolderReason(r, backupRoot);
            return false;
        }
    }

    const size_t slash = entry->getRelative().rfind('/');
    const std::string targetParent =
        slash == std::string::npos ? backupRoot : joinedOrDirectory(backupRoot, entry->getRelative().substr(0, slash));
    std::unique_ptr<ZyrdtrBeneathDirectory> target;
    try {
        // A relative backup directory is walked from the destination again,
        // so that a link in its place is refused rather than followed.
        target = absolute ? ZyrdtrBeneathDirectory::make(backupRoot, targetParent)
                          : destination.makeHeldDirectory(targetParent, nullptr, true);
    } catch (const sefo::_rt::SefoException& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__,
                     "Making a parent directory of a file on the backup directory to which a file will be moved was "
                     "failed (%s, parent_dir=%s, %s).",
                     path.c_str(), targetParent.c_str(), e.getMessages().c_str());
        if (folderReason != nullptr) *folderReason = savingFolderReason(absolute ? backupRoot : r, backupRoot);
        return false;
    }
    const std::string targetName = entry->getName() + suffix;
    if (parent.renameTo(entry->getName(), *target, targetName, 0) != 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Moving a file %s into a backup directory was failed (from=%s, to=%s, %s).",
                     why, path.c_str(), target->pathOf(targetName).c_str(), std::strerror(errno));
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "move_to_backup_dir_on_rsync_compat done (%s).",
                  target->pathOf(targetName).c_str());
    return true;
}

}  // namespace _zyr::driver::transfer::responder
