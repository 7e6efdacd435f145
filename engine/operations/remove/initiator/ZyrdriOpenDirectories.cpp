/*
 * Keeps a small set of directory descriptors so that entries are unlinked in the very directories
 * that were walked. open finds or opens one, going up through the parents as needed, and hands
 * back the last element of _open; refusalIn then gives the roots' verdict on it, and forget or
 * clear closes it. The pointer from open refers into the vector, so it must not be used after
 * another open, forget or clear.
 */
#include "engine/operations/remove/initiator/ZyrdriOpenDirectories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "engine/operations/files/VuriOperationPaths.h"
#include "engine/operations/files/VuriPathResolver.h"
#include "engine/operations/remove/VuriRemoveFile.h"
#include "engine/operations/remove/initiator/ZyrdriManager.h"
#include "engine/runtime/ZyrFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver::remove::initiator {

namespace {
// The remover's own work: its lines go under the remover's tag.
constexpr const char* CLAZZ = "_zyr::driver::remove::initiator::ZyrdriFileRemover";
}  // namespace

ZyrdriOpenDirectories::~ZyrdriOpenDirectories() {
    clear();
}

ZyrdriOpenDirectories::Directory* ZyrdriOpenDirectories::open(const VuriRemoveDirectory& wanted) {
    const auto found =
        std::find_if(_open.begin(), _open.end(), [&](const Directory& d) { return d.path == wanted.path; });
    if (found != _open.end()) {
        if (found->device == wanted.device && found->inode == wanted.inode) {
            // Moves the hit to the end as most recently used: A, B, C with A found becomes B, C,
            // A.
            std::rotate(found, found + 1, _open.end());
            return &_open.back();
        }
        ::close(found->fd);
        _open.erase(found);
    }
    Directory directory;
    if (wanted.parent == nullptr) {
        try {
            std::unique_ptr<_zyr::_rt::ZyrFile> file(
                _zyr::_rt::ZyrFile::createInstance(VuriPathResolver::resolve(wanted.path)));
            directory.fd = _manager.openBeneath(*file, O_RDONLY | O_DIRECTORY | O_NOFOLLOW, 0, false);
        } catch (const sefo::_rt::SefoException& e) {
            _zyr::security::logCaught(CLAZZ, __LINE__, "%s", e);
            return nullptr;
        }
    } else {
        // Climbs until a directory already open or one without a parent is reached. The parent is
        // then the last element and is used before this call evicts anything.
        const Directory* parent = open(*wanted.parent);
        if (parent == nullptr) return nullptr;
        directory.fd = ::openat(parent->fd, VuriOperationPaths::lastName(wanted.path).c_str(),
                                O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    }
    if (directory.fd < 0) return nullptr;
    struct stat st {};
    // Checked on the descriptor, not the path: O_NOFOLLOW stops a link, but not another directory
    // put under the same name.
    if (::fstat(directory.fd, &st) != 0 || st.st_dev != wanted.device || st.st_ino != wanted.inode) {
        ::close(directory.fd);
        return nullptr;
    }
    directory.device = st.st_dev;
    directory.inode = st.st_ino;
    // At KEPT_ entries the least recently used one, at the front, makes room: opening a ninth
    // closes the first.
    if (_open.size() >= KEPT_) {
        ::close(_open.front().fd);
        _open.erase(_open.begin());
    }
    directory.path = wanted.path;
    _open.push_back(std::move(directory));
    return &_open.back();
}

uint16_t ZyrdriOpenDirectories::refusalIn(Directory& directory) {
    if (!directory.refusal) directory.refusal = _manager.acquireDirectory(directory.path);
    if (*directory.refusal != 0) return *directory.refusal;
    // Where it lies is asked for every entry: a directory moved out of the
    // roots while it stays open is worked in no more.
    return _manager.acquireOpenDirectory(directory.fd, directory.granted);
}

void ZyrdriOpenDirectories::forget(const std::string& path) {
    const auto found = std::find_if(_open.begin(), _open.end(), [&](const Directory& d) { return d.path == path; });
    if (found == _open.end()) return;
    ::close(found->fd);
    _open.erase(found);
}

void ZyrdriOpenDirectories::clear() {
    for (const Directory& directory : _open) ::close(directory.fd);
    // Emptied so that the destructor, which also calls clear, closes no descriptor twice.
    _open.clear();
}

}  // namespace _zyr::driver::remove::initiator
