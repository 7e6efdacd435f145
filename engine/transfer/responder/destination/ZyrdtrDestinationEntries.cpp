#include "engine/transfer/responder/destination/ZyrdtrDestinationEntries.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "engine/operations/files/VuriPathResolver.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrDestinationEntries";

// An absolute path without empty or "." components; empty when it has a
// ".." component, whose meaning depends on the links before it.
std::string withoutDots(std::string_view path) {
    std::string out;
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        const std::string_view component(path.data() + at, end - at);
        at = end + 1;
        if (component.empty() || component == ".") continue;
        if (component == "..") return {};
        out += '/';
        out += component;
    }
    return out.empty() ? std::string("/") : out;
}
}  // namespace

ZyrdtrDestinationEntries::ZyrdtrDestinationEntries(std::string root, const ZyrdtrDestination* destination)
    : _root(ZyrdtrBeneathDirectory::trimmed(root)), _destination(destination) {}

ZyrdtrDestinationEntries::~ZyrdtrDestinationEntries() = default;

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrDestinationEntries::_directory(const std::string& path,
                                                                             bool* rootSpelt) const {
    const ZyrdtrBeneathDirectory* root = nullptr;
    {
        std::lock_guard<std::mutex> guard(_rootLock);
        if (!_rootDirectory) {
            try {
                _rootDirectory = _destination != nullptr ? _destination->openRoot(_root)
                                                         : ZyrdtrBeneathDirectory::open(_root, _root);
            } catch (const sefo::io::SefoIOException& e) {
                errno = e.getErrno();
                return nullptr;
            }
            _rootSpelt = VuriPathResolver::nameOfDescriptor(_rootDirectory->descriptor()) == withoutDots(_root);
        }
        root = _rootDirectory.get();  // never replaced once open
        if (rootSpelt != nullptr) *rootSpelt = _rootSpelt;
    }
    return root->tryOpenBelow(path);
}

void ZyrdtrDestinationEntries::_settle(Held& held) const {
    if (!held.owed) return;
    held.owed = false;
    if (held.directory && held.watch.unchanged()) return;
    _unconfirmedSpoiled = true;
    held.directory.reset();
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrDestinationEntries::_held(std::string_view path,
                                                                              std::string* location,
                                                                              bool unconfirmed) const {
    // Read before opening: a change made while the directory is opened
    // leaves it older than the tree, and the next look opens it again.
    const uint64_t generation = ZyrdtrBeneathDirectory::treeGeneration();
    {
        std::lock_guard<std::mutex> guard(_heldLock);
        if (_absentGeneration != generation) _forgetMissing();
        if (_knownMissing(path)) {
            errno = ENOENT;
            return nullptr;
        }
        for (size_t i = 0; i < 2; ++i) {
            Held& held = _heldDirectories[i];
            if (!held.directory || held.directory->getPath() != path) continue;
            // The watch sees this process's own removals and renames as it
            // sees anyone's; a directory held without one is dropped by them.
            if (!held.watched && held.generation != generation) continue;
            if (unconfirmed && held.watched) {
                held.owed = true;
            } else if (held.watched ? !held.watch.unchanged()
                                    : VuriPathResolver::nameOfDescriptor(held.directory->descriptor()) != held.name) {
                if (held.owed) _unconfirmedSpoiled = true;
                held.owed = false;
                held.directory.reset();
                continue;
            }
            _heldLast = i;
            if (location != nullptr) *location = held.name;
            return held.directory;
        }
    }
    bool rootSpelt = false;
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory = _directory(std::string(path), &rootSpelt);
    if (!directory) return nullptr;
    // Beneath a root the kernel names otherwise than its path spells it (a
    // link on the way to it), no path spells its directory as the kernel
    // names it: nothing is held or watched, and each look opens its own.
    if (!rootSpelt) {
        if (location != nullptr) *location = VuriPathResolver::nameOfDescriptor(directory->descriptor());
        return directory;
    }
    const std::string spelt = withoutDots(path);
    std::lock_guard<std::mutex> guard(_heldLock);
    // The new directory takes the place of the one looked in longer ago.
    _heldLast = 1 - _heldLast;
    Held& held = _heldDirectories[_heldLast];
    // Watched before the name is read: a change after the reading reaches
    // the watch, one before it shows in the name. The directory this watch
    // watched before is watched no longer.
    _settle(held);
    held.directory.reset();
    const bool watched = !spelt.empty() && held.watch.watch(directory->descriptor(), spelt);
    std::string name = VuriPathResolver::nameOfDescriptor(directory->descriptor());
    if (location != nullptr) *location = name;
    // Held only where the path names the directory as the kernel does,
    // without a link or ".." on the way.
    if (name.empty() || name != spelt) return directory;
    held.directory = directory;
    held.generation = generation;
    held.name = std::move(name);
    held.watched = watched;
    return directory;
}

void ZyrdtrDestinationEntries::_noteMissing(std::string_view path, uint64_t generation) const {
    std::lock_guard<std::mutex> guard(_heldLock);
    if (_absentGeneration != generation) {
        _forgetMissing();
        _absentGeneration = generation;
    }
    _missing[_missingNotes % MISSING_HELD].assign(path);
    ++_missingNotes;
}

bool ZyrdtrDestinationEntries::_knownMissing(std::string_view path) const {
    const auto absent = std::find(_absent.begin(), _absent.end(), path);
    if (absent != _absent.end()) {
        std::rotate(absent, absent + 1, _absent.end());
        return true;
    }
    const auto noted = _missing.begin() + std::min(_missingNotes, MISSING_HELD);
    const auto missing = std::find(_missing.begin(), noted, path);
    if (missing == noted) return false;
    missing->clear();
    if (_absent.size() >= ABSENT_HELD) _absent.erase(_absent.begin());
    _absent.emplace_back(path);
    return true;
}

void ZyrdtrDestinationEntries::_forgetMissing() const {
    _absent.clear();
    _missingNotes = 0;
}

bool ZyrdtrDestinationEntries::_split(const std::string& path, std::string_view& parent, std::string& name) const {
    // The path trimmed as ZyrdtrBeneathDirectory::trimmed trims it, and the
    // parent a part of it, without a copy: every look splits its path.
    std::string_view entry(path);
    while (entry.size() > 1 && entry.back() == '/') entry.remove_suffix(1);
    const size_t slash = entry.rfind('/');
    if (slash == std::string_view::npos || entry.size() <= _root.size()) return false;
    if (entry.compare(0, _root.size(), _root) != 0 || (_root != "/" && entry[_root.size()] != '/')) return false;
    parent = slash == 0 ? std::string_view("/") : entry.substr(0, slash);
    name.assign(entry.substr(slash + 1));
    return ZyrdtrBeneathDirectory::isPlainName(name);
}

bool ZyrdtrDestinationEntries::confirmLooks() const {
    std::lock_guard<std::mutex> guard(_heldLock);
    for (Held& held : _heldDirectories) _settle(held);
    const bool stand = !_unconfirmedSpoiled;
    if (!stand) {
        // A look through a directory that had moved may have found missing
        // what is there.
        _forgetMissing();
    }
    _unconfirmedSpoiled = false;
    return stand;
}

ZyrdtrDestinationKind ZyrdtrDestinationEntries::inspect(const std::string& path, Look* look) const {
    return _inspect(path, look, false);
}

ZyrdtrDestinationKind ZyrdtrDestinationEntries::inspectUnconfirmed(const std::string& path, Look& look) const {
    return _inspect(path, &look, true);
}

void ZyrdtrDestinationEntries::takeLook(const Look& look) const {
    if (look.path.empty() || look.found || look.error != ENOENT) return;
    std::string_view parent;
    std::string name;
    if (_split(look.path, parent, name)) {
        // As the look's own _held would: a directory noted missing that a
        // look went below is kept apart from the ring, so that the notes of
        // the files whose looks are taken so do not push it out, and the
        // later looks at them and their neighbours make no call either.
        std::lock_guard<std::mutex> guard(_heldLock);
        if (_absentGeneration == look.generation) _knownMissing(parent);
    }
    _noteMissing(ZyrdtrBeneathDirectory::trimmedView(look.path), look.generation);
}

ZyrdtrDestinationKind ZyrdtrDestinationEntries::_inspect(const std::string& path, Look* look, bool unconfirmed) const {
    // Reset and filled in place: a look kept from file to file keeps the
    // room of its strings (else two allocations a file).
    if (look != nullptr) *look = Look{};
    ZyrdtrDestinationKind kind;
    std::string_view parent;
    std::string name;
    struct stat st {};
    std::shared_ptr<const ZyrdtrBeneathDirectory> directory;
    bool found = false;
    uint64_t generation = 0;
    if (_split(path, parent, name)) {
        generation = ZyrdtrBeneathDirectory::treeGeneration();
        if (look != nullptr) {
            directory = _held(parent, &look->location, unconfirmed);
        } else {
            directory = _directory(std::string(parent));
        }
        found = directory && directory->lookAt(name, st);
        const int error = found ? 0 : errno;
        if (look != nullptr && (directory || error == ENOENT)) {
            look->path.assign(path);
            look->generation = generation;
            look->found = found;
            look->error = error;
            look->status = st;
        }
        if (look != nullptr && error == ENOENT) _noteMissing(ZyrdtrBeneathDirectory::trimmedView(path), generation);
        errno = error;
    } else if (ZyrdtrBeneathDirectory::trimmedView(path) == _root) {
        found = ::lstat(_root.c_str(), &st) == 0;
    }
    if (!found) return kind;
    kind.exists = true;
    kind.looked = true;
    kind.look = st;
    kind.generation = generation;
    kind.symlink = S_ISLNK(st.st_mode);
    kind.special = !kind.symlink && !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
    if (kind.symlink && !(directory ? directory->lookAt(name, st, true) : ::stat(_root.c_str(), &st) == 0)) {
        kind.dangling = true;
        return kind;
    }
    kind.directory = S_ISDIR(st.st_mode);
    kind.regularFile = S_ISREG(st.st_mode);
    // The length is the entry's own: what a link names may lie outside the
    // destination, and its size is no business of the peer's.
    kind.length = kind.regularFile && !kind.symlink ? static_cast<uint64_t>(st.st_size) : 0;
    return kind;
}

std::string ZyrdtrDestinationEntries::resolvedBeneath(const std::string& path, const Look* look,
                                                      bool linkItself) const {
    std::string_view parent;
    std::string name;
    if (!_split(path, parent, name)) return {};
    Look own;
    if (look == nullptr || look->path != path || !ZyrdtrBeneathDirectory::treeUnchangedFor(path, look->generation)) {
        own.generation = ZyrdtrBeneathDirectory::treeGeneration();
        const std::shared_ptr<const ZyrdtrBeneathDirectory> directory = _held(parent, &own.location);
        if (!directory) return {};
        own.found = directory->lookAt(name, own.status);
        own.error = own.found ? 0 : errno;
        look = &own;
    }
    if (look->location.empty()) return {};
    if (look->found ? S_ISLNK(look->status.st_mode) && !linkItself : look->error != ENOENT) return {};
    return ZyrdtrBeneathDirectory::joined(look->location, name);
}

std::vector<std::string> ZyrdtrDestinationEntries::entries(const std::string& path) const {
    const std::unique_ptr<ZyrdtrBeneathDirectory> directory = _directory(path);
    if (!directory) throw sefo::io::SefoIOException(CLAZZ, __LINE__, path, errno);
    DIR* stream = ::opendir(directory->throughDescriptor().c_str());
    if (stream == nullptr) throw sefo::io::SefoIOException(CLAZZ, __LINE__, path, errno);
    std::vector<std::string> names;
    errno = 0;
    while (const struct dirent* entry = ::readdir(stream)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
    const int error = errno;
    ::closedir(stream);
    if (error != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, path, error);
    return names;
}

void ZyrdtrDestinationEntries::letWatchesGo() const {
    std::lock_guard<std::mutex> guard(_heldLock);
    for (Held& held : _heldDirectories) {
        _settle(held);
        held.directory.reset();
        held.watched = false;
        held.watch.close();
    }
}

bool ZyrdtrDestinationEntries::remove(const std::string& path, bool directory) const {
    std::string_view parent;
    std::string name;
    if (!_split(path, parent, name)) return false;
    const std::unique_ptr<ZyrdtrBeneathDirectory> at = _directory(std::string(parent));
    return at && at->remove(name, directory) == 0;
}

}  // namespace _zyr::driver::transfer::responder
