/*
 * Answers whether a path's name is in a listing of its folder, and makes such listings under a
 * bound on folders and names. The caller asks holds first; when that is false it looks at the path
 * itself and may then call list, so that later entries of the same folder are answered from
 * memory.
 */
#include "engine/transfer/initiator/requests/ZyrdtiSourceFolderNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace _zyr::driver::transfer::initiator {

// Refuses a path without a folder part, one directly under the root, one ending in a separator,
// and the names "." and "..", which _read leaves out of its listings.
bool ZyrdtiSourceFolderNames::_split(std::string_view path, std::string_view& folder, std::string_view& name) {
    const size_t slash = path.rfind('/');
    if (slash == std::string_view::npos || slash == 0 || slash + 1 == path.size()) return false;
    folder = path.substr(0, slash);
    name = path.substr(slash + 1);
    return name != "." && name != "..";
}

const ZyrdtiSourceFolderNames::Folder* ZyrdtiSourceFolderNames::_find(std::string_view folder) const {
    for (auto held = _folders.rbegin(); held != _folders.rend(); ++held) {
        if (held->path == folder) return &*held;
    }
    return nullptr;
}

bool ZyrdtiSourceFolderNames::holds(std::string_view path) const {
    std::string_view folder;
    std::string_view name;
    if (!_split(path, folder, name)) return false;
    const Folder* held = _find(folder);
    return held != nullptr && held->names.find(name) != held->names.end();
}

void ZyrdtiSourceFolderNames::list(std::string_view path, std::string_view sourceFolder) {
    std::string_view folder;
    std::string_view name;
    if (!_split(path, folder, name) || _find(folder) != nullptr) return;
    for (const std::string& large : _tooLarge) {
        if (large == folder) return;
    }
    // The separator check keeps a sibling with the same beginning out: for source folder /data/a,
    // the folder /data/ab has 'b' at index 7 and is refused, while /data/a/x has '/' there.
    const bool beneath = folder.size() > sourceFolder.size() && folder[sourceFolder.size()] == '/';
    if (folder.compare(0, sourceFolder.size(), sourceFolder) != 0 || !(folder.size() == sourceFolder.size() || beneath))
        return;
    Folder listed;
    listed.path = std::string(folder);
    if (!_read(listed)) {
        // A full set here means too many names; a folder that could not be opened has none, is not
        // remembered and is tried again for its next entry.
        if (listed.names.size() == _namesMost) {
            if (_tooLarge.size() == FOLDERS_MOST_) _tooLarge.pop_front();
            _tooLarge.push_back(std::move(listed.path));
        }
        return;
    }
    // Ends at the latest with no folder held, since one listing never exceeds _namesMost. With
    // 10000 and 4000 names held and 5000 new, 19000 is over 16384, so the oldest goes and 9000
    // remain.
    while (!_folders.empty() && (_folders.size() == FOLDERS_MOST_ || _names + listed.names.size() > _namesMost)) {
        _names -= _folders.front().names.size();
        _folders.pop_front();
    }
    _names += listed.names.size();
    _folders.push_back(std::move(listed));
}

// Every name, or nothing: a folder that cannot be opened as itself or read
// whole, or holds more names than are kept, is not held.
bool ZyrdtiSourceFolderNames::_read(Folder& folder) const {
    const int fd = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return false;
    DIR* directory = ::fdopendir(fd);
    if (directory == nullptr) {
        ::close(fd);
        return false;
    }
    bool whole = true;
    for (;;) {
        // readdir returns null both at the end and on an error; only a cleared errno tells them
        // apart.
        errno = 0;
        const dirent* entry = ::readdir(directory);
        if (entry == nullptr) {
            whole = errno == 0;
            break;
        }
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        if (folder.names.size() == _namesMost) {
            whole = false;
            break;
        }
        folder.names.emplace(entry->d_name);
    }
    ::closedir(directory);
    return whole;
}

}  // namespace _zyr::driver::transfer::initiator
