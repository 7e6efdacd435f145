#pragma once

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

// A destination folder's modification time across a mirror's deletions in
// it. A mirror that keeps folders' times gives each folder the sender's at
// the folder's exit, while its deletions run beside the transfer and most
// come after that exit: each one left the folder with the time of the
// deletion, where rsync -a --delete gives its folders their times after its
// deletions. A deletion here puts back the time the folder had just before
// it, and the exit's setting never runs between that look and the putting
// back, so the folder ends with the exit's time whichever of the two comes
// first.
//
// A file can also be committed into a folder after that folder's exit: one
// continued from the part an earlier, broken-off run left comes last, and
// its rename into the folder (and the removal of the emptied partial folder
// in it) left the folder with the time of the commit. The time the exit left
// is kept for each folder, and such a commit puts it back.
class ZyrdtrFolderTimesAcrossDeletions {
public:
    using Folder = std::function<std::shared_ptr<const ZyrdtrBeneathDirectory>()>;

    // Runs change, which removes or moves out an entry of folder; when
    // keeping, the folder then has the modification time it had before.
    void change(const ZyrdtrBeneathDirectory& folder, bool keeping, const std::function<void()>& change);
    // Runs setting, which gives the folder at path (trimmed), which folder
    // opens, its times at its exit, never while a change runs; the
    // modification time it left is kept for committedIn.
    void setting(const std::string& path, const Folder& folder, const std::function<void()>& setting);
    // A file was committed into the folder at path: when that folder's exit
    // has given it its times, it gets back the modification time the exit
    // left.
    void committedIn(const std::string& path, const Folder& folder);

private:
    std::mutex _lock;
    std::unordered_map<std::string, struct timespec> _left;
    std::atomic<bool> _anyLeft{false};
};

}  // namespace _zyr::driver::transfer::responder
