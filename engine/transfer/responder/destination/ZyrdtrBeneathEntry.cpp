/*
 * Splits a path beneath a root into a directory and a final name, opens the directory, and then
 * works on the entry through it. Both public ways to open share one routine and differ only in how
 * the directory is obtained, afresh or from a cache. The entry's own descriptor is opened at the
 * first call that needs it, so a missing entry shows only then.
 */
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrBeneathEntry";
}

template <class OpenParent>
ZyrdtrBeneathEntry ZyrdtrBeneathEntry::_open(const std::string& root, const std::string& path, OpenParent openParent) {
    std::string relative = VuriBeneathOpener::_relativeTo(root, ZyrdtrBeneathDirectory::trimmed(path));
    const size_t slash = relative.rfind('/');
    std::string name = slash == std::string::npos ? relative : relative.substr(slash + 1);
    // An empty relative path is refused with EXDEV, as is a last component such as "..". The root
    // itself, ".", is let through by name because isPlainName rejects it.
    if (relative.empty() || (relative != "." && !ZyrdtrBeneathDirectory::isPlainName(name))) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "The entry \"" + path + "\" is not beneath \"" + root + "\".",
                                        EXDEV);
    }
    std::string parent = root;
    // With root "/srv" and relative "a/b/c", the name is "c" and the parent "/srv/a/b". Root "/"
    // is dropped before joining, giving "/a/b" and not "//a/b". Without a slash the parent stays
    // the root.
    if (slash != std::string::npos) parent = (root == "/" ? "" : root) + "/" + relative.substr(0, slash);
    return ZyrdtrBeneathEntry(openParent(root, parent), std::move(name), std::move(relative));
}

ZyrdtrBeneathEntry ZyrdtrBeneathEntry::open(const std::string& root, const std::string& path) {
    return _open(ZyrdtrBeneathDirectory::trimmed(root), path,
                 [](const std::string& r, const std::string& parent) -> std::shared_ptr<const ZyrdtrBeneathDirectory> {
                     return ZyrdtrBeneathDirectory::open(r, parent);
                 });
}

// The entry shares ownership of the directory, so it stays open even after the cache drops it.
ZyrdtrBeneathEntry ZyrdtrBeneathEntry::open(ZyrdtrBeneathDirectoryCache& directories, const std::string& path) {
    return _open(directories.getRoot()->getPath(), path,
                 [&directories](const std::string&, const std::string& parent) { return directories.open(parent); });
}

ZyrdtrBeneathEntry::ZyrdtrBeneathEntry(ZyrdtrBeneathEntry&& other) noexcept
    : _parent(std::move(other._parent)),
      _name(std::move(other._name)),
      _relative(std::move(other._relative)),
      _fd(other._fd) {
    // Leaves the descriptor with one owner; otherwise both destructors would close it.
    other._fd = -1;
}

ZyrdtrBeneathEntry::~ZyrdtrBeneathEntry() {
    if (_fd >= 0) ::close(_fd);
}

int ZyrdtrBeneathEntry::_descriptor() {
    if (_fd >= 0) return _fd;
    // O_PATH with O_NOFOLLOW holds a link itself; what the descriptor holds
    // stays the entry, whatever takes its name meanwhile.
    _fd = _parent->openFile(_name, O_PATH, 0);
    // After a failure _fd stays negative, so a later call tries again.
    if (_fd < 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Opening \"" + _parent->pathOf(_name) + "\" failed.", errno);
    }
    return _fd;
}

void ZyrdtrBeneathEntry::giveOwner(uint32_t uid, uint32_t gid) {
    // The empty name with AT_EMPTY_PATH makes the call act on the descriptor itself; plain fchown
    // refuses an O_PATH descriptor with EBADF.
    if (::fchownat(_descriptor(), "", uid, gid, AT_EMPTY_PATH) != 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__,
                                        "Changing the owner of \"" + _parent->pathOf(_name) + "\" failed.", errno);
    }
}

std::string ZyrdtrBeneathEntry::throughDescriptor() {
    struct stat st {};
    if (::fstat(_descriptor(), &st) != 0) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Reading \"" + _parent->pathOf(_name) + "\" failed.", errno);
    }
    if (S_ISLNK(st.st_mode)) return std::string();
    return _parent->throughDescriptor(_name);
}

}  // namespace _zyr::driver::transfer::responder
