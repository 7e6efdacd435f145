#pragma once
// A racer that moves a folder away while a program works in a folder
// beneath it (or in the folder itself): once the program's acts there have
// raised a number of inotify events, the folder is renamed. One inotify
// queue holds the events of the watched folder and the move of the moved
// one in the order they happened, so the test learns how many acts came
// before the move; anything the program changes in the folder beyond them
// was done after it, outside.
#include <sys/types.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <thread>

namespace zyrtest {

class MoveAfterEvents {
public:
    // watched: the folder whose entries' events count (mask: IN_DELETE,
    // IN_ATTRIB, IN_CREATE, ...); moving: the folder renamed to to once
    // after events have come.
    MoveAfterEvents(const std::string& watched, uint32_t mask, size_t after, const std::string& moving,
                    const std::string& to);
    ~MoveAfterEvents();
    MoveAfterEvents(const MoveAfterEvents&) = delete;
    MoveAfterEvents& operator=(const MoveAfterEvents&) = delete;

    bool ready() const { return _inotify >= 0; }
    // Stops watching, once the program is done; the events already queued
    // are counted first.
    void finish();
    // Whether the folder was moved, and the watched folder's events that
    // came before the move.
    bool moved() const { return _moved; }
    size_t before() const { return _before; }

private:
    void _serve();
    // Reads what is queued; false when the queue is empty.
    bool _drain();

    std::string _moving;
    std::string _to;
    size_t _after;
    int _inotify = -1;
    int _watched = -1;
    int _movingWatch = -1;
    int _stop[2] = {-1, -1};
    std::atomic<bool> _moved{false};
    std::atomic<bool> _sawMove{false};
    std::atomic<size_t> _before{0};
    std::thread _thread;
};

}  // namespace zyrtest
