#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkPerformer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace _zyr::driver::renamelink::initiator {

using R = VuriRenameLinkReasons;
using P = VuriRenameLinkPaths;

namespace {

int renameat2Call(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    return static_cast<int>(::syscall(SYS_renameat2, fromDir, from, toDir, to, flags));
}

// A directory opened beneath its document root, and the last name in it.
class Place {
public:
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place() {
        if (fd >= 0) ::close(fd);
    }
    int fd = -1;
    std::string name;
    std::string path;
};

uint16_t refusal(VuriManager::DOC_RJT_REASON reason) {
    return reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                             : R::REASON_FILE_ACCESS_DENIED;
}

uint16_t errnoReason(int error, uint16_t otherwise) {
    switch (error) {
        case ENOENT:
            return R::REASON_FILE_NOT_FOUND;
        case EEXIST:
        case ENOTEMPTY:
            return R::REASON_FILE_ALREADY_EXISTS;
        case EACCES:
        case EPERM:
        case EROFS:
            return R::REASON_FILE_ACCESS_DENIED;
        case EISDIR:
            return R::REASON_IS_DIR;
        case ENOTDIR:
            return R::REASON_NOT_DIR;
        default:
            return otherwise;
    }
}

// Opens the directory the path's last name lives in, after checking the
// real path against the roots for the access given. A directory that cannot
// be opened is told by its cause, as the operation's own call on it would
// fail: missing, no directory, refused, or otherwise failure.
uint16_t open(VuriManager& manager, const std::string& path, VuriManager::DOC_ACC_TYPE access, Place& place,
              uint16_t failure) {
    place.name = P::lastName(path);
    if (place.name.empty() || place.name == "." || place.name == "..") return R::REASON_FILE_NOT_FOUND;
    std::string parent;
    try {
        parent = VuriPathResolver::resolve(P::parent(path));
    } catch (const sefo::_rt::SefoException&) {
        return R::REASON_FILE_NOT_FOUND;
    }
    place.path = P::join(parent, place.name);
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(place.path));
    std::unique_ptr<_zyr::_rt::ZyrFile> directory(_zyr::_rt::ZyrFile::createInstance(parent));
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    try {
        if (!manager.acquire(*file, access, reason, false)) return refusal(reason);
    } catch (const sefo::_rt::SefoException&) {
        // Its place cannot be told: a loop of links, or a part swapped
        // while it was looked up.
        return R::REASON_FILE_NOT_FOUND;
    }
    try {
        place.fd = manager.openBeneath(*directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno() == EXDEV ? R::REASON_FILE_OUT_OF_DOC_ROOT : errnoReason(e.getErrno(), failure);
    } catch (const sefo::_rt::SefoException&) {
        return R::REASON_FILE_ACCESS_DENIED;
    }
    return 0;
}

// 0 when a name may leave the folder open as from (or a logical link's
// file, open as from) for the folder open as to, else the reason: both
// must lie in roots of the same rights, as a pair of paths is checked
// (always 0 without roots). The rename's own checks ask only for reading
// where the name leaves and writing where it goes, which would let a move
// take a file out of a root that grants no change; a hard link is held to
// the same rule. The folders are asked where the kernel says they lie, not
// the names, so that a link moved or linked is judged where it stands and
// not where it leads.
uint16_t crossingRefusal(VuriManager& manager, int from, int to) {
    if (!manager.hasDocumentRoots()) return 0;
    const std::string leavingPath = VuriPathResolver::nameOfDescriptor(from);
    const std::string joiningPath = VuriPathResolver::nameOfDescriptor(to);
    if (leavingPath.empty() || joiningPath.empty()) return R::REASON_FILE_NOT_FOUND;
    const std::unique_ptr<_zyr::_rt::ZyrFile> leaving(_zyr::_rt::ZyrFile::createInstance(leavingPath));
    const std::unique_ptr<_zyr::_rt::ZyrFile> joining(_zyr::_rt::ZyrFile::createInstance(joiningPath));
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    try {
        return manager.acquire(*leaving, *joining, reason, false) ? 0 : refusal(reason);
    } catch (const sefo::_rt::SefoException&) {
        return R::REASON_FILE_NOT_FOUND;
    }
}

bool statAt(const Place& place, struct stat& st) {
    return ::fstatat(place.fd, place.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
}

// Opens what the entry of place leads to, following links, beneath the
// root that holds it (O_PATH, nothing after the open is looked up by name),
// and checks for reading where the kernel says the opened file lies.
uint16_t openReached(VuriManager& manager, const Place& place, Place& reached) {
    std::string resolved;
    try {
        resolved = VuriPathResolver::resolve(place.path);
    } catch (const sefo::_rt::SefoException&) {
        return R::REASON_FILE_NOT_FOUND;
    }
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(resolved));
    try {
        // The resolved path has no link left: one found there now is a swap.
        reached.fd = manager.openBeneath(*file, O_PATH | O_NOFOLLOW, 0, false);
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno() == EXDEV ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                     : errnoReason(e.getErrno(), R::REASON_FILE_ACCESS_DENIED);
    } catch (const sefo::_rt::SefoException&) {
        return R::REASON_FILE_ACCESS_DENIED;
    }
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    std::string granted;
    if (!manager.acquireOpenDirectory(reached.fd, VuriDocumentRoot::DOC_ACC_READ_, reason, granted))
        return refusal(reason);
    return 0;
}

// Gives the file open as fd the name temporary in directory: by the
// descriptor itself where the process may (CAP_DAC_READ_SEARCH), else by
// its /proc link, which names the open file and no path.
int linkDescriptor(int fd, int directory, const std::string& temporary) {
    if (::linkat(fd, "", directory, temporary.c_str(), AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::linkat(AT_FDCWD, self.c_str(), directory, temporary.c_str(), AT_SYMLINK_FOLLOW);
}

// 0 when reached is a place the roots let be read, else the reason.
uint16_t reachRefusal(VuriManager& manager, const std::string& reached) {
    const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(reached));
    VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
    return manager.acquire(*file, VuriDocumentRoot::DOC_ACC_READ_, reason, false) ? 0 : refusal(reason);
}

// 0 when a symbolic link with text standing at path reaches a place the
// roots let be read, else the reason: the rule a symbolic link made here
// is held to, for a link moved or linked to path as well, so that a text
// that led inside from where it stood leads nowhere outside from there.
uint16_t linkTextRefusal(VuriManager& manager, const std::string& text, const std::string& path) {
    return reachRefusal(manager, P::symlinkReached(text, path));
}

// The text of the link name in directory; false when it is none.
bool linkText(int directory, const char* name, std::string& text) {
    char buffer[PATH_MAX];
    const ssize_t length = ::readlinkat(directory, name, buffer, sizeof buffer);
    if (length < 0 || static_cast<size_t>(length) >= sizeof buffer) return false;
    text.assign(buffer, static_cast<size_t>(length));
    return true;
}

// Where a relative link text, standing depth levels below the top of a
// tree, leaves that tree: the rest of the text after the ".." that climbs
// above the top, taken from the top's parent; nothing when it stays in.
std::optional<std::string> restOutside(const std::string& text, size_t depth) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('/', start);
        if (end == std::string::npos) end = text.size();
        const std::string part = text.substr(start, end - start);
        if (part == "..") {
            if (depth == 0) return end < text.size() ? text.substr(end + 1) : std::string();
            --depth;
        } else if (!part.empty() && part != ".") {
            ++depth;
        }
        start = end + 1;
    }
    return std::nullopt;
}

// The reason of the first link in the tree open as directory that would
// reach outside what the roots let be read once the tree's top lies at top,
// else 0. Only relative texts that climb out of the tree lead elsewhere
// after a move, so only they are checked, from the top's parent (which
// exists, where the tree's new folders do not yet): the walk reads the
// folders' entries and looks at nothing else.
uint16_t treeLinkRefusal(VuriManager& manager, int directory, const std::string& top, size_t depth) {
    const int listing = ::openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* stream = listing >= 0 ? ::fdopendir(listing) : nullptr;
    if (stream == nullptr) {
        if (listing >= 0) ::close(listing);
        return R::REASON_FILE_ACCESS_DENIED;
    }
    uint16_t found = 0;
    while (const struct dirent* item = found == 0 ? ::readdir(stream) : nullptr) {
        const std::string name = item->d_name;
        if (name == "." || name == "..") continue;
        unsigned char type = item->d_type;
        struct stat st {};
        if (type == DT_UNKNOWN && ::fstatat(directory, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0)
            type = S_ISLNK(st.st_mode) ? DT_LNK : S_ISDIR(st.st_mode) ? DT_DIR : DT_REG;
        if (type == DT_LNK) {
            std::string text;
            if (!linkText(directory, name.c_str(), text) || text.empty() || text[0] == '/') continue;
            if (const std::optional<std::string> rest = restOutside(text, depth))
                found = reachRefusal(manager, rest->empty() ? P::parent(top) : P::join(P::parent(top), *rest));
        } else if (type == DT_DIR) {
            const int below = ::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (below < 0) {
                found = R::REASON_FILE_ACCESS_DENIED;
                break;
            }
            found = treeLinkRefusal(manager, below, top, depth + 1);
            ::close(below);
        }
    }
    ::closedir(stream);
    return found;
}

// 0 when the entry of from, a link or a directory, may stand at path with
// the links it is or holds, else the reason (always 0 without roots).
uint16_t movedLinksRefusal(VuriManager& manager, const Place& from, const struct stat& st, const std::string& path) {
    if (!manager.hasDocumentRoots()) return 0;
    if (S_ISLNK(st.st_mode)) {
        std::string text;
        return linkText(from.fd, from.name.c_str(), text) ? linkTextRefusal(manager, text, path)
                                                          : R::REASON_FILE_NOT_FOUND;
    }
    if (!S_ISDIR(st.st_mode)) return 0;
    const int tree = ::openat(from.fd, from.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (tree < 0) return errnoReason(errno, R::REASON_FILE_ACCESS_DENIED);
    const uint16_t reason = treeLinkRefusal(manager, tree, path, 0);
    ::close(tree);
    return reason;
}

// What was made at place was checked where the folder's path led; the
// folder held may have been moved before the making: rule judges it again
// from where the folder lies now (0 without document roots, where no rule
// holds).
uint16_t refusalWhereItLiesNow(VuriManager& manager, const Place& place,
                               const std::function<uint16_t(const std::string&)>& rule) {
    if (!manager.hasDocumentRoots()) return 0;
    const std::string now = VuriPathResolver::nameOfDescriptor(place.fd);
    return now.empty() ? R::REASON_FILE_NOT_FOUND : rule(P::join(now, place.name));
}

std::string temporaryName(const std::string& name) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
    return "." + name.substr(0, 200) + suffix;
}

}  // namespace

uint16_t ZyrdiRenameLinkPerformer::rename(VuriManager& manager, const ZyrdiRenameLinkAction& action) {
    Place from;
    Place to;
    if (const uint16_t r = open(manager, action.source, VuriDocumentRoot::DOC_ACC_READ_, from, R::RENAME_ERROR_))
        return r;
    if (const uint16_t r = open(manager, action.target, VuriDocumentRoot::DOC_ACC_WRITE_, to, R::RENAME_ERROR_))
        return r;
    if (const uint16_t r = crossingRefusal(manager, from.fd, to.fd)) return r;
    struct stat source {};
    if (!statAt(from, source)) return R::REASON_FILE_NOT_FOUND;
    struct stat target {};
    const bool exists = statAt(to, target);
    if (exists) {
        // Another name of the same file: renaming would lose nothing but
        // must not delete the source either.
        if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) return R::REASON_SAME_FILE;
        if (S_ISDIR(target.st_mode)) return R::REASON_IS_DIR;
        if (action.noOverwrite) return R::REASON_FILE_ALREADY_EXISTS;
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(to.path));
        if (!manager.acquire(*file, VuriDocumentRoot::DOC_ACC_OVERWRITE_, reason, false)) return refusal(reason);
    }
    // The links moved are held to the rule from where the destination's
    // folder lies as the kernel names it, and once more if the folder has
    // been moved meanwhile: a move that would leave them leading out of
    // the roots is taken back.
    const bool roots = manager.hasDocumentRoots();
    const std::string place = roots ? VuriPathResolver::nameOfDescriptor(to.fd) : to.path;
    if (place.empty()) return R::REASON_FILE_NOT_FOUND;
    if (const uint16_t r = movedLinksRefusal(manager, from, source, roots ? P::join(place, to.name) : to.path))
        return r;
    const unsigned flags = action.noOverwrite ? RENAME_NOREPLACE : 0;
    if (renameat2Call(from.fd, from.name.c_str(), to.fd, to.name.c_str(), flags) != 0)
        return errnoReason(errno, R::RENAME_ERROR_);
    const std::string now = roots ? VuriPathResolver::nameOfDescriptor(to.fd) : place;
    if (now == place) return 0;
    const uint16_t refused =
        now.empty() ? R::REASON_FILE_NOT_FOUND : movedLinksRefusal(manager, to, source, P::join(now, to.name));
    if (refused != 0) renameat2Call(to.fd, to.name.c_str(), from.fd, from.name.c_str(), RENAME_NOREPLACE);
    return refused;
}

uint16_t ZyrdiRenameLinkPerformer::link(VuriManager& manager, const ZyrdiRenameLinkAction& action) {
    Place at;
    if (const uint16_t r =
            open(manager, action.target, VuriDocumentRoot::DOC_ACC_WRITE_, at, R::REASON_CREATE_LINK_ERROR))
        return r;
    struct stat existing {};
    const bool exists = statAt(at, existing);
    if (exists && S_ISDIR(existing.st_mode)) return R::REASON_IS_DIR;
    if (exists && !action.replace) return R::REASON_FILE_ALREADY_EXISTS;
    if (exists) {
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(at.path));
        if (!manager.acquire(*file, VuriDocumentRoot::DOC_ACC_DELETE_, reason, false)) return refusal(reason);
    }
    const std::string temporary = temporaryName(at.name);
    if (action.symbolic) {
        // What the link will reach, the way the file system will resolve it.
        if (const uint16_t r = linkTextRefusal(manager, action.sourceGiven, at.path)) return r;
        if (::symlinkat(action.sourceGiven.c_str(), at.fd, temporary.c_str()) != 0)
            return errnoReason(errno, R::REASON_CREATE_LINK_ERROR);
        const uint16_t moved = refusalWhereItLiesNow(
            manager, at, [&](const std::string& path) { return linkTextRefusal(manager, action.sourceGiven, path); });
        if (moved != 0) {
            ::unlinkat(at.fd, temporary.c_str(), 0);
            return moved;
        }
        if (manager.hasAccessRightsToken()) {
            const VuriAccessRightsToken* token = manager.getAccessRightsToken();
            if (::fchownat(at.fd, temporary.c_str(), token->getUID(), VuriAccessRightsToken::GROUP_OF_MADE,
                           AT_SYMLINK_NOFOLLOW) != 0) {
                ::unlinkat(at.fd, temporary.c_str(), 0);
                return R::REASON_CREATE_LINK_ERROR;
            }
        }
    } else {
        Place target;
        if (const uint16_t r =
                open(manager, action.source, VuriDocumentRoot::DOC_ACC_READ_, target, R::REASON_CREATE_LINK_ERROR))
            return r;
        // A logical link links the file a link leads to: opened beneath the
        // roots and checked where the kernel says it lies, and linked by that
        // descriptor, so that a link swapped in after the check is never
        // followed outside.
        Place reached;
        if (action.logical) {
            if (const uint16_t r = openReached(manager, target, reached)) return r;
        }
        if (const uint16_t r = crossingRefusal(manager, action.logical ? reached.fd : target.fd, at.fd)) return r;
        struct stat st {};
        if (action.logical ? ::fstat(reached.fd, &st) != 0 : !statAt(target, st)) return R::REASON_FILE_NOT_FOUND;
        if (S_ISDIR(st.st_mode)) return R::REASON_IS_DIR;
        // A link found where the resolved path had none was swapped in.
        if (action.logical && S_ISLNK(st.st_mode)) return R::REASON_FILE_NOT_FOUND;
        if (!action.logical) {
            if (const uint16_t r = movedLinksRefusal(manager, target, st, at.path)) return r;
        }
        if (exists && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return R::REASON_SAME_FILE;
        const int linked = action.logical ? linkDescriptor(reached.fd, at.fd, temporary)
                                          : ::linkat(target.fd, target.name.c_str(), at.fd, temporary.c_str(), 0);
        if (linked != 0) return errnoReason(errno, R::REASON_CREATE_LINK_ERROR);
        if (!action.logical) {
            const uint16_t moved = refusalWhereItLiesNow(
                manager, at, [&](const std::string& path) { return movedLinksRefusal(manager, target, st, path); });
            if (moved != 0) {
                ::unlinkat(at.fd, temporary.c_str(), 0);
                return moved;
            }
        }
    }
    const unsigned flags = action.replace ? 0 : RENAME_NOREPLACE;
    if (renameat2Call(at.fd, temporary.c_str(), at.fd, at.name.c_str(), flags) != 0) {
        const int error = errno;
        ::unlinkat(at.fd, temporary.c_str(), 0);
        return errnoReason(error, R::REASON_CREATE_LINK_ERROR);
    }
    return 0;
}

}  // namespace _zyr::driver::renamelink::initiator
