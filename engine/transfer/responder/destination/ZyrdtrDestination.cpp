/*
 * Turns the names a peer sends into paths and descriptors beneath one destination directory, and
 * keeps that directory open as the root for later writes. Peer names pass the textual checks
 * first; openBeneath then opens them beneath the resolved root. Calls for held directories go
 * through _rootDirectories, which reuses the cache when the destination is already its root and
 * otherwise picks a root with getBeneathRoot and opens it with getBeneathDirectories. The cache
 * pointer is shared mutable state behind _rootLock, a non-recursive mutex, so helpers that lock it
 * must be called with it free.
 */
#include "engine/transfer/responder/destination/ZyrdtrDestination.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>

#include "engine/operations/files/VuriBeneathOpener.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/VuriUtility.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/files/ZyrdtClimbingName.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectoryCache.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::responder::ZyrdtrDestination";

[[noreturn]] void refuse(int line, std::string_view peerPath, const char* why) {
    // The name is escaped because it comes from the peer and ends up in a message; EINVAL marks a
    // bad name apart from a failed system call.
    throw sefo::io::SefoIOException(CLAZZ, line,
                                    "The peer's path \"" + ZyrdtSafeName::escape(peerPath) + "\" " + why + ".", EINVAL);
}
}  // namespace

ZyrdtrDestination::~ZyrdtrDestination() = default;

ZyrdtrDestination* ZyrdtrDestination::createInstance(const std::string& path) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtrDestination(path); });
}

ZyrdtrDestination* ZyrdtrDestination::createInstance(const std::string& parent, const std::string& name) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] { return new ZyrdtrDestination(parent, name); });
}

ZyrdtrDestination* ZyrdtrDestination::createResolved(const std::string& text, const std::string& homeDirectory,
                                                     const std::string& currentDirectory) {
    // The file object is needed only for the path it works out, and is freed on return.
    const std::unique_ptr<_zyr::_rt::ZyrFile> file(
        VuriUtility::createFileWithHomeAndWorkDir(text, homeDirectory, currentDirectory));
    return createInstance(file->getPath());
}

ZyrdtrDestination* ZyrdtrDestination::createClone() const {
    // The copy takes over the root opener and the link setting but not the held directories, so a
    // clone opens its own root when first asked.
    return allocateOrThrow(CLAZZ, __LINE__, [this] { return new ZyrdtrDestination(*this); });
}

void ZyrdtrDestination::_checkPeerName(std::string_view peerPath) {
    // This test has to come first, because front() below is undefined on an empty view.
    if (peerPath.empty()) refuse(__LINE__, peerPath, "is empty");
    if (peerPath.find('\0') != std::string_view::npos) refuse(__LINE__, peerPath, "holds a NUL byte");
    if (peerPath.front() == '/') refuse(__LINE__, peerPath, "is absolute");
    if (climbsWithParent(peerPath)) refuse(__LINE__, peerPath, "climbs with \"..\"");
}

std::string ZyrdtrDestination::_checkPeerPath(std::string_view peerPath) {
    _checkPeerName(peerPath);
    std::string relative;
    size_t start = 0;
    // Splits at each slash and joins what remains with single ones: "a//./b/" gives the components
    // "a", "", ".", "b" and "", and so "a/b". The bound includes size() so that a trailing empty
    // component is just skipped; the last pass sets start to size() + 1 and ends the loop.
    while (start <= peerPath.size()) {
        size_t end = peerPath.find('/', start);
        if (end == std::string_view::npos) end = peerPath.size();
        const std::string_view component = peerPath.substr(start, end - start);
        if (!component.empty() && component != ".") {
            if (!relative.empty()) relative += '/';
            relative.append(component);
        }
        start = end + 1;
    }
    // Names such as "." or "./" leave nothing over and stand for the destination itself, which
    // below() maps back to the bare directory.
    return relative.empty() ? std::string(".") : relative;
}

namespace {
// The relative path below the directory's path.
std::string below(const std::string& directory, const std::string& relative) {
    if (relative == ".") return directory;
    return directory.empty() || directory.back() == '/' ? directory + relative : directory + "/" + relative;
}
}  // namespace

std::string ZyrdtrDestination::resolvePeerPath(std::string_view peerPath) const {
    return below(getPath(), _checkPeerPath(peerPath));
}

int ZyrdtrDestination::openBeneath(std::string_view peerPath, int flags, mode_t mode) const {
    const std::string relative = _checkPeerPath(peerPath);
    std::string root;
    try {
        // Links on the way to the destination itself are resolved here, once, so that the opener
        // starts from a resolved root and only the peer's part remains to be confined.
        root = VuriPathResolver::resolve(getNormalizedAbsolutePath());
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
    }
    return VuriBeneathOpener::open(root, below(root, relative), flags, mode);
}

void ZyrdtrDestination::setRootOpener(RootOpener opener) {
    std::lock_guard<std::mutex> guard(_rootLock);
    _rootOpener = std::move(opener);
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrDestination::openRoot(const std::string& root) const {
    // Takes no lock: getBeneathDirectories calls this while it holds _rootLock, and locking again
    // would deadlock.
    const std::string r = ZyrdtrBeneathDirectory::trimmed(root);
    std::unique_ptr<ZyrdtrBeneathDirectory> opened;
    if (!_rootOpener) {
        opened = ZyrdtrBeneathDirectory::open(r, r);
    } else {
        std::string bounds;
        const int fd = _rootOpener(r, bounds);
        opened = ZyrdtrBeneathDirectory::adopt(r, fd, bounds);
    }
    if (_keepsDirectoryLinks) opened->keepDirectoryLinks();
    return opened;
}

std::shared_ptr<ZyrdtrBeneathDirectoryCache> ZyrdtrDestination::_heldAsRoot() const {
    std::lock_guard<std::mutex> guard(_rootLock);
    // Compared without the trailing separators, so a destination written "/srv/in/" matches a root
    // held as "/srv/in". The pointer returned shares ownership, so the cache outlives a later
    // change of root.
    if (_directories && _directories->getRoot()->getPath() == ZyrdtrBeneathDirectory::trimmedView(getPath()))
        return _directories;
    return nullptr;
}

std::string ZyrdtrDestination::getBeneathRoot() const {
    const std::string& path = getPath();
    // A destination already held open as the root stays the root.
    if (const std::shared_ptr<ZyrdtrBeneathDirectoryCache> held = _heldAsRoot()) return held->getRoot()->getPath();
    // The common case, a destination that is there, takes one look.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        // An existing entry that is not a directory falls through to its parent. For a missing one
        // the spelling decides: "/srv/new/" gives "/srv/new", while "/srv/new" gives "/srv".
        if (S_ISDIR(st.st_mode)) return ZyrdtrBeneathDirectory::trimmed(path);
    } else if (exists(true) ? isDirectory(false) : (!path.empty() && path.back() == '/')) {
        return ZyrdtrBeneathDirectory::trimmed(path);
    }
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(path);
    if (parent.empty()) throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__, path);
    return parent;
}

std::shared_ptr<ZyrdtrBeneathDirectoryCache> ZyrdtrDestination::getBeneathDirectories(const std::string& root) const {
    const std::string_view trimmedRoot = ZyrdtrBeneathDirectory::trimmedView(root);
    // Held across the opening too, so that two threads asking at once share one cache instead of
    // each opening the root.
    std::lock_guard<std::mutex> guard(_rootLock);
    if (_directories && _directories->getRoot()->getPath() == trimmedRoot) return _directories;
    const std::string r(trimmedRoot);
    // A destination made by the transfer below the root held so far (its
    // parent while it was missing) is entered from there, without following
    // a link: whatever took its name meanwhile never becomes the root.
    const bool below = _directories && !VuriBeneathOpener::_relativeTo(_directories->getRoot()->getPath(), r).empty();
    // The new root is opened before the assignment, so if that throws, the cache held so far stays
    // in place.
    _directories = std::make_shared<ZyrdtrBeneathDirectoryCache>(
        std::shared_ptr<const ZyrdtrBeneathDirectory>(below ? _directories->getRoot()->openBelow(r) : openRoot(r)));
    return _directories;
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrDestination::openHeldDirectory(const std::string& path) const {
    return _rootDirectories()->open(path);
}

std::unique_ptr<ZyrdtrBeneathDirectory> ZyrdtrDestination::makeHeldDirectory(const std::string& path, size_t* created,
                                                                             bool makesMissingRoot) const {
    const std::string root = getBeneathRoot();
    // Must come before the root is opened on the next line, which would fail while it is missing.
    const size_t rootMade = makesMissingRoot ? _makeMissingRoot(root) : 0;
    std::unique_ptr<ZyrdtrBeneathDirectory> made = getBeneathDirectories(root)->getRoot()->makeBelow(path, created);
    // Not reached when makeBelow throws, so created then leaves out a root made just above.
    if (created != nullptr) *created += rootMade;
    return made;
}

size_t ZyrdtrDestination::_makeMissingRoot(const std::string& root) const {
    // Only a destination named with a separator is a root while missing.
    if (root != ZyrdtrBeneathDirectory::trimmed(getPath())) return 0;
    {
        // The lock ends with this block because getBeneathDirectories below takes it again.
        std::lock_guard<std::mutex> guard(_rootLock);
        if (_directories && _directories->getRoot()->getPath() == root) return 0;
    }
    struct stat st {};
    // lstat, not stat, so a dangling link counts as present and nothing is made in its place.
    // Errors other than ENOENT also give 0 and are left for the later opening to report.
    if (::lstat(root.c_str(), &st) == 0 || errno != ENOENT) return 0;
    // Made as one more level beneath its parent, held as the root the
    // while, so that no link put at its name is followed; a parent that is
    // missing too fails as not found.
    const std::string parent = ZyrdtrBeneathDirectory::parentOf(root);
    if (parent.empty()) return 0;
    size_t made = 0;
    // This leaves the parent as the held root, which is what lets the next
    // getBeneathDirectories(root) enter the new directory from it.
    getBeneathDirectories(parent)->getRoot()->makeBelow(root, &made);
    return made;
}

ZyrdtrBeneathEntry ZyrdtrDestination::openBeneathEntry(const std::string& path) const {
    return ZyrdtrBeneathEntry::open(*_rootDirectories(), path);
}

std::shared_ptr<ZyrdtrBeneathDirectoryCache> ZyrdtrDestination::_rootDirectories() const {
    // Without spelling the root again: the writer and the finisher ask for
    // each file.
    if (std::shared_ptr<ZyrdtrBeneathDirectoryCache> held = _heldAsRoot()) return held;
    return getBeneathDirectories(getBeneathRoot());
}

std::shared_ptr<ZyrdtrBeneathDirectoryCache> ZyrdtrDestination::_heldDirectories() const {
    try {
        // Turns a failure to open the root into null, on which the try and look methods below rely
        // to answer without throwing.
        return _rootDirectories();
    } catch (const sefo::_rt::SefoException&) {
        return nullptr;
    }
}

void ZyrdtrDestination::letWatchesGo() const {
    std::lock_guard<std::mutex> guard(_rootLock);
    // Nothing is opened for this: without a held cache there are no watches to let go.
    if (_directories) _directories->letWatchesGo();
}

bool ZyrdtrDestination::opensHeldDirectory(const std::string& path) const {
    return tryOpenHeldDirectory(path) != nullptr;
}

std::shared_ptr<const ZyrdtrBeneathDirectory> ZyrdtrDestination::tryOpenHeldDirectory(const std::string& path) const {
    const std::shared_ptr<ZyrdtrBeneathDirectoryCache> held = _heldDirectories();
    return held ? held->tryOpen(path) : nullptr;
}

bool ZyrdtrDestination::lookAtHeld(const std::string& path, struct stat& st) const {
    const std::shared_ptr<ZyrdtrBeneathDirectoryCache> held = _heldDirectories();
    // When no root could be opened, lookAt is not called and st keeps what the caller put there.
    return held && held->lookAt(path, st);
}

}  // namespace _zyr::driver::transfer::responder
