/*
 * Decides whether a file lies in one named directory and whether that directory grants a given
 * kind of access. A check first turns the file into a CheckedPath, which holds its normalized
 * written form and its resolved location, then compares these with the root and only then looks at
 * the permission flags. Placing the file is kept apart from testing it, so that a list of roots
 * can place a file once and test it against several roots. Permissions and home isolation are set
 * after construction and have to be in place before the checks that depend on them.
 */
#include "engine/operations/document-roots/VuriDocumentRoot.h"

#include <cerrno>
#include <memory>
#include <new>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/VuriUtility.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "sefo/_std/log.h"
#include "sefo/_std/ZyrpReasonCodes.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver {

using _zyr::_rt::ZyrFile;
using R = _zyr::proto::msg::ZyrpReasonCodes;

namespace {

constexpr const char* kClazz = "_zyr::driver::VuriDocumentRoot";

// Root paths, home directories and the written form of checked files all pass through this one
// call, so that both sides of the containment test have the same form.
std::string withoutTrailingSeparator(const std::string& path) {
    return sefo::io::SefoFile::normalizeTrailingDirectorySeparator(path, false);
}

// Serves the root's own path: a failure becomes a VuriException with reason 0, while failures on a
// checked file get finer reasons in _checkedPathOf.
std::string resolved(const std::string& path) {
    try {
        return VuriPathResolver::resolve(path);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(kClazz, __LINE__, &e, 0);
    }
}

}  // namespace

VuriDocumentRoot* VuriDocumentRoot::createInstance(const std::string& name, const std::string& path,
                                                   bool homeIsolation) {
    // Only a failed allocation is translated; the exception for a relative path passes through
    // unchanged.
    try {
        return new VuriDocumentRoot(name, path, homeIsolation);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

// All four permission flags start false, so until setAccessPermission is called the root holds
// files but refuses every kind with reason 2.
VuriDocumentRoot::VuriDocumentRoot(const std::string& name, const std::string& path, bool homeIsolation)
    : VuriFile(path), _name(name), _homeIsolation(homeIsolation) {
    if (!isAbsolute()) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__,
                                                      "The path of a document root must be absolute (" + path + ").");
    }
    _path = withoutTrailingSeparator(getNormalizedPath());
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup name=%s, path=%s, home_iso=%d", _name.c_str(), _path.c_str(),
                  _homeIsolation ? 1 : 0);
}

// The mutex cannot be copied and the resolved location is left out on purpose of the member list,
// so a copy resolves _path again at its own first check, even when the source has already done so.
VuriDocumentRoot::VuriDocumentRoot(const VuriDocumentRoot& other)
    : VuriFile(static_cast<const ZyrFile&>(other)),
      ZyrInterProcessSharedData(other),
      _name(other._name),
      _path(other._path),
      _homeIsolation(other._homeIsolation),
      _canRead(other._canRead),
      _canWrite(other._canWrite),
      _canOverwrite(other._canOverwrite),
      _canDelete(other._canDelete) {}

VuriDocumentRoot::~VuriDocumentRoot() = default;

VuriDocumentRoot* VuriDocumentRoot::createClone() const {
    try {
        return new VuriDocumentRoot(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

void VuriDocumentRoot::exportViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

void VuriDocumentRoot::importViaIPCIOFilter(_zyr::ipc::ZyrInterProcessIOFilter* /*filter*/) {
    _SEFOLogUnexpected(kClazz, 0, __LINE__, "Internal error.");
    throw _zyr::ipc::ZyrInterProcessException(kClazz, __LINE__);
}

// Compares the four flags only; two roots with different names, paths or isolation still count as
// equal. The pair check in VuriDocumentRoots relies on this.
bool VuriDocumentRoot::equalsAsPermission(const VuriDocumentRoot& other) const {
    return _canRead == other._canRead && _canWrite == other._canWrite && _canOverwrite == other._canOverwrite &&
           _canDelete == other._canDelete;
}

void VuriDocumentRoot::setAccessPermission(bool canRead, bool canWrite, bool canOverwrite, bool canDelete) {
    _canRead = canRead;
    _canWrite = canWrite;
    _canOverwrite = canOverwrite;
    _canDelete = canDelete;
}

void VuriDocumentRoot::setupHomeIsolation(const std::string& homeDirectory) {
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_home_iso %s ...", homeDirectory.c_str());
    if (!_homeIsolation) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "setup_home_iso skipped [no_home_isolation].");
        return;
    }
    const std::unique_ptr<ZyrFile> home(ZyrFile::createInstance(homeDirectory));
    const std::string normalized = withoutTrailingSeparator(home->getNormalizedAbsolutePath());
    _SEFOLogDebug(kClazz, 0, __LINE__, "setup_home_iso normalized %s", normalized.c_str());
    // With root /srv, a home of /srv/ann narrows the root to /srv/ann, while a home of /home/ann
    // leaves it at /srv.
    if (_includedInAsNormalizedPath(_path, normalized)) {
        _path = normalized;
        const std::lock_guard<std::mutex> lock(_resolvedLock);
        // A location resolved earlier belongs to the wider directory; if it stayed, checks would
        // go on accepting files outside the home.
        _resolved.clear();
        _SEFOLogDebug(kClazz, 0, __LINE__, "setup_home_iso done (new, %s).", _path.c_str());
    } else {
        _SEFOLogDebug(kClazz, 0, __LINE__, "setup_home_iso skipped [not_included_in_dir_tree].");
    }
}

bool VuriDocumentRoot::acquire(const ZyrFile& file, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason, bool canonical) {
    // Comes first so that an invalid kind throws before the file system is touched.
    _checkKind(kind);
    return _acquire(_checkedPathOf(file, canonical), kind, reason);
}

bool VuriDocumentRoot::acquire(const ZyrFile& file, DOC_RJT_REASON& reason, bool canonical) {
    if (_includedIn(_checkedPathOf(file, canonical))) {
        return true;
    }
    // A 2 left by an earlier check says that some root held the file, which tells more than 1 and
    // must survive.
    if (reason != DOC_RJT_ACCESS_DENIED_) {
        reason = DOC_RJT_OUT_OF_ROOTS_;
    }
    return false;
}

// A value that matches no case is refused, which matters because _acquire passes its kind on
// without checking it.
bool VuriDocumentRoot::grants(DOC_ACC_TYPE kind) const {
    switch (kind) {
        case DOC_ACC_READ_:
            return _canRead;
        case DOC_ACC_WRITE_:
            return _canWrite;
        case DOC_ACC_OVERWRITE_:
            return _canOverwrite;
        case DOC_ACC_DELETE_:
            return _canDelete;
    }
    return false;
}

// The path shown is that of the file base; getRootPath() gives the one used in checks, which
// isolation may have narrowed.
std::string VuriDocumentRoot::toString() const {
    auto bit = [](bool b) { return b ? "1" : "0"; };
    return "name=" + _name + ", path=" + getPath() + ", home_iso=" + bit(_homeIsolation) +
           ", permission[r=" + bit(_canRead) + ", w=" + bit(_canWrite) + ", o=" + bit(_canOverwrite) +
           ", d=" + bit(_canDelete) + "]";
}

VuriDocumentRoot::CheckedPath VuriDocumentRoot::_checkedPathOf(const ZyrFile& file, bool canonical) {
    std::string resolved;
    try {
        // Calls the resolver directly instead of the helper above, because the error number is
        // needed to choose the reason.
        resolved = VuriPathResolver::resolve(file.getAbsolutePath());
    } catch (const sefo::io::SefoIOException& e) {
        // A folder on the way that the session's user may not enter: the
        // path is refused for its access, as the file calls would be; a
        // file on the way leads to no folder, and a ".." after a level that
        // is not there to nothing, as those calls would say.
        throw VuriException(kClazz, __LINE__, &e,
                            e.getErrno() == EACCES    ? R::REASON_FILE_ACCESS_DENIED
                            : e.getErrno() == ENOTDIR ? R::REASON_NOT_DIR
                            : e.getErrno() == ENOENT  ? R::REASON_FILE_NOT_FOUND
                                                      : 0);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(kClazz, __LINE__, &e, 0);
    }
    return _checkedPathOf(file, canonical, std::move(resolved));
}

VuriDocumentRoot::CheckedPath VuriDocumentRoot::_checkedPathOf(const ZyrFile& file, bool canonical,
                                                               std::string resolved) {
    CheckedPath path;
    path.canonical = canonical;
    try {
        path.logical = withoutTrailingSeparator(file.getNormalizedAbsolutePath());
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(kClazz, __LINE__, &e, 0);
    }
    path.resolved = std::move(resolved);
    if (canonical) {
        _SEFOLogDebug(kClazz, 0, __LINE__, "included_in canonical %s", path.resolved.c_str());
    } else {
        _SEFOLogDebug(kClazz, 0, __LINE__, "included_in normalized %s", path.logical.c_str());
    }
    return path;
}

// With root /srv/docs and a link /srv/docs/out to /etc, the file /srv/docs/out/hosts is within as
// written but resolves to /etc/hosts and is refused. With a link /tmp/d to /srv/docs, /tmp/d/a
// resolves inside, yet it is accepted only with the canonical flag, since its written form lies
// elsewhere.
bool VuriDocumentRoot::_includedIn(const CheckedPath& path) const {
    if (!path.canonical && !_writtenWithin(path.logical)) return false;
    return _includedInAsNormalizedPath(_resolvedRoot(), path.resolved);
}

bool VuriDocumentRoot::_writtenWithin(const std::string& logical) const {
    // A root given through a link is also written as where it lies: the
    // operations that resolve a path before they check it name it so.
    return _includedInAsNormalizedPath(_path, logical) || _includedInAsNormalizedPath(_resolvedRoot(), logical);
}

std::string VuriDocumentRoot::_resolvedRoot() const {
    // Held while resolving, so that threads sharing the root agree on one location; the result is
    // returned as a copy because a reference would be read after the lock is released.
    const std::lock_guard<std::mutex> lock(_resolvedLock);
    // If resolving throws, the string stays empty and the next call tries again.
    if (_resolved.empty()) _resolved = resolved(_path);
    return _resolved;
}

// Leaves reason alone on success. Starting from 0, a file outside gives 1, and a file inside
// without the right gives 2; a 1 from another root is raised to 2, never the reverse.
bool VuriDocumentRoot::_acquire(const CheckedPath& path, DOC_ACC_TYPE kind, DOC_RJT_REASON& reason) const {
    if (!_includedIn(path)) {
        if (reason != DOC_RJT_ACCESS_DENIED_) {
            reason = DOC_RJT_OUT_OF_ROOTS_;
        }
        return false;
    }
    if (grants(kind)) {
        return true;
    }
    reason = DOC_RJT_ACCESS_DENIED_;
    return false;
}

// The utility takes the path first and the root second, the opposite of the order here.
bool VuriDocumentRoot::_includedInAsNormalizedPath(const std::string& rootPath, const std::string& path) {
    return VuriUtility::includesPathUnderDirectoryTree(path, rootPath);
}

// Relies on the kinds being numbered without gaps: 0 and 5 throw, 1 to 4 pass. A new kind must
// extend this range as well as grants().
void VuriDocumentRoot::_checkKind(DOC_ACC_TYPE kind) {
    if (kind < DOC_ACC_READ_ || kind > DOC_ACC_DELETE_) {
        throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__, "The given access type is invalid.");
    }
}

}  // namespace _zyr::driver
