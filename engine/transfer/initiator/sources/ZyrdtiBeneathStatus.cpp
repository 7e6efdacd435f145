#include "engine/transfer/initiator/sources/ZyrdtiBeneathStatus.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "engine/operations/document-roots/VuriDocumentRoots.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiBeneathStatus";

// Opens what the path names beneath the first root holding it, a final link
// followed (the roots resolve the whole path), the path as given lying in
// that root too.
int openBeneath(ZyrdtiManager& manager, const _zyr::_rt::ZyrFile& file, int flags) {
    VuriDocumentRoots* roots = manager.getDocumentRoots();
    if (roots == nullptr) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "No document roots.", EXDEV);
    return roots->openBeneath(file, flags, 0, false);
}

// fstat of what the path names beneath the root; 0 or the errno of the
// failure.
int statBeneath(ZyrdtiManager& manager, const _zyr::_rt::ZyrFile& file, struct stat& st) {
    try {
        const int fd = openBeneath(manager, file, O_PATH);
        const int rc = ::fstat(fd, &st);
        const int error = errno;
        ::close(fd);
        return rc == 0 ? 0 : error;
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno() != 0 ? e.getErrno() : EACCES;
    }
}

// The status of the entry itself, a link not followed, through its folder
// opened beneath the root; ENOTDIR when the path has no folder beneath the
// root to look from (it is a root itself, or names a folder with a trailing
// separator, which follows a link as every look at it does).
int statItselfBeneath(ZyrdtiManager& manager, const _zyr::_rt::ZyrFile& file, struct stat& st) {
    if (sefo::io::SefoFile::endsWithSeparator(file.getPath())) return ENOTDIR;
    const std::unique_ptr<_zyr::_rt::ZyrFile> parent(file.createParent());
    if (!parent) return ENOTDIR;
    int fd = -1;
    try {
        fd = openBeneath(manager, *parent, O_PATH | O_DIRECTORY);
    } catch (const sefo::io::SefoIOException& e) {
        return e.getErrno() == EXDEV ? ENOTDIR : (e.getErrno() != 0 ? e.getErrno() : EACCES);
    }
    const int rc = ::fstatat(fd, file.getName().c_str(), &st, AT_SYMLINK_NOFOLLOW);
    const int error = errno;
    ::close(fd);
    return rc == 0 ? 0 : error;
}

uint16_t refusalOf(int error) {
    if (error == ENOENT) return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
    if (error == EXDEV || error == ELOOP) return ZyrpReasonCodes::REASON_FILE_OUT_OF_DOC_ROOT;
    return ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
}

}  // namespace

uint16_t ZyrdtiBeneathStatus::lookAt(ZyrdtiManager& manager, const _zyr::_rt::ZyrFile& file) {
    const int itself = statItselfBeneath(manager, file, _itself);
    if (itself == ENOTDIR) {
        if (const int error = statBeneath(manager, file, _itself)) return refusalOf(error);
        _link = false;
        return 0;
    }
    if (itself != 0) return refusalOf(itself);
    _link = S_ISLNK(_itself.st_mode);
    if (!_link) return 0;
    // A link that leads nowhere is still a link of the root's; one that
    // leads out of the roots is refused.
    _followError = statBeneath(manager, file, _followed);
    if (_followError != 0 && _followError != ENOENT) return refusalOf(_followError);
    return 0;
}

void ZyrdtiBeneathStatus::holdOn(_zyr::_rt::ZyrFile& file) const {
    if (_link) {
        file.holdStatus(_itself, _followError, _followed);
    } else {
        file.holdStatus(_itself);
    }
}

}  // namespace _zyr::driver::transfer::initiator
