/*
 * Counts inotify events on a thread of its own and renames a folder at the chosen count. _serve
 * polls the queue and a stop pipe, and _drain handles what was read; finish() wakes the thread
 * through the pipe and joins it, so the count is final only afterwards. When set-up fails no
 * thread starts and ready() is false.
 */
#include "testsupport/MoveAfterEvents.h"

#include <fcntl.h>
#include <poll.h>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>

namespace zyrtest {

MoveAfterEvents::MoveAfterEvents(const std::string& watched, uint32_t mask, size_t after, const std::string& moving,
                                 const std::string& to)
    : _moving(moving), _to(to), _after(after) {
    if (::pipe2(_stop, O_CLOEXEC) != 0) return;
    _inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (_inotify < 0) return;
    const bool same = moving == watched;
    // A second watch on the same folder would replace the first one's mask, so both are asked for
    // at once.
    _watched = ::inotify_add_watch(_inotify, watched.c_str(), same ? mask | IN_MOVE_SELF : mask);
    _movingWatch = same ? _watched : ::inotify_add_watch(_inotify, moving.c_str(), IN_MOVE_SELF);
    if (_watched < 0 || _movingWatch < 0) {
        ::close(_inotify);
        _inotify = -1;
        return;
    }
    _thread = std::thread([this] { _serve(); });
}

MoveAfterEvents::~MoveAfterEvents() {
    finish();
    for (int fd : {_inotify, _stop[0], _stop[1]})
        if (fd >= 0) ::close(fd);
}

void MoveAfterEvents::finish() {
    if (!_thread.joinable()) return;
    (void)!::write(_stop[1], "x", 1);
    _thread.join();
}

bool MoveAfterEvents::_drain() {
    alignas(inotify_event) char buffer[64 * 1024];
    const ssize_t n = ::read(_inotify, buffer, sizeof buffer);
    if (n <= 0) return false;
    for (ssize_t at = 0; at < n;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        if ((event->mask & IN_MOVE_SELF) != 0 && event->wd == _movingWatch) {
            _sawMove = true;
            continue;
        }
        // Only the entries' events count, not the folder's own.
        if (event->wd != _watched || event->len == 0 || _sawMove) continue;
        // With after 3, the third event triggers the rename; two more already queued make _before
        // 5, until the move's own event ends the count.
        if (++_before == _after && !_moved) _moved = ::rename(_moving.c_str(), _to.c_str()) == 0;
    }
    return true;
}

void MoveAfterEvents::_serve() {
    for (;;) {
        pollfd ready[2] = {{_inotify, POLLIN, 0}, {_stop[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) continue;
        if (ready[0].revents != 0) _drain();
        if (ready[1].revents != 0) {
            // The queue is non-blocking, so _drain returns false once it is empty instead of
            // waiting here forever.
            while (_drain()) {}
            return;
        }
    }
}

}  // namespace zyrtest
