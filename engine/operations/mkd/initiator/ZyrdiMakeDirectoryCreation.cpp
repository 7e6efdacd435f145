#include "engine/operations/mkd/initiator/ZyrdiMakeDirectoryCreation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/operations/document-roots/VuriAccessRightsToken.h"
#include "engine/operations/driver/VuriManager.h"
#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/files/VuriSafeName.h"
#include "engine/operations/mkd/VuriMakeDirectoryWire.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrFile.h"
#include "sefo/_std/log.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::mkd::initiator {

using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

// The creator's own work: its lines go under the creator's tag, and the
// making of a directory writes the file layer's lines.
constexpr const char* CLAZZ = "_zyr::driver::mkd::initiator::ZyrdiMakeDirectoryCreator";
constexpr const char* FILE_CLAZZ = "sefo::io::SefoFile";

// A directory that could not be made, as the file layer tells it: a refusal
// is the creator's line of the exception it raises, any other failure the
// file layer's own.
void logFailure(int line, int error, bool parents, const std::string& path) {
    const char* made = parents ? "making a directories." : "making a directory.";
    const std::string place = " (" + VuriSafeName::escape(path) + ", error=" + std::to_string(error) + ", " +
                              std::generic_category().message(error) + ").";
    if (error == EACCES)
        _SEFOLogInfo(CLAZZ, 0, line, "A security error occurred in %s%s", made, place.c_str());
    else if (error == EPERM)
        _SEFOLogInfo(CLAZZ, 0, line, "An operation permission error occurred in %s%s", made, place.c_str());
    else
        _SEFOLogInfo(FILE_CLAZZ, 0, line, "An error occurred in %s%s", made, place.c_str());
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(-1); }
    void reset(int fd) {
        if (_fd >= 0) ::close(_fd);
        _fd = fd;
    }
    int get() const { return _fd; }
    int release() { return std::exchange(_fd, -1); }

private:
    int _fd;
};

std::vector<std::string> components(const std::string& path) {
    std::vector<std::string> names;
    size_t at = 0;
    while (at < path.size()) {
        const size_t slash = path.find('/', at);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > at) names.push_back(path.substr(at, end - at));
        at = end + 1;
    }
    return names;
}

std::string joined(const std::vector<std::string>& names, size_t count) {
    std::string path;
    for (size_t i = 0; i < count; ++i) path += "/" + names[i];
    return path.empty() ? "/" : path;
}

ZyrdiMakeDirectoryOutcome rejected(uint16_t reason) {
    ZyrdiMakeDirectoryOutcome outcome;
    outcome.reason = reason;
    outcome.rejected = true;
    return outcome;
}

uint16_t refusal(VuriManager::DOC_RJT_REASON reason) {
    return reason == VuriDocumentRoot::DOC_RJT_OUT_OF_ROOTS_ ? R::REASON_FILE_OUT_OF_DOC_ROOT
                                                             : R::REASON_FILE_ACCESS_DENIED;
}

bool granted(VuriManager& manager, const std::string& path, uint16_t& reason) {
    std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
    VuriManager::DOC_RJT_REASON rejection = VuriDocumentRoot::DOC_RJT_NONE_;
    if (manager.acquire(*file, VuriDocumentRoot::DOC_ACC_WRITE_, rejection, false)) return true;
    reason = refusal(rejection);
    return false;
}

// Whether the directory open as fd still lies within the roots where they
// let directories be made, by the kernel's name of it: one moved out of them
// since it was opened gets nothing made in it.
bool grantedOpen(VuriManager& manager, int fd, std::string& place, uint16_t& reason) {
    VuriManager::DOC_RJT_REASON rejection = VuriDocumentRoot::DOC_RJT_NONE_;
    if (manager.acquireOpenDirectory(fd, VuriDocumentRoot::DOC_ACC_WRITE_, rejection, place)) return true;
    reason = refusal(rejection);
    return false;
}

// The reason of a failed mkdirat: access denied, an entry in the way that
// is no directory, else not created.
uint16_t creationFailure(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
        case EROFS:
            return R::REASON_FILE_ACCESS_DENIED;
        case ENOTDIR:
            return R::REASON_NOT_DIR;
        default:
            return R::REASON_NOT_CREATED;
    }
}

// Gives the directory just made as name in directory (open as made) to the
// authenticated user, if there is one; one the user could not own is
// removed again, not left behind as made. shown names it in the log.
bool givenToUser(const VuriAccessRightsToken* token, int directory, const char* name, int made,
                 const std::string& shown) {
    if (token == nullptr || ::fchown(made, token->getUID(), VuriAccessRightsToken::GROUP_OF_MADE) == 0) return true;
    const int error = errno;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "The owner of %s could not be set (errno=%d).",
                 VuriSafeName::escape(shown).c_str(), error);
    ::unlinkat(directory, name, AT_REMOVEDIR);
    return false;
}

// An entry that exists already, a dangling link among them, is never
// replaced: a directory (links followed) is reported as existing, any
// other entry as no directory. False when nothing is there.
bool alreadyThere(const std::string& path, ZyrdiMakeDirectoryOutcome& outcome) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return false;
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
        outcome.alreadyExists = true;
        outcome.reason = R::REASON_FILE_ALREADY_EXISTS;
    } else {
        outcome = rejected(R::REASON_NOT_DIR);
    }
    return true;
}

}  // namespace

// The path's components as named and as resolved, and how many of the
// resolved ones exist: the rest are to be made.
struct ZyrdiMakeDirectoryCreation::Missing {
    std::vector<std::string> original;
    std::vector<std::string> names;
    size_t existing = 0;
    size_t count() const { return names.size() - existing; }
};

ZyrdiMakeDirectoryCreation::~ZyrdiMakeDirectoryCreation() {
    if (_parentFd >= 0) ::close(_parentFd);
}

void ZyrdiMakeDirectoryCreation::_keepParent(const std::string& path, int fd, const std::string& granted) {
    if (_parentFd >= 0) ::close(_parentFd);
    _parentFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    _parentPath = _parentFd >= 0 ? VuriOperationPaths::parent(path) : std::string();
    _parentGranted = granted;
}

ZyrdiMakeDirectoryOutcome ZyrdiMakeDirectoryCreation::_makeLast(int directory, const std::string& path) {
    const std::string name = VuriOperationPaths::lastName(path);
    const mode_t mode = 0777 & ~static_cast<mode_t>(Sefo_umask_get_extra_dumask());
    ZyrdiMakeDirectoryOutcome outcome;
    // A failure here is tried again below from the resolved path, which
    // tells it.
    if (::mkdirat(directory, name.c_str(), mode) != 0) {
        const int error = errno;
        outcome.reason = creationFailure(error);
        outcome.rejected = outcome.reason != R::REASON_NOT_CREATED;
        return outcome;
    }
    Descriptor made(::openat(directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (made.get() < 0) return rejected(R::REASON_NOT_CREATED);
    const VuriAccessRightsToken* token = _manager.hasAccessRightsToken() ? _manager.getAccessRightsToken() : nullptr;
    if (!givenToUser(token, directory, name.c_str(), made.get(), path)) return rejected(R::REASON_INTERNAL_ERROR);
    outcome.created = true;
    return outcome;
}

ZyrdiMakeDirectoryOutcome ZyrdiMakeDirectoryCreation::create(const std::string& path, bool parents) {
    VuriManager& manager = _manager;
    ZyrdiMakeDirectoryOutcome there;
    if (alreadyThere(path, there)) {
        // What is there outside the roots, or where a link leads outside,
        // is the roots' refusal alike: it told a folder from a file.
        const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        const uint16_t reason = manager.reasonWithinRoots(*file, there.reason);
        return reason == there.reason ? there : rejected(reason);
    }
    _SEFOLogDebug(FILE_CLAZZ, 0, __LINE__, parents ? "mkdirs %s ..." : "mkdir %s ...",
                  VuriSafeName::escape(path).c_str());
    // A sibling of the last directory made: its parent is open and checked.
    uint16_t reason = 0;
    if (_parentFd >= 0 && VuriOperationPaths::parent(path) == _parentPath) {
        if (!grantedOpen(manager, _parentFd, _parentGranted, reason)) return rejected(reason);
        const ZyrdiMakeDirectoryOutcome outcome = _makeLast(_parentFd, path);
        if (outcome.created) return outcome;
    }
    Missing missing;
    reason = _findMissing(path, missing);
    if (reason != 0) {
        // Outside the roots, what is on the way there (a file, a folder the
        // user may not enter) is the roots' refusal alike.
        const std::unique_ptr<_zyr::_rt::ZyrFile> file(_zyr::_rt::ZyrFile::createInstance(path));
        return rejected(manager.reasonWithinRoots(*file, reason));
    }
    if (!parents && missing.count() > 1) {
        logFailure(__LINE__, ENOENT, parents, path);
        ZyrdiMakeDirectoryOutcome outcome;
        outcome.reason = R::REASON_NOT_CREATED;
        return outcome;
    }
    Descriptor directory;
    try {
        std::unique_ptr<_zyr::_rt::ZyrFile> file(
            _zyr::_rt::ZyrFile::createInstance(joined(missing.names, missing.existing)));
        directory.reset(manager.openBeneath(*file, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false));
    } catch (const sefo::_rt::SefoException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        return rejected(R::REASON_FILE_ACCESS_DENIED);
    }
    return _makeMissing(path, parents, missing, directory.release());
}

uint16_t ZyrdiMakeDirectoryCreation::_findMissing(const std::string& path, Missing& missing) {
    std::string resolved;
    try {
        resolved = VuriPathResolver::resolve(path);
    } catch (const sefo::io::SefoIOException& e) {
        _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
        const int error = e.getErrno();
        if (error == ENOTDIR || error == ELOOP) return R::REASON_NOT_DIR;
        return error == EACCES ? R::REASON_FILE_ACCESS_DENIED : R::REASON_NOT_CREATED;
    }
    const std::vector<std::string>& original = missing.original = components(path);
    const std::vector<std::string>& names = missing.names = components(resolved);
    if (names.empty()) return R::REASON_NOT_CREATED;
    // The deepest existing ancestor; everything after it is made here.
    struct stat st {};
    size_t& existing = missing.existing = names.size() - 1;
    while (existing > 0 && ::lstat(joined(names, existing).c_str(), &st) != 0) --existing;
    // The names still to make must be the path's own last names, none of
    // them there yet: a dangling link followed by the resolution would
    // otherwise lead the creation to its target.
    if (missing.count() > original.size()) return R::REASON_NOT_CREATED;
    for (size_t i = 0; i < missing.count(); ++i) {
        const size_t at = original.size() - missing.count() + i;
        if (original[at] != names[existing + i]) return R::REASON_NOT_DIR;
        if (::lstat(joined(original, at + 1).c_str(), &st) == 0) return R::REASON_NOT_DIR;
    }
    uint16_t reason = 0;
    if (!granted(_manager, joined(names, names.size() - 1), reason)) return reason;
    if (!granted(_manager, joined(names, existing), reason)) return reason;
    return 0;
}

ZyrdiMakeDirectoryOutcome ZyrdiMakeDirectoryCreation::_makeMissing(const std::string& path, bool parents,
                                                                   const Missing& missing, int base) {
    VuriManager& manager = _manager;
    const std::vector<std::string>& original = missing.original;
    const std::vector<std::string>& names = missing.names;
    Descriptor directory(base);
    const mode_t mode = 0777 & ~static_cast<mode_t>(Sefo_umask_get_extra_dumask());
    const VuriAccessRightsToken* token = manager.hasAccessRightsToken() ? manager.getAccessRightsToken() : nullptr;
    // The missing ancestors the user is to own, nearest first.
    if (token != nullptr && parents) {
        for (size_t at = original.size() - 1; at > original.size() - missing.count(); --at)
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkdirs parent pushed %s",
                          VuriSafeName::escape(joined(original, at)).c_str());
    }
    ZyrdiMakeDirectoryOutcome outcome;
    uint16_t reason = 0;
    for (size_t i = missing.existing; i < names.size(); ++i) {
        const char* name = names[i].c_str();
        const bool last = i + 1 == names.size();
        std::string place;
        if (!grantedOpen(manager, directory.get(), place, reason)) return rejected(reason);
        if (last) _keepParent(path, directory.get(), place);
        bool made = ::mkdirat(directory.get(), name, mode) == 0;
        if (!made && errno != EEXIST) {
            const int error = errno;
            logFailure(__LINE__, error, parents, path);
            outcome.reason = creationFailure(error);
            outcome.rejected = outcome.reason != R::REASON_NOT_CREATED;
            return outcome;
        }
        // Made by someone else meanwhile: it must be a directory, reached
        // without following a link.
        Descriptor next(::openat(directory.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.get() < 0) return rejected(made ? R::REASON_NOT_CREATED : R::REASON_NOT_DIR);
        if (made && !givenToUser(token, directory.get(), name, next.get(), joined(names, i + 1)))
            return rejected(R::REASON_INTERNAL_ERROR);
        if (made && token != nullptr && !last)
            _SEFOLogDebug(
                CLAZZ, 0, __LINE__, "mkdirs parent_owner_group modified [by_access_rights] %s",
                VuriSafeName::escape(joined(original, original.size() - missing.count() + (i - missing.existing) + 1))
                    .c_str());
        directory.reset(next.release());
        if (last) {
            outcome.created = made;
            outcome.alreadyExists = !made;
            outcome.reason = made ? 0 : R::REASON_FILE_ALREADY_EXISTS;
        }
    }
    outcome.parentCreated = outcome.created && missing.count() > 1;
    return outcome;
}

}  // namespace _zyr::driver::mkd::initiator
