/*
 * Keeps a process-wide table of the temporary names in use, keyed by the device and inode of their
 * directory, so that different paths to one directory meet in the same entry. A Hold raises its
 * name's count when made and lowers it when destroyed or assigned over. Lookups, counts and
 * guarded deletions take the same mutex, so their answer cannot change while they act on it. Only
 * the check for whether anything is held reads an atomic instead.
 */
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

#include <sys/stat.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <utility>

namespace _zyr::driver::transfer::responder {

namespace {

using Key = std::tuple<dev_t, ino_t, std::string>;

// Each name with how many holds it has: a name held again while held (a
// fixed temporary name tried anew once the file found there was removed)
// stays held until every hold of it has gone.
struct Held {
    std::mutex lock;
    std::map<Key, size_t> names;
    // The number of distinct names, not of holds: one name held twice counts 1. It is stored under
    // the lock after a change, so any() can read it without locking.
    std::atomic<size_t> count{0};
};

Held& held() {
    static Held* const instance = new Held();  // outlives every writer
    return *instance;
}

}  // namespace

ZyrdtrLiveTemporaryFiles::Hold::Hold(dev_t device, ino_t directory, std::string name)
    : _device(device), _directory(directory), _name(std::move(name)) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    ++h.names[Key(_device, _directory, _name)];
    _held = true;
    h.count.store(h.names.size(), std::memory_order_release);
}

ZyrdtrLiveTemporaryFiles::Hold::~Hold() {
    _release();
}

ZyrdtrLiveTemporaryFiles::Hold::Hold(Hold&& other) noexcept
    : _device(other._device), _directory(other._directory), _name(std::move(other._name)), _held(other._held) {
    // The count in the table moves with the hold; were both left held, it would be lowered twice.
    other._held = false;
}

ZyrdtrLiveTemporaryFiles::Hold& ZyrdtrLiveTemporaryFiles::Hold::operator=(Hold&& other) noexcept {
    if (this != &other) {
        // The hold this object had goes first, while its own key is still in the members.
        _release();
        _device = other._device;
        _directory = other._directory;
        _name = std::move(other._name);
        _held = other._held;
        other._held = false;
    }
    return *this;
}

void ZyrdtrLiveTemporaryFiles::Hold::_release() {
    if (!_held) return;
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    const auto found = h.names.find(Key(_device, _directory, _name));
    // An entry leaves at zero, since any() and unlessHeld() take a table that is not empty to mean
    // something is held.
    if (found != h.names.end() && --found->second == 0) h.names.erase(found);
    h.count.store(h.names.size(), std::memory_order_release);
    _held = false;
}

ZyrdtrLiveTemporaryFiles::Hold ZyrdtrLiveTemporaryFiles::holdIn(const ZyrdtrBeneathDirectory& directory,
                                                                std::string name) {
    dev_t device = 0;
    ino_t inode = 0;
    if (!directory.identity(device, inode)) return Hold();
    return Hold(device, inode, std::move(name));
}

bool ZyrdtrLiveTemporaryFiles::unlessHeld(int directory, const std::string& name, const std::function<void()>& act) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    // The directory is looked at only while something is held.
    struct stat folder {};
    if (!h.names.empty() && ::fstat(directory, &folder) == 0 &&
        h.names.count(Key(folder.st_dev, folder.st_ino, name)) != 0)
        return false;
    // Runs with the lock still held; the mutex is not recursive, so a Hold made or released in act
    // would lock it again on the same thread.
    act();
    return true;
}

bool ZyrdtrLiveTemporaryFiles::any() {
    return held().count.load(std::memory_order_acquire) != 0;
}

bool ZyrdtrLiveTemporaryFiles::holds(dev_t device, ino_t directory, const std::string& name) {
    return holders(device, directory, name) != 0;
}

size_t ZyrdtrLiveTemporaryFiles::holders(dev_t device, ino_t directory, const std::string& name) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    const auto found = h.names.find(Key(device, directory, name));
    return found == h.names.end() ? 0 : found->second;
}

ZyrdtrLiveTemporaryFiles::Hold ZyrdtrLiveTemporaryFiles::holdUnlessOthersHold(dev_t device, ino_t directory,
                                                                              const std::string& name, size_t own) {
    Held& h = held();
    std::lock_guard<std::mutex> guard(h.lock);
    // A name not yet held gets an entry of 0 here, which is never above own, so the return below
    // leaves no zero entry behind. With own 1, a count of 1 becomes 2, while a count of 2 is
    // refused.
    size_t& count = h.names[Key(device, directory, name)];
    if (count > own) return Hold();
    ++count;
    h.count.store(h.names.size(), std::memory_order_release);
    // The public constructor would lock again and count the hold twice.
    return Hold(Hold::Taken{}, device, directory, name);
}

}  // namespace _zyr::driver::transfer::responder
