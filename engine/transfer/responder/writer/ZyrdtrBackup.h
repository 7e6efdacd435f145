#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrDestination;

// The backups of the rsync-compatible mode: a destination entry about to be
// replaced or deleted is renamed with a suffix beside itself, or moved into
// a backup directory under the same relative path. The entry is reached
// through the destination's directories held beneath the directory that
// holds the transfer's entries (root, the destination's beneath root), so
// a symbolic link inside it, or one swapped in at its place, never leads a
// backup outside it, and the entry itself is renamed, never followed. A
// relative backup directory lies beneath root and is made there without
// following links.
//
// Each answers whether the entry is gone from its place; a failure is
// logged at INFO with its reason and answers false.
class ZyrdtrBackup {
public:
    // path is the entry's path, root itself or below it. A real directory
    // (not a link to one) is not backed up: it is deleted, which succeeds
    // only when it is empty. Otherwise the entry is renamed to its name with
    // the suffix (one or more characters, no "/"), replacing an earlier
    // backup of that name; an earlier backup that is a directory goes only
    // when it is empty.
    static bool renameWithSuffix(const ZyrdtrDestination& destination, const std::string& path,
                                 const std::string& suffix);
    // Whether name ends with the suffix, as a backup made beside its entry
    // is named: such a backup is left as it is, never backed up again.
    static bool isBackupName(const std::string& name, const std::string& suffix) {
        return !suffix.empty() && name.size() >= suffix.size() &&
               name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    }
    // Moves the entry to the backup directory joined with its path below
    // root, followed by the suffix (may be empty), making the directories on
    // the way. For removal a real directory is deleted instead, which
    // succeeds only when it is empty. A relative backup directory is taken
    // beneath root and may not climb out of it; an absolute one is used only
    // when absoluteAllowed (it was this side's own user's choice). A backup
    // directory that does not exist is made only when the manager's
    // document roots allow it. A backup directory that cannot be made or
    // entered for its own cause (savingFolderReason) gives that cause's
    // reason to folderReason, when not null.
    static bool moveIntoDirectory(const ZyrdtrDestination& destination, const std::string& path,
                                  const std::string& backupDirectory, const std::string& suffix, bool toBeRemoved,
                                  bool absoluteAllowed, VuriManager& manager, uint16_t* folderReason = nullptr);
    // Where moveIntoDirectory puts its backups, by the same rules; empty,
    // with the reason logged, where it makes none.
    static std::string directoryRoot(const ZyrdtrDestination& destination, const std::string& backupDirectory,
                                     bool absoluteAllowed);
};

}  // namespace _zyr::driver::transfer::responder
