#include "engine/transfer/responder/destination/ZyrdtrTreeMoveWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/transfer/responder/destination/ZyrdtrWatchInstance.h"

namespace _zyr::driver::transfer::responder {

namespace {

// A level's own move or deletion, and a directory moved or deleted in it.
constexpr uint32_t LEVEL_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ONLYDIR;
constexpr uint32_t LEVEL_GONE_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW;
constexpr size_t LONGEST_EVENT = sizeof(inotify_event) + NAME_MAX + 1;

}  // namespace

ZyrdtrTreeMoveWatch::ZyrdtrTreeMoveWatch() : _inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ZyrdtrTreeMoveWatch::~ZyrdtrTreeMoveWatch() {
    closeWatchInstance(_inotify);
}

bool ZyrdtrTreeMoveWatch::_add(int directory) {
    const int watch =
        ::inotify_add_watch(_inotify, ("/proc/self/fd/" + std::to_string(directory)).c_str(), LEVEL_EVENTS);
    if (watch < 0) return false;
    _watches.insert(watch);
    return true;
}

bool ZyrdtrTreeMoveWatch::watch(int root, const std::string& relative, int directory) {
    struct stat held {};
    if (_inotify < 0 || ::fstat(directory, &held) != 0 || !_add(root)) return false;
    // Each level entered as a directory itself, so that the watch is on
    // the directory the way goes through, not on what a link names.
    int level = root;
    bool watched = true;
    for (size_t at = 0; watched && at < relative.size();) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        const std::string component = relative.substr(at, end - at);
        at = end + 1;
        if (component.empty() || component == ".") continue;
        const int next = ::openat(level, component.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (level != root) ::close(level);
        level = next;
        watched = level >= 0 && _add(level);
    }
    // The way ends at the directory held: it lay there once watched.
    struct stat reached {};
    watched =
        watched && ::fstat(level, &reached) == 0 && reached.st_dev == held.st_dev && reached.st_ino == held.st_ino;
    if (level >= 0 && level != root) ::close(level);
    return watched;
}

bool ZyrdtrTreeMoveWatch::moved() {
    if (_inotify < 0) return true;
    alignas(inotify_event) char buffer[4096];
    bool moved = false;
    for (;;) {
        const ssize_t n = ::read(_inotify, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return moved || (n < 0 && errno != EAGAIN);
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
            if ((event.mask & LEVEL_GONE_EVENTS) != 0 || (event.mask & IN_ISDIR) != 0) moved = true;
        }
        // A read that left room for the longest event took every event
        // queued when it ran: a further read would only find the queue
        // empty (a commit's own rename queues two short events a file).
        if (n + static_cast<ssize_t>(LONGEST_EVENT) <= static_cast<ssize_t>(sizeof buffer)) return moved;
    }
}

void ZyrdtrTreeMoveWatch::forget() {
    for (const int watch : _watches) ::inotify_rm_watch(_inotify, watch);
    _watches.clear();
    // The ends of the watches let go are no news.
    moved();
}

void ZyrdtrTreeMoveWatch::close() {
    forget();
    closeWatchInstance(_inotify);
    _inotify = -1;
}

}  // namespace _zyr::driver::transfer::responder
