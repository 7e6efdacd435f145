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

void ZyrdtrFolderTimesAcrossDeletions::setting(const std::function<void()>& setting) {
    std::lock_guard<std::mutex> guard(_lock);
    setting();
}

}  // namespace _zyr::driver::transfer::responder
