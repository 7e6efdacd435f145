/*
 * Wraps work that touches a destination folder so that its modification time survives. With times
 * kept, one mutex covers each look, the work and the putting back. The folder's exit stores its
 * resulting time in a map by path, and a later commit there restores that time if it differs.
 */
#include "engine/transfer/responder/mirroring/ZyrdtrFolderTimesAcrossDeletions.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

void ZyrdtrFolderTimesAcrossDeletions::change(const ZyrdtrBeneathDirectory& folder, bool keeping,
                                              const std::function<void()>& change) {
    if (!keeping) {
        change();
        return;
    }
    // Held while the callback runs, and the mutex is not recursive, so the callback must not call
    // into this object again.
    std::lock_guard<std::mutex> guard(_lock);
    struct stat before {};
    const bool looked = folder.lookAt(".", before);
    change();
    if (!looked) return;
    // Only the modification time: a removal leaves the access time as it
    // was. A folder that cannot take it back keeps the deletion's time.
    const struct timespec times[2] = {{0, UTIME_OMIT}, before.st_mtim};
    (void)::utimensat(AT_FDCWD, folder.throughDescriptor().c_str(), times, 0);
}

void ZyrdtrFolderTimesAcrossDeletions::setting(const std::string& path, const Folder& folder,
                                               const std::function<void()>& setting) {
    std::lock_guard<std::mutex> guard(_lock);
    setting();
    // Read back from the folder after setting ran, so the map holds the time the file system
    // really stored.
    const std::shared_ptr<const ZyrdtrBeneathDirectory> held = folder();
    struct stat after {};
    if (!held || !held->lookAt(".", after)) return;
    _left[path] = after.st_mtim;
    _anyLeft = true;
}

void ZyrdtrFolderTimesAcrossDeletions::committedIn(const std::string& path, const Folder& folder) {
    // Before the first stored time, commits take no lock.
    if (!_anyLeft) return;
    std::lock_guard<std::mutex> guard(_lock);
    const auto left = _left.find(path);
    if (left == _left.end()) return;
    const std::shared_ptr<const ZyrdtrBeneathDirectory> held = folder();
    struct stat now {};
    if (!held || !held->lookAt(".", now)) return;
    // An unchanged time is not rewritten, since utimensat would still move the change time.
    if (now.st_mtim.tv_sec == left->second.tv_sec && now.st_mtim.tv_nsec == left->second.tv_nsec) return;
    const struct timespec times[2] = {{0, UTIME_OMIT}, left->second};
    (void)::utimensat(AT_FDCWD, held->throughDescriptor().c_str(), times, 0);
}

}  // namespace _zyr::driver::transfer::responder
