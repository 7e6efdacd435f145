#pragma once

#include <functional>
#include <mutex>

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
class ZyrdtrFolderTimesAcrossDeletions {
public:
    // Runs change, which removes or moves out an entry of folder; when
    // keeping, the folder then has the modification time it had before.
    void change(const ZyrdtrBeneathDirectory& folder, bool keeping, const std::function<void()>& change);
    // Runs setting, which gives a folder its times at its exit, never while
    // a change runs.
    void setting(const std::function<void()>& setting);

private:
    std::mutex _lock;
};

}  // namespace _zyr::driver::transfer::responder
