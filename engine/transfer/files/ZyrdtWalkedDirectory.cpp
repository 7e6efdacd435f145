#include "engine/transfer/files/ZyrdtWalkedDirectory.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/operations/VuriException.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtWalkedDirectory";
constexpr int LISTED = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

[[noreturn]] void fail(int line, const std::string& path, int error) {
    const std::string message = "The directory \"" + safe(path) +
                                "\" cannot be listed (error=" + std::to_string(error) + ", " + std::strerror(error) +
                                ").";
    if (error == EACCES) throw sefo::_rt::SefoSecurityException(CLAZZ, line, message);
    throw sefo::_rt::SefoStdException(CLAZZ, line, message, error);
}

[[noreturn]] void refuse(int line, const std::string& path, const sefo::_rt::SefoException* cause = nullptr,
                         uint16_t reason = ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED) {
    throw VuriException(CLAZZ, line,
                        "The directory \"" + safe(path) + "\" does not lie beneath its document root: not listed.",
                        cause, reason);
}

// The errno a failed open beneath the roots carries, in the exception or
// in a cause of it; 0 when none does (no failure of the file system).
int errorOf(const sefo::_rt::SefoException& e) {
    for (const sefo::_rt::SefoException* at = &e;; at = &at->getCause()) {
        if (const auto* io = dynamic_cast<const sefo::io::SefoIOException*>(at)) return io->getErrno();
        if (!at->hasCause()) return 0;
    }
}

// Whether a failed open with O_NOFOLLOW met a link at name (in the
// directory at): O_NOFOLLOW with O_DIRECTORY answers a final link with
// ENOTDIR, ELOOP where the kernel says so.
bool metALink(int error, int at, const char* name) {
    struct stat st {};
    return error == ELOOP ||
           (error == ENOTDIR && ::fstatat(at, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode));
}

// Opens file beneath the document roots, following a link on the way or at
// its end only where it stays beneath a root (follow), else no final link
// at all: a path that leads out of them (for the reason outside), or a
// final link, is refused.
int openBeneathRoots(VuriManager& manager, const _zyr::_rt::ZyrFile& file, bool follow,
                     uint16_t outside = ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED) {
    const std::string path = file.getPath();
    try {
        return manager.openBeneath(file, LISTED | (follow ? 0 : O_NOFOLLOW), 0, follow);
    } catch (const sefo::_rt::SefoException& e) {
        const int error = errorOf(e);
        if (error == 0) throw;
        if (error == EXDEV) refuse(__LINE__, path, &e, outside);
        if (!follow && metALink(error, AT_FDCWD, path.c_str())) refuse(__LINE__, path, &e);
        fail(__LINE__, path, error);
    }
}

// A link found where the parent listed a folder (a mirror's own link
// committed over the folder since) leaves no folder there to list, as a
// file in its place does: it fails as not a directory. Only one leading out
// of the roots is refused; opened from the root, a link is followed only
// while it stays beneath it. Refused as any link there, it would fail the
// mirror's walk, and with it the transfer.
[[noreturn]] void noFolderAt(VuriManager& manager, const _zyr::_rt::ZyrFile& entry) {
    const std::string path = entry.getPath();
    try {
        ::close(manager.openBeneath(entry, LISTED, 0, false));
    } catch (const sefo::_rt::SefoException& e) {
        const int error = errorOf(e);
        if (error == 0) throw;
        if (error == EXDEV) refuse(__LINE__, path, &e);
    }
    fail(__LINE__, path, ENOTDIR);
}

}  // namespace

ZyrdtWalkedDirectory::ZyrdtWalkedDirectory(std::string path, int fd, bool confined)
    : _path(std::move(path)), _fd(fd), _confined(confined), _block(new char[BLOCK_BYTES_]) {}

ZyrdtWalkedDirectory::ZyrdtWalkedDirectory(_zyr::_rt::ZyrFile& invented) : _invented(&invented) {}

ZyrdtWalkedDirectory::~ZyrdtWalkedDirectory() {
    if (_fd >= 0) ::close(_fd);
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtWalkedDirectory::_adopt(const std::string& path, int fd, bool confined) {
    sefo::_rt::SefoScopeGuard undo([fd] { ::close(fd); });
    auto directory = allocateOrThrow(CLAZZ, __LINE__, [&] {
        return std::unique_ptr<ZyrdtWalkedDirectory>(new ZyrdtWalkedDirectory(path, fd, confined));
    });
    undo.dismiss();
    return directory;
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtWalkedDirectory::openStart(VuriManager& manager,
                                                                      const _zyr::_rt::ZyrFile& directory) {
    const std::string path = directory.getPath();
    if (manager.hasDocumentRoots())
        // A start that leads out is refused as outside, as a file or nothing
        // there is: refused for access, a folder there was told apart.
        return _adopt(
            path,
            openBeneathRoots(manager, directory, directory.isSymlink(), ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT),
            true);
    int fd;
    do {
        fd = ::open(path.c_str(), LISTED);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) fail(__LINE__, path, errno);
    return _adopt(path, fd, false);
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtWalkedDirectory::ofInventedEntries(_zyr::_rt::ZyrFile& directory) {
    directory.resetDirectoryIterator();
    return allocateOrThrow(CLAZZ, __LINE__,
                           [&] { return std::unique_ptr<ZyrdtWalkedDirectory>(new ZyrdtWalkedDirectory(directory)); });
}

std::unique_ptr<ZyrdtWalkedDirectory> ZyrdtWalkedDirectory::openEntry(VuriManager& manager,
                                                                      const _zyr::_rt::ZyrFile& entry,
                                                                      const std::string& name) const {
    const std::string path = entry.getPath();
    if (_fd < 0) fail(__LINE__, path, ENOTDIR);
    // A link is entered only where the walk follows links as asked; beneath
    // the roots it is followed from the root, where it may lead to another
    // directory beneath the roots but not out of them.
    if (_confined && entry.isSymlink()) return _adopt(path, openBeneathRoots(manager, entry, true), true);
    int fd;
    do {
        fd = ::openat(_fd, name.c_str(), LISTED | (_confined ? O_NOFOLLOW : 0));
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int error = errno;
        if (_confined && metALink(error, _fd, name.c_str())) noFolderAt(manager, entry);
        fail(__LINE__, path, error);
    }
    return _adopt(path, fd, _confined);
}

bool ZyrdtWalkedDirectory::hasNext() {
    if (_invented != nullptr) return _invented->hasNext();
    if (!_next.empty()) return true;
    if (_ended) return false;
    for (;;) {
        if (_read == _filled) {
            ssize_t filled;
            do {
                filled = ::getdents64(_fd, _block.get(), BLOCK_BYTES_);
            } while (filled < 0 && errno == EINTR);
            if (filled < 0) fail(__LINE__, _path, errno);
            if (filled == 0) {
                _ended = true;
                return false;
            }
            _filled = static_cast<size_t>(filled);
            _read = 0;
        }
        const auto* entry = reinterpret_cast<const dirent64*>(_block.get() + _read);
        _read += entry->d_reclen;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        _next = entry->d_name;
        return true;
    }
}

std::unique_ptr<_zyr::_rt::ZyrFile> ZyrdtWalkedDirectory::takeNext(std::string* name) {
    if (_invented != nullptr) {
        std::unique_ptr<_zyr::_rt::ZyrFile> entry(_invented->createNext());
        if (entry != nullptr && name != nullptr) *name = entry->getName();
        return entry;
    }
    if (!hasNext()) return nullptr;
    std::string listed = std::move(_next);
    _next.clear();
    auto entry = allocateOrThrow(CLAZZ, __LINE__, [&] { return std::make_unique<_zyr::_rt::ZyrFile>(_path, listed); });
    struct stat link {};
    if (::fstatat(_fd, listed.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) {
        // Gone since it was listed: the file answers by its path, which
        // also gives the error.
        entry->holdStatus();
    } else {
        struct stat follow {};
        const int followError = S_ISLNK(link.st_mode) && ::fstatat(_fd, listed.c_str(), &follow, 0) != 0 ? errno : 0;
        entry->holdStatus(link, followError, follow);
    }
    // The listed name is the last component of the entry's path: no name
    // read from a directory holds a separator.
    if (name != nullptr) *name = std::move(listed);
    return entry;
}

bool ZyrdtWalkedDirectory::lookAtItself(struct stat& st) const {
    return _fd >= 0 && ::fstat(_fd, &st) == 0;
}

}  // namespace _zyr::driver::transfer
