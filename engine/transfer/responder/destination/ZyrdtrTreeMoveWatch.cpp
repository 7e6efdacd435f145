#include "engine/transfer/responder/destination/ZyrdtrTreeMoveWatch.h"

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/transfer/responder/destination/ZyrdtrWatchInstance.h"

namespace _zyr::driver::transfer::responder {

namespace {

// The directory watched: its own move or deletion. A level on the way to
// it: also a directory moved or deleted in it. Each adds to what the same
// directory is watched for already, so that one watched as a level stays
// one when it is watched for itself as well.
constexpr uint32_t DIRECTORY_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_MASK_ADD;
constexpr uint32_t LEVEL_EVENTS = DIRECTORY_EVENTS | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE;
constexpr uint32_t LEVEL_GONE_EVENTS = IN_MOVE_SELF | IN_DELETE_SELF | IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW;
constexpr size_t LONGEST_EVENT = sizeof(inotify_event) + NAME_MAX + 1;

}  // namespace

ZyrdtrTreeMoveWatch::ZyrdtrTreeMoveWatch() : _inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}

ZyrdtrTreeMoveWatch::~ZyrdtrTreeMoveWatch() {
    closeWatchInstance(_inotify);
}

bool ZyrdtrTreeMoveWatch::_add(int directory, uint32_t events) {
    const int watch = ::inotify_add_watch(_inotify, ("/proc/self/fd/" + std::to_string(directory)).c_str(), events);
    if (watch < 0) return false;
    _watches.insert(watch);
    return true;
}

bool ZyrdtrTreeMoveWatch::watch(int root, const std::string& relative, int directory) {
    struct stat held {};
    if (_inotify < 0 || ::fstat(directory, &held) != 0 || !_add(root, LEVEL_EVENTS)) return false;
    std::vector<std::string> components;
    for (size_t at = 0; at < relative.size();) {
        size_t end = relative.find('/', at);
        if (end == std::string::npos) end = relative.size();
        std::string component = relative.substr(at, end - at);
        at = end + 1;
        if (!component.empty() && component != ".") components.push_back(std::move(component));
    }
    // Each level entered as a directory itself, so that the watch is on
    // the directory the way goes through, not on what a link names.
    int level = root;
    bool watched = true;
    for (size_t i = 0; watched && i < components.size(); ++i) {
        const int next = ::openat(level, components[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (level != root) ::close(level);
        level = next;
        watched = level >= 0 && _add(level, i + 1 == components.size() ? DIRECTORY_EVENTS : LEVEL_EVENTS);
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
    // An empty queue, the usual answer, is told by its count of waiting
    // bytes, which the kernel gives more cheaply than a read that fails.
    int waiting = 0;
    if (::ioctl(_inotify, FIONREAD, &waiting) == 0 && waiting == 0) return false;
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
        // empty.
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
