#pragma once
// A helper for tests of code that must never open a named pipe and wait for
// a writer: from a given moment on it opens and closes the pipe's writing
// end again and again, so that a read that does wait ends instead of
// hanging the test. Such an open only succeeds while a reader holds the
// pipe, so foundAReader() tells the test whether the code opened it at all.
// It stops when destroyed.
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace zyrtest {

class PipeUnblocker {
public:
    PipeUnblocker(std::string pipe, std::chrono::milliseconds from)
        : pipe_(std::move(pipe)), thread_([this, from] {
              const auto start = std::chrono::steady_clock::now();
              while (!done_) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
                  if (std::chrono::steady_clock::now() - start < from) continue;
                  const int fd = ::open(pipe_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd < 0) continue;
                  foundAReader_ = true;
                  ::close(fd);
              }
          }) {}
    ~PipeUnblocker() {
        done_ = true;
        thread_.join();
    }
    PipeUnblocker(const PipeUnblocker&) = delete;
    PipeUnblocker& operator=(const PipeUnblocker&) = delete;

    bool foundAReader() const { return foundAReader_; }

private:
    const std::string pipe_;
    std::atomic<bool> done_{false};
    std::atomic<bool> foundAReader_{false};
    std::thread thread_;
};

}  // namespace zyrtest
