#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrDirectoryMap.h"

namespace _zyr::_rt {
class ZyrFile;
}
namespace _zyr::driver {
class VuriAccessRightsToken;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrDestination;
class ZyrdtrManager;

// Gives the directories made on the way to a destination entry the
// attributes they should have. The sending side's directory offers are kept
// by path; after directories are made, the walk goes up from the deepest one
// to the transfer's destination and gives each level that was offered its
// announced attributes, or the configured directory mode, owner and group.
// Each entry is applied at most once. An existing destination is never
// changed; in rsync-compatible mode nothing is.
//
// Every level is reached beneath the destination without following a
// symbolic link out of it, and owners are only changed on directories that
// the walk's caller made: a directory that existed keeps its owner.
//
// put comes from the session's threads, the walks from the data-chunk
// writer and the file writers' set-up; one lock serialises them, held for a
// whole walk.
class ZyrdtrDirectoryModifier {
public:
    ZyrdtrDirectoryModifier();
    ~ZyrdtrDirectoryModifier();
    ZyrdtrDirectoryModifier(const ZyrdtrDirectoryModifier&) = delete;
    ZyrdtrDirectoryModifier& operator=(const ZyrdtrDirectoryModifier&) = delete;

    // Once, at the manager's set-up; null arguments throw
    // SefoNullPointerException. Notes whether the destination is missing now.
    void enable(const ZyrdtrDestination* destination, ZyrdtrManager* manager);
    bool isEnabled() const { return _manager != nullptr; }

    // Takes the entry; before enable it is dropped. Null throws
    // SefoNullPointerException once enabled.
    void put(ZyrdtrDirectory* entry);
    // After directory and its missing ancestors were made: createdLevels
    // counts, from directory upwards, the levels that were made. Failures of
    // one level are logged and the walk goes on. Null throws
    // SefoNullPointerException.
    void onMkdirs(const _zyr::_rt::ZyrFile* directory, size_t createdLevels);
    // Makes the directory and its missing ancestors beneath the destination
    // (ZyrdtrDestination::makeHeldDirectory, which makes a destination named
    // with a separator and missing too where makesMissingRoot says so) and
    // walks as above; the made directory is returned open. A failure to
    // make it throws SefoIOException with the error number; before enable
    // SefoIllegalStateException.
    std::unique_ptr<ZyrdtrBeneathDirectory> makeDirectories(const std::string& path, bool makesMissingRoot = false);
    // Puts a new, empty directory in the place of the entry at path (a
    // file, a link, a special file) and walks as above for it: made under a
    // temporary name beside it, the two exchanged in one rename, the old
    // entry then removed, so that the path holds the old entry or the new
    // directory at every moment. False, with nothing changed, when it could
    // not (a file system without the exchange, a name too long).
    bool replaceByDirectory(const std::string& path);

    size_t size() const { return _directories.size(); }

private:
    ZyrdtrManager& _checkManager(int line) const;
    void _modify(const ZyrdtrDirectory& entry, const std::string& root, bool made);

    std::mutex _lock;
    ZyrdtrManager* _manager = nullptr;
    const VuriAccessRightsToken* _token = nullptr;
    bool _destinationCreated = false;
    const ZyrdtrDestination* _destination = nullptr;
    ZyrdtrDirectoryMap _directories;
};

}  // namespace _zyr::driver::transfer::responder
