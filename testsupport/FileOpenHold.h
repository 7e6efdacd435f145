#pragma once
// Holds the first open of one file or folder by another process
// (fanotify's permission events, which need root) until the test has
// changed it, so that a test can change a file between a program's listing
// of it and its reading, or a folder's place between the program's look at
// it and its listing, whatever the machine's speed. An open of a folder
// that only names it (O_PATH) is not held: the kernel tells no watcher.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace zyrtest {

class FileOpenHold {
public:
    // change runs once, on a thread of the hold's own, while the first
    // open of path by another process waits; it is given a descriptor of
    // the file open for writing (of a folder, open for reading). Every
    // later open goes ahead at once.
    FileOpenHold(const std::string& path, std::function<void(int)> change);
    ~FileOpenHold();
    FileOpenHold(const FileOpenHold&) = delete;
    FileOpenHold& operator=(const FileOpenHold&) = delete;

    // Whether the hold is in place (false without the permission to watch).
    bool holding() const { return _watch >= 0; }
    // Whether the change has run.
    bool changed() const { return _changed; }

private:
    void _serve();

    std::function<void(int)> _change;
    int _file = -1;
    int _watch = -1;
    int _stop[2] = {-1, -1};
    std::atomic<bool> _changed{false};
    std::thread _thread;
};

}  // namespace zyrtest
