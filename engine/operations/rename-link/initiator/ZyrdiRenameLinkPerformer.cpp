#include "engine/operations/rename-link/initiator/ZyrdiRenameLinkPerformer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/rename-link/VuriRenameLinkPaths.h"
#include "engine/runtime/ZyrFile.h"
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
    return reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::FILE_OUT_OF_DOC_ROOT_ : R::FILE_ACCESS_DENIED_;
}

uint16_t errnoReason(int error, uint16_t otherwise) {
    switch (error) {
        case ENOENT:
            return R::FILE_NOT_FOUND_;
        case EEXIST:
        case ENOTEMPTY:
            return R::FILE_ALREADY_EXISTS_;
        case EACCES:
        case EPERM:
        case EROFS:
            return R::FILE_ACCESS_DENIED_;
        case EISDIR:
            return R::IS_DIR_;
        case ENOTDIR:
            return R::NOT_DIR_;
        default:
            return otherwise;
    }
}

// Opens the directory the path's last name lives in, after checking the
// real path against the roots for the access given.
uint16_t open(VuriManager& manager, const std::string& path, VuriManager::DOC_ACC_TYPE access, Place& place) {
    place.name = P::lastName(path);
    if (place.name.empty() || place.name == "." || place.name == "..") return R::FILE_NOT_FOUND_;
    std::string parent;
    try {
        parent = VuriPathResolver::resolve(P::parent(path));
    } catch (const sefo::_rt::SefoException&) {
        return R::FILE_NOT_FOUND_;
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
        return R::FILE_NOT_FOUND_;
    }
    try {
        place.fd = manager.openBeneath(*directory, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
    } catch (const sefo::_rt::SefoException&) {
        return R::FILE_ACCESS_DENIED_;
    }
    return 0;
}

bool statAt(const Place& place, struct stat& st, bool follow = false) {
    return ::fstatat(place.fd, place.name.c_str(), &st, follow ? 0 : AT_SYMLINK_NOFOLLOW) == 0;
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
    if (const uint16_t r = open(manager, action.source, VuriDocumentRoot::DOC_ACC_READ_, from)) return r;
    if (const uint16_t r = open(manager, action.target, VuriDocumentRoot::DOC_ACC_WRITE_, to)) return r;
    struct stat source {};
    if (!statAt(from, source)) return R::FILE_NOT_FOUND_;
    struct stat target {};
    const bool exists = statAt(to, target);
    if (exists) {
        // Another name of the same file: renaming would lose nothing but
        // must not delete the source either.
        if (target.st_dev == source.st_dev && target.st_ino == source.st_ino) return R::SAME_FILE_;
        if (S_ISDIR(target.st_mode)) return R::IS_DIR_;
        if (action.noOverwrite) return R::FILE_ALREADY_EXISTS_;
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(to.path));
        if (!manager.acquire(*file, VuriDocumentRoot::DOC_ACC_OVERWRITE_, reason, false)) return refusal(reason);
    }
    const unsigned flags = action.noOverwrite ? RENAME_NOREPLACE : 0;
    if (renameat2Call(from.fd, from.name.c_str(), to.fd, to.name.c_str(), flags) != 0)
        return errnoReason(errno, R::RENAME_ERROR_);
    return 0;
}

uint16_t ZyrdiRenameLinkPerformer::link(VuriManager& manager, const ZyrdiRenameLinkAction& action) {
    Place at;
    if (const uint16_t r = open(manager, action.target, VuriDocumentRoot::DOC_ACC_WRITE_, at)) return r;
    struct stat existing {};
    const bool exists = statAt(at, existing);
    if (exists && S_ISDIR(existing.st_mode)) return R::IS_DIR_;
    if (exists && !action.replace) return R::FILE_ALREADY_EXISTS_;
    if (exists) {
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(at.path));
        if (!manager.acquire(*file, VuriDocumentRoot::DOC_ACC_DELETE_, reason, false)) return refusal(reason);
    }
    const std::string temporary = temporaryName(at.name);
    if (action.symbolic) {
        // What the link will reach, the way the file system will resolve it.
        const std::string reached = P::symlinkReached(action.sourceGiven, at.path);
        std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(reached));
        VuriManager::DOC_RJT_REASON reason = VuriDocumentRoot::DOC_RJT_NONE_;
        if (!manager.acquire(*file, VuriDocumentRoot::DOC_ACC_READ_, reason, false)) return refusal(reason);
        if (::symlinkat(action.sourceGiven.c_str(), at.fd, temporary.c_str()) != 0)
            return errnoReason(errno, R::CREATE_LINK_ERROR_);
        if (manager.hasAccessRightsToken()) {
            const VuriAccessRightsToken* token = manager.getAccessRightsToken();
            if (::fchownat(at.fd, temporary.c_str(), token->getUID(), token->getGID(), AT_SYMLINK_NOFOLLOW) != 0) {
                ::unlinkat(at.fd, temporary.c_str(), 0);
                return R::CREATE_LINK_ERROR_;
            }
        }
    } else {
        Place target;
        if (const uint16_t r = open(manager, action.source, VuriDocumentRoot::DOC_ACC_READ_, target)) return r;
        struct stat st {};
        if (!statAt(target, st, action.logical)) return R::FILE_NOT_FOUND_;
        if (S_ISDIR(st.st_mode)) return R::IS_DIR_;
        if (exists && existing.st_dev == st.st_dev && existing.st_ino == st.st_ino) return R::SAME_FILE_;
        if (::linkat(target.fd, target.name.c_str(), at.fd, temporary.c_str(),
                     action.logical ? AT_SYMLINK_FOLLOW : 0) != 0)
            return errnoReason(errno, R::CREATE_LINK_ERROR_);
    }
    const unsigned flags = action.replace ? 0 : RENAME_NOREPLACE;
    if (renameat2Call(at.fd, temporary.c_str(), at.fd, at.name.c_str(), flags) != 0) {
        const int error = errno;
        ::unlinkat(at.fd, temporary.c_str(), 0);
        return errnoReason(error, R::CREATE_LINK_ERROR_);
    }
    return 0;
}

}  // namespace _zyr::driver::renamelink::initiator
