#include "testsupport/FileOpenHold.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zyrtest {

FileOpenHold::FileOpenHold(const std::string& path, std::function<void(int)> change) : _change(std::move(change)) {
    struct stat st {};
    const bool folder = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    // Opened before the mark, so that the test's own open is not held.
    _file = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_WRONLY | O_APPEND) | O_CLOEXEC);
    if (_file < 0 || ::pipe2(_stop, O_CLOEXEC) != 0) return;
    _watch = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (_watch < 0) return;
    const uint64_t events = folder ? FAN_OPEN_PERM | FAN_ONDIR : FAN_OPEN_PERM;
    if (::fanotify_mark(_watch, FAN_MARK_ADD, events, AT_FDCWD, path.c_str()) != 0) {
        ::close(_watch);
        _watch = -1;
        return;
    }
    _thread = std::thread([this] { _serve(); });
}

FileOpenHold::~FileOpenHold() {
    if (_thread.joinable()) {
        (void)!::write(_stop[1], "x", 1);
        _thread.join();
    }
    for (int fd : {_watch, _stop[0], _stop[1], _file})
        if (fd >= 0) ::close(fd);
}

void FileOpenHold::_serve() {
    for (;;) {
        pollfd ready[2] = {{_watch, POLLIN, 0}, {_stop[0], POLLIN, 0}};
        if (::poll(ready, 2, -1) < 0) continue;
        if (ready[1].revents != 0) return;
        alignas(fanotify_event_metadata) char buffer[4096];
        const ssize_t n = ::read(_watch, buffer, sizeof buffer);
        if (n <= 0) continue;
        auto* event = reinterpret_cast<fanotify_event_metadata*>(buffer);
        for (ssize_t left = n; FAN_EVENT_OK(event, left); event = FAN_EVENT_NEXT(event, left)) {
            if (!_changed && event->pid != ::getpid()) {
                _change(_file);
                _changed = true;
            }
            fanotify_response answer{event->fd, FAN_ALLOW};
            (void)!::write(_watch, &answer, sizeof answer);
            if (event->fd >= 0) ::close(event->fd);
        }
    }
}

}  // namespace zyrtest
