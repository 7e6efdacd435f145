#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "engine/operations/files/VuriBeneathOpener.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::transfer::responder {

namespace {

// The components of a relative path one after another, its empty and "."
// levels left out; false once none is left.
bool nextComponent(const std::string& relative, size_t& at, std::string& component) {
    while (at < relative.size()) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        component = relative.substr(at, end - at);
        at = end + 1;
        if (!component.empty() && component != ".") return true;
    }
    return false;
}

constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrBeneathDirectory";

std::atomic<uint64_t> changesOfTheTree{0};
std::atomic<uint64_t> changesOfDirectories{0};
std::atomic<ZyrdtrBeneathDirectory::MakingHook> makingHook{nullptr};

// Under changesLock: the generation of the latest change that was not a
// file's commit over a name, and of each path's latest commit (from or
// onto it), by the hash of the path: paths that share a slot share a
// commit, which only drops a look that could have stood. A commit marks
// the slot of its temporary name as well, one drawn at random: with a few
// thousand files between a judgement's look and their writing, 4,096 slots
// dropped a third of the looks that stood.
std::mutex changesLock;
uint64_t latestOtherChange = 0;
constexpr size_t PATH_SLOTS = 32768;
uint64_t latestCommitOfPath[PATH_SLOTS] = {};

// 0x80 in each byte of word that is '/', 0 in the others.
uint64_t separatorBytes(uint64_t word) {
    constexpr uint64_t LOW7 = 0x7F7F7F7F7F7F7F7FULL;
    const uint64_t t = word ^ 0x2F2F2F2F2F2F2F2FULL;
    return ~(((t & LOW7) + LOW7) | t | LOW7);
}

// The bytes of path from at, at most eight, as one word (little-endian);
// zero bytes fill a short last word.
uint64_t wordAt(std::string_view path, size_t at) {
    uint64_t word = 0;
    if (at + 8 <= path.size()) {
        std::memcpy(&word, path.data() + at, 8);
    } else if (path.size() >= 8) {
        // The last eight bytes, those before at shifted out.
        std::memcpy(&word, path.data() + path.size() - 8, 8);
        word >>= 8 * (at + 8 - path.size());
    } else {
        for (size_t i = path.size(); i > at; --i) word = word << 8 | static_cast<unsigned char>(path[i - 1]);
    }
    return word;
}

// A hash of path taken eight bytes a step; false when a separator follows
// another, whose spelling must first be made plain.
bool hashedPlain(std::string_view path, uint64_t& hash) {
    hash = 0x9E3779B97F4A7C15ULL ^ path.size();
    uint64_t previous = 0;
    for (size_t at = 0; at < path.size(); at += 8) {
        const uint64_t word = wordAt(path, at);
        // The zero bytes that fill the last word are no separators.
        const uint64_t separators = separatorBytes(word);
        // Byte k at bits 8k to 8k+7: a flag moved up one byte meets the
        // next byte's, the last byte's of the word before meets the first.
        if (((separators << 8 | previous >> 56) & separators) != 0) return false;
        previous = separators;
        hash = (hash ^ word) * 0xFF51AFD7ED558CCDULL;
        hash ^= hash >> 32;
    }
    return true;
}

// The slot of path, spelt without repeated or trailing separators: every
// commit over an existing file marks two paths and every later look asks
// one. A path as the transfer spells it has no repeated separator and is
// hashed where it stands, eight bytes a step rather than one (a copy spelt
// for each cost more than the rename's own work); one that has is spelt
// plainly first.
size_t slotOf(const std::string& path) {
    const std::string_view trimmed = ZyrdtrBeneathDirectory::trimmedView(path);
    uint64_t hash = 0;
    if (!hashedPlain(trimmed, hash)) {
        std::string spelt;
        spelt.reserve(trimmed.size());
        for (const char c : trimmed) {
            if (c != '/' || spelt.empty() || spelt.back() != '/') spelt += c;
        }
        hashedPlain(spelt, hash);
    }
    // Mixed through, so that paths that differ in one byte of their last
    // step (the files of one folder) fall in slots far apart.
    hash ^= hash >> 33;
    hash *= 0xFF51AFD7ED558CCDULL;
    hash ^= hash >> 33;
    hash *= 0xC4CEB9FE1A85EC53ULL;
    hash ^= hash >> 33;
    return static_cast<size_t>(hash % PATH_SLOTS);
}

// After the change, so that a directory resolved before it counts as older.
int changed(int result, bool directory = true) {
    const int error = errno;
    {
        std::lock_guard<std::mutex> guard(changesLock);
        latestOtherChange = changesOfTheTree.fetch_add(1, std::memory_order_acq_rel) + 1;
    }
    if (directory) changesOfDirectories.fetch_add(1, std::memory_order_acq_rel);
    errno = error;
    return result;
}

// Removes the tree under name in the directory of descriptor dir, each
// directory entered by descriptor without following a link, each entry
// removed by unlink; false when anything of it stayed.
bool removeTreeAt(int dir, const std::string& name, const ZyrdtrBeneathDirectory::Unlink& unlink) {
    const int fd = ::openat(dir, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return (errno == ENOTDIR || errno == ELOOP) && unlink(dir, name, 0);
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string entryName = entry->d_name;
        if (entryName != "." && entryName != "..") names.push_back(entryName);
    }
    bool all = true;
    for (const std::string& entryName : names) all = removeTreeAt(fd, entryName, unlink) && all;
    ::closedir(listing);
    return unlink(dir, name, AT_REMOVEDIR) && all;
}

// As changed, for a file this side made committed from one path onto another.
int committed(int result, const std::string& from, const std::string& onto) {
    const int error = errno;
    const size_t fromSlot = slotOf(from);
    const size_t ontoSlot = slotOf(onto);
    {
        std::lock_guard<std::mutex> guard(changesLock);
        const uint64_t generation = changesOfTheTree.fetch_add(1, std::memory_order_acq_rel) + 1;
        latestCommitOfPath[fromSlot] = generation;
        latestCommitOfPath[ontoSlot] = generation;
    }
    errno = error;
    return result;
}

[[noreturn]] void fail(int32_t line, const std::string& path, int error) {
    throw sefo::io::SefoIOException(CLAZZ, line,
                                    "Opening the directory \"" + path + "\" beneath the destination failed.", error);
}

}  // namespace

std::string ZyrdtrBeneathDirectory::trimmed(const std::string& path) {
    return std::string(trimmedView(path));
}

std::string_view ZyrdtrBeneathDirectory::trimmedView(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

std::string ZyrdtrBeneathDirectory::parentOf(const std::string& path) {
    const std::string_view p = trimmedView(path);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return std::string();
    return slash == 0 ? std::string("/") : std::string(p.substr(0, slash));
}

std::string ZyrdtrBeneathDirectory::joined(const std::string& directory, const std::string& relative) {
    // Spelt in one allocation, where adding the parts one by one made the
    // string twice: a file written spells five such paths.
    const bool atRoot = directory == "/";
    std::string path;
    path.reserve((atRoot ? 0 : directory.size()) + 1 + relative.size());
    if (!atRoot) path += directory;
    path += '/';
    path += relative;
    return path;
}

std::string ZyrdtrBeneathDirectory::normal(const std::string& path) {
    std::string out = !path.empty() && path.front() == '/' ? "/" : "";
    for (size_t start = 0; start <= path.size();) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string_view level(path.data() + start, end - start);
        if (!level.empty() && level != ".") {
            if (!out.empty() && out.back() != '/') out += '/';
            out += level;
        }
        start = end + 1;
    }
    return out;
}

std::string ZyrdtrBeneathDirectory::nameOf(const std::string& path) {
    const std::string_view p = trimmedView(path);
    const size_t slash = p.rfind('/');
    return std::string(slash == std::string::npos ? p : p.substr(slash + 1));
}

uint64_t ZyrdtrBeneathDirectory::treeGeneration() {
    return changesOfTheTree.load(std::memory_order_acquire);
}

bool ZyrdtrBeneathDirectory::treeUnchangedFor(const std::string& path, uint64_t generation) {
    if (treeGeneration() == generation) return true;
    const size_t slot = slotOf(path);
    std::lock_guard<std::mutex> guard(changesLock);
    return latestOtherChange <= generation && latestCommitOfPath[slot] <= generation;
}

uint64_t ZyrdtrBeneathDirectory::directoryGeneration() {
    return changesOfDirectories.load(std::memory_order_acquire);
}

bool ZyrdtrBeneathDirectory::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

ZyrdtrBeneathDirectory::ZyrdtrBeneathDirectory(std::string root, std::string path, int fd,
                                               std::shared_ptr<const std::string> bounds)
    : _root(std::move(root)), _path(std::move(path)), _fd(fd), _bounds(std::move(bounds)) {}

ZyrdtrBeneathDirectory::~ZyrdtrBeneathDirectory() {
    ::close(_fd);
}

bool ZyrdtrBeneathDirectory::identity(dev_t& device, ino_t& inode) const {
    std::call_once(_identityLooked, [this] {
        struct stat st {};
        _identityKnown = ::fstat(_fd, &st) == 0;
        _device = st.st_dev;
        _inode = st.st_ino;
    });
    device = _device;
    inode = _inode;
    return _identityKnown;
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::open(const std::string& root, const std::string& path) {
    const std::string r = trimmed(root);
    const std::string p = trimmed(path);
    if (VuriBeneathOpener::_relativeTo(r, p).empty()) fail(__LINE__, p, EXDEV);
    // The root as the user named it, links and all; nothing below it.
    const int fd = ::open(r.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) fail(__LINE__, r, errno);
    std::unique_ptr<ZyrdtrBeneathDirectory> opened(new ZyrdtrBeneathDirectory(r, r, fd));
    return p == r ? std::move(opened) : opened->openBelow(p);
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::adopt(const std::string& root, int fd,
                                                                      const std::string& bounds) {
    const std::string r = trimmed(root);
    const std::string b = trimmed(bounds);
    // "/" bounds nothing.
    std::shared_ptr<const std::string> held = b.empty() || b == "/" ? nullptr : std::make_shared<const std::string>(b);
    return std::unique_ptr<ZyrdtrBeneathDirectory>(new ZyrdtrBeneathDirectory(r, r, fd, std::move(held)));
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::make(const std::string& root, const std::string& path,
                                                                     size_t* created) {
    if (created != nullptr) *created = 0;
    if (VuriBeneathOpener::_relativeTo(trimmed(root), trimmed(path)).empty()) fail(__LINE__, trimmed(path), EXDEV);
    return open(root, root)->makeBelow(path, created);
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::makeBelow(const std::string& path,
                                                                          size_t* created) const {
    if (created != nullptr) *created = 0;
    const std::string p = trimmed(path);
    const std::string relative = VuriBeneathOpener::_relativeTo(_path, p);
    if (relative.empty()) fail(__LINE__, p, EXDEV);
    const int fd = ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) fail(__LINE__, _path, errno);
    // Each level held as a directory of its own, which closes it however
    // the walk ends.
    std::unique_ptr<ZyrdtrBeneathDirectory> level(new ZyrdtrBeneathDirectory(_root, _path, fd, _bounds));
    level->_keepsDirectoryLinks = _keepsDirectoryLinks;
    size_t at = 0;
    std::string component;
    while (nextComponent(relative, at, component)) {
        if (component == "..") fail(__LINE__, p, EXDEV);
        level->_aboutToMake(component);
        const bool made = ::mkdirat(level->_fd, component.c_str(), 0777) == 0;
        if (!made && errno != EEXIST) fail(__LINE__, p, errno);
        if (made && created != nullptr) ++*created;
        bool followed = false;
        const int next = made ? ::openat(level->_fd, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC)
                              : _openLevel(level->_fd, component, followed);
        if (next < 0) fail(__LINE__, p, errno);
        std::unique_ptr<ZyrdtrBeneathDirectory> below(
            new ZyrdtrBeneathDirectory(_root, level->pathOf(component), next, _bounds));
        below->_keepsDirectoryLinks = _keepsDirectoryLinks;
        if (made && !level->keepsMade(component, next)) fail(__LINE__, p, errno);
        if (followed && !below->isWithinBounds()) fail(__LINE__, p, EXDEV);
        level = std::move(below);
    }
    level->_path = p;
    return level;
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::openBelow(const std::string& path) const {
    std::unique_ptr<ZyrdtrBeneathDirectory> opened = tryOpenBelow(path);
    if (!opened) fail(__LINE__, trimmed(path), errno);
    return opened;
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::tryOpenBelow(const std::string& path) const {
    const std::string p = trimmed(path);
    const std::string relative = VuriBeneathOpener::_relativeTo(_path, p);
    const int fd = relative.empty() ? (errno = EXDEV, -1)
                                    : VuriBeneathOpener::tryOpenWithoutLinksAt(_fd, relative, O_PATH | O_DIRECTORY, 0);
    if (fd < 0 && _keepsDirectoryLinks && (errno == ELOOP || errno == ENOTDIR))
        return _tryOpenThroughLinks(p, relative);
    if (fd < 0) return nullptr;
    std::unique_ptr<ZyrdtrBeneathDirectory> opened(new ZyrdtrBeneathDirectory(_root, p, fd, _bounds));
    opened->_keepsDirectoryLinks = _keepsDirectoryLinks;
    return opened;
}

// One level at a time, as makeBelow enters them, each link to a directory
// on the way followed and the directory it leads to held to the bounds.
std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::_tryOpenThroughLinks(
    const std::string& p, const std::string& relative) const {
    const int fd = ::fcntl(_fd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    std::unique_ptr<ZyrdtrBeneathDirectory> level(new ZyrdtrBeneathDirectory(_root, _path, fd, _bounds));
    level->_keepsDirectoryLinks = true;
    size_t at = 0;
    std::string component;
    while (nextComponent(relative, at, component)) {
        if (component == "..") {
            errno = EXDEV;
            return nullptr;
        }
        bool followed = false;
        const int next = _openLevel(level->_fd, component, followed);
        if (next < 0) return nullptr;
        std::unique_ptr<ZyrdtrBeneathDirectory> below(
            new ZyrdtrBeneathDirectory(_root, level->pathOf(component), next, _bounds));
        below->_keepsDirectoryLinks = true;
        if (followed && !below->isWithinBounds()) {
            errno = EXDEV;
            return nullptr;
        }
        level = std::move(below);
    }
    level->_path = p;
    return level;
}

int ZyrdtrBeneathDirectory::_openLevel(int level, const std::string& component, bool& followed) const {
    followed = false;
    const int fd = ::openat(level, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || !_keepsDirectoryLinks || (errno != ENOTDIR && errno != ELOOP)) return fd;
    struct stat st {};
    if (::fstatat(level, component.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(st.st_mode)) {
        errno = ENOTDIR;
        return -1;
    }
    followed = true;
    return ::openat(level, component.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
}

bool ZyrdtrBeneathDirectory::lookAt(const std::string& name, struct stat& st, bool followLink) const {
    return ::fstatat(_fd, name.c_str(), &st, followLink ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
}

std::string ZyrdtrBeneathDirectory::pathOf(const std::string& name) const {
    return joined(_path, name);
}

std::string ZyrdtrBeneathDirectory::throughDescriptor(const std::string& name) const {
    return "/proc/self/fd/" + std::to_string(_fd) + "/" + name;
}

int ZyrdtrBeneathDirectory::openFile(const std::string& name, int flags, mode_t mode) const {
    if ((flags & O_CREAT) != 0) _aboutToMake(name);
    for (;;) {
        const int fd = ::openat(_fd, name.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

bool ZyrdtrBeneathDirectory::exists(const std::string& name) const {
    struct stat st {};
    return lookAt(name, st);
}

bool ZyrdtrBeneathDirectory::isDirectory(const std::string& name) const {
    struct stat st {};
    return lookAt(name, st) && S_ISDIR(st.st_mode);
}

int ZyrdtrBeneathDirectory::renameTo(const std::string& name, const ZyrdtrBeneathDirectory& target,
                                     const std::string& targetName, unsigned int flags) const {
    target._aboutToMake(targetName);
    return changed(::renameat2(_fd, name.c_str(), target._fd, targetName.c_str(), flags));
}

// The directories' generation stays: the kernel renames a file over a file
// only, never over a directory. Should another process have put a
// directory at the file's name, its move there and this one are directory
// moves that the watches on the levels held see (ZyrdtrTreeMoveWatch), like
// any other process's.
int ZyrdtrBeneathDirectory::renameFileTo(const std::string& name, const ZyrdtrBeneathDirectory& target,
                                         const std::string& targetName) const {
    target._aboutToMake(targetName);
    return committed(::renameat2(_fd, name.c_str(), target._fd, targetName.c_str(), 0), pathOf(name),
                     target.pathOf(targetName));
}

// unlinkat without AT_REMOVEDIR never removes a directory.
int ZyrdtrBeneathDirectory::remove(const std::string& name, bool directory) const {
    return changed(::unlinkat(_fd, name.c_str(), directory ? AT_REMOVEDIR : 0), directory);
}

bool ZyrdtrBeneathDirectory::removeTree(const std::string& name, const Unlink& unlink) const {
    const Unlink plain = [](int directory, const std::string& entry, int flags) {
        return ::unlinkat(directory, entry.c_str(), flags) == 0;
    };
    return changed(removeTreeAt(_fd, name, unlink ? unlink : plain) ? 0 : -1) == 0;
}

bool ZyrdtrBeneathDirectory::canWrite(const std::string& name, bool effective) const {
    return ::faccessat(_fd, name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW | (effective ? AT_EACCESS : 0)) == 0;
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrBeneathDirectory::openParent() const {
    if (_path == _root) return nullptr;
    const size_t slash = _path.rfind('/');
    return open(_root, slash == 0 ? std::string("/") : _path.substr(0, slash));
}

// The kernel names a directory from its place in the tree under the lock
// that renames take, so the name read is where the directory lay at one
// moment after whatever was made in it, moved since or not. The bounds are a
// document root's resolved path, the form in which the roots judge every
// path; the bounds themselves are the server's, not moved by a session.
std::string ZyrdtrBeneathDirectory::kernelName() const {
    char name[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(_fd)).c_str(), name, sizeof name);
    if ((n < 0 && errno == ENAMETOOLONG) || (n > 0 && static_cast<size_t>(n) >= sizeof name)) {
        errno = ENAMETOOLONG;
        return {};
    }
    if (n <= 0) {
        errno = EXDEV;
        return {};
    }
    return std::string(name, static_cast<size_t>(n));
}

bool ZyrdtrBeneathDirectory::isWithinBounds() const {
    if (!_bounds) return true;
    const std::string name = kernelName();
    if (name.empty()) return false;
    errno = EXDEV;
    return isAtOrBelow(name, *_bounds);
}

bool ZyrdtrBeneathDirectory::isAtOrBelow(std::string_view path, std::string_view top) {
    return path.size() >= top.size() && path.compare(0, top.size(), top) == 0 &&
           (path.size() == top.size() || path[top.size()] == '/');
}

bool ZyrdtrBeneathDirectory::keepsMade(const std::string& name, int made) const {
    if (isWithinBounds()) return true;
    const int cause = errno;
    struct stat st {};
    return _unmake(name, ::fstat(made, &st) == 0 ? &st : nullptr, cause);
}

bool ZyrdtrBeneathDirectory::keepsMade(const std::string& name, const struct stat& made) const {
    return isWithinBounds() || _unmake(name, &made, errno);
}

bool ZyrdtrBeneathDirectory::_unmake(const std::string& name, const struct stat* made, int cause) const {
    struct stat there {};
    if (made != nullptr && lookAt(name, there) && there.st_dev == made->st_dev && there.st_ino == made->st_ino)
        remove(name, S_ISDIR(there.st_mode));
    changed(0);
    errno = cause;
    return false;
}

void ZyrdtrBeneathDirectory::setMakingHook(MakingHook hook) {
    makingHook.store(hook, std::memory_order_release);
}

void ZyrdtrBeneathDirectory::_aboutToMake(const std::string& name) const {
    const MakingHook hook = makingHook.load(std::memory_order_acquire);
    if (hook != nullptr) hook(*this, name);
}

}  // namespace _zyr::driver::transfer::responder
