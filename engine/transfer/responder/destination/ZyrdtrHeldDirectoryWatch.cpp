#include "engine/transfer/responder/destination/ZyrdtrHeldDirectoryWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "engine/transfer/responder/destination/ZyrdtrWatchInstance.h"

namespace _zyr::driver::transfer::responder {

namespace {

// The held directory's own move or deletion; above it, also its entry on the
// way down deleted, moved away or moved onto.
constexpr uint32_t HELD_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR;
constexpr uint32_t ABOVE_EVENTS = HELD_EVENTS | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// What befalls a watched directory itself, or the watch: its move, its
// deletion, its file system's unmounting, the watch's end.
constexpr uint32_t OWN_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED;

std::string throughProc(int fd) {
    return "/proc/self/fd/" + std::to_string(fd);
}

}  // namespace

ZyrdtrHeldDirectoryWatch::ZyrdtrHeldDirectoryWatch() : _inotify(-1) {}

ZyrdtrHeldDirectoryWatch::~ZyrdtrHeldDirectoryWatch() {
    closeWatchInstance(_inotify);
}

bool ZyrdtrHeldDirectoryWatch::_changed() {
    // An empty queue, the usual answer, is told by its count of waiting
    // bytes, which the kernel gives more cheaply than a read that fails;
    // the count covers every event queued before the call, as the read does.
    int waiting = 0;
    if (::ioctl(_inotify, FIONREAD, &waiting) == 0 && waiting == 0) return false;
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t n = ::read(_inotify, buffer, sizeof buffer);
        if (n <= 0) return changed || (n < 0 && errno != EAGAIN && errno != EINTR);
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const std::string_view name(buffer + at + sizeof event, ::strnlen(buffer + at + sizeof event, event.len));
            at += static_cast<ssize_t>(sizeof event + event.len);
            if ((event.mask & IN_Q_OVERFLOW) != 0) changed = true;
            for (const Level& level : _levels) {
                if (level.watch != event.wd) continue;
                if ((event.mask & OWN_EVENTS) != 0 || (!level.below.empty() && name == level.below)) changed = true;
            }
        }
    }
}

void ZyrdtrHeldDirectoryWatch::_forget() {
    for (const Level& level : _levels) ::inotify_rm_watch(_inotify, level.watch);
    _levels.clear();
}

bool ZyrdtrHeldDirectoryWatch::unchanged() {
    if (_levels.empty()) return false;
    if (!_changed()) return true;
    _forget();
    return false;
}

void ZyrdtrHeldDirectoryWatch::close() {
    _forget();
    closeWatchInstance(_inotify);
    _inotify = -1;
    _closed = true;
}

bool ZyrdtrHeldDirectoryWatch::watch(int fd, const std::string& name) {
    if (_inotify < 0 && !_closed) _inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (_inotify < 0 || name.empty() || name.front() != '/') {
        _forget();
        return false;
    }
    // What waits concerns the directories watched before; those above the
    // new one that are still as they were keep their watches as they are.
    const bool reusable = !_changed();
    std::vector<Level> levels;
    int level = fd;
    bool watched = true;
    // From the held directory up, each level's name is name cut at its
    // last separator; "/" is the last level.
    std::string_view rest(name);
    std::string below;
    for (;;) {
        while (rest.size() > 1 && rest.back() == '/') rest.remove_suffix(1);
        const int watch =
            ::inotify_add_watch(_inotify, throughProc(level).c_str(), below.empty() ? HELD_EVENTS : ABOVE_EVENTS);
        if (watch < 0) {
            watched = false;
            break;
        }
        levels.push_back(Level{watch, std::string(rest), below});
        // The same directory under the same name, watched since before with
        // nothing changed: what lies above it is what was watched above it.
        const auto same = std::find_if(_levels.begin(), _levels.end(),
                                       [&](const Level& l) { return l.watch == watch && l.path == rest; });
        if (reusable && same != _levels.end()) {
            levels.insert(levels.end(), same + 1, _levels.end());
            break;
        }
        if (rest == "/") break;
        const size_t slash = rest.rfind('/');
        below = std::string(rest.substr(slash + 1));
        rest = slash == 0 ? std::string_view("/") : rest.substr(0, slash);
        const int parent = ::openat(level, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (level != fd) ::close(level);
        level = parent;
        if (level < 0) {
            watched = false;
            break;
        }
    }
    if (level >= 0 && level != fd) ::close(level);
    // A directory watched before and not now is let go; one watched again
    // keeps its watch, with the events asked of it now.
    for (const Level& old : _levels) {
        const bool kept =
            std::any_of(levels.begin(), levels.end(), [&](const Level& l) { return l.watch == old.watch; });
        if (!kept) ::inotify_rm_watch(_inotify, old.watch);
    }
    _levels = std::move(levels);
    if (watched && !_changed()) return true;
    _forget();
    return false;
}

}  // namespace _zyr::driver::transfer::responder
