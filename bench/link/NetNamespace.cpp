/*
 * Creates a named network namespace with the ip tool and holds a descriptor to it until
 * destruction, when the name is deleted again. run() enters the namespace through that descriptor
 * on a short-lived thread. setSysctl() goes through run(), so its file is opened from inside.
 */
#include "bench/link/NetNamespace.h"

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <thread>

#include "bench/link/Command.h"
#include "testsupport/RunCommand.h"

namespace zyrbench::link {

NetNamespace::NetNamespace(std::string name) : _name(std::move(name)) {
    runOrThrow({"ip", "netns", "add", _name});
    _fd = ::open(("/run/netns/" + _name).c_str(), O_RDONLY | O_CLOEXEC);
    if (_fd < 0) {
        // Saved first, since running the delete command can overwrite errno.
        const int e = errno;
        zyrtest::runCommand({"ip", "netns", "delete", _name});
        throw std::runtime_error("cannot open namespace " + _name + ": " + std::strerror(e));
    }
}

NetNamespace::~NetNamespace() {
    ::close(_fd);
    zyrtest::runCommand({"ip", "netns", "delete", _name});
}

void NetNamespace::run(const std::function<void()>& fn) const {
    std::exception_ptr failure;
    // setns moves only the calling thread, so the caller stays in its own namespace. An exception
    // leaving the thread function would end the process, hence the hand-over through failure,
    // which is read after the join.
    std::thread inside([&] {
        try {
            if (::setns(_fd, CLONE_NEWNET) != 0)
                throw std::runtime_error("setns into " + _name + ": " + std::strerror(errno));
            fn();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    inside.join();
    if (failure) std::rethrow_exception(failure);
}

void NetNamespace::setSysctl(const std::string& path, const std::string& value) const {
    // Entries under /proc/sys/net resolve to the namespace of the thread that opens them.
    run([&] {
        const std::string file = "/proc/sys/" + path;
        const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open " + file + ": " + std::strerror(errno));
        const ssize_t n = ::write(fd, value.data(), value.size());
        const int e = errno;
        ::close(fd);
        if (n != static_cast<ssize_t>(value.size()))
            throw std::runtime_error("cannot write " + file + ": " + std::strerror(e));
    });
}

}  // namespace zyrbench::link
