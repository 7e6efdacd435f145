#include "engine/operations/files/VuriBeneathOpener.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/operations/files/VuriPathResolver.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver {

namespace {

constexpr const char* CLAZZ = "_zyr::driver::VuriBeneathOpener";

[[noreturn]] void fail(int32_t line, const std::string& path, int error) {
    throw sefo::io::SefoIOException(CLAZZ, line, "Opening \"" + path + "\" beneath its document root failed.", error);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (_fd >= 0) ::close(_fd);
    }
    int get() const { return _fd; }

private:
    int _fd;
};

}  // namespace

std::string VuriBeneathOpener::_relativeTo(const std::string& root, const std::string& path) {
    if (path == root) return ".";
    if (root == "/") return path.size() > 1 && path[0] == '/' ? path.substr(1) : std::string();
    if (path.size() <= root.size() || path.compare(0, root.size(), root) != 0 || path[root.size()] != '/') {
        return std::string();
    }
    return path.substr(root.size() + 1);
}

int VuriBeneathOpener::open(const std::string& root, const std::string& path, int flags, mode_t mode) {
    const std::string relative = _relativeTo(root, path);
    if (relative.empty()) fail(__LINE__, path, EXDEV);
    return openRelative(root, relative, flags, mode);
}

int VuriBeneathOpener::openRelative(const std::string& root, const std::string& relative, int flags, mode_t mode) {
    if (relative.empty() || relative[0] == '/') fail(__LINE__, relative, EXDEV);
    const Descriptor rootDirectory(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (rootDirectory.get() < 0) fail(__LINE__, root, errno);
    return openRelativeAt(rootDirectory.get(), root, relative, flags, mode);
}

int VuriBeneathOpener::openRelativeAt(int rootDirectory, const std::string& root, const std::string& relative,
                                      int flags, mode_t mode) {
    if (relative.empty() || relative[0] == '/') fail(__LINE__, relative, EXDEV);
    const int fd = _openBeneath(rootDirectory, relative, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
    if (fd >= 0) return fd;
    if (errno != ENOSYS) fail(__LINE__, relative, errno);
    return _openWithoutKernelHelp(root, relative, flags, mode);
}

int VuriBeneathOpener::tryOpenRelativeAt(int rootDirectory, const std::string& root, const std::string& relative,
                                         int flags, mode_t mode) {
    if (relative.empty() || relative[0] == '/') {
        errno = EXDEV;
        return -1;
    }
    const int fd = _openBeneath(rootDirectory, relative, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS);
    if (fd >= 0 || errno != ENOSYS) return fd;
    try {
        return _openWithoutKernelHelp(root, relative, flags, mode);
    } catch (const sefo::io::SefoIOException& e) {
        errno = e.getErrno() != 0 ? e.getErrno() : EIO;
        return -1;
    }
}

int VuriBeneathOpener::tryOpenWithoutLinksAt(int directory, const std::string& relative, int flags, mode_t mode) {
    if (relative.empty() || relative[0] == '/') {
        errno = EXDEV;
        return -1;
    }
    const int fd = _openBeneath(directory, relative, flags, mode, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS);
    if (fd >= 0 || errno != ENOSYS) return fd;
    return _openComponentwise(directory, relative, flags, mode);
}

int VuriBeneathOpener::_openComponentwise(int directory, const std::string& relative, int flags, mode_t mode) {
    // Each level entered as a directory itself, the last one opened without
    // following it.
    int at = directory;
    for (size_t start = 0;;) {
        size_t end = relative.find('/', start);
        const bool last = end == std::string::npos || relative.find_first_not_of('/', end) == std::string::npos;
        if (end == std::string::npos) end = relative.size();
        const std::string component = relative.substr(start, end - start);
        start = relative.find_first_not_of('/', end);
        int next;
        if (component == "..") {
            errno = EXDEV;
            next = -1;
        } else {
            const int levelFlags = last ? flags : O_PATH | O_DIRECTORY;
            do {
                next = ::openat(at, component.c_str(), levelFlags | O_NOFOLLOW | O_CLOEXEC, mode);
            } while (next < 0 && errno == EINTR);
        }
        if (at != directory) {
            const int error = errno;
            ::close(at);
            errno = error;
        }
        if (next < 0 || last) return next;
        at = next;
    }
}

int VuriBeneathOpener::_openBeneath(int rootDirectory, const std::string& relative, int flags, mode_t mode,
                                    uint64_t resolve) {
    open_how how{};
    how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
    how.mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? mode : 0;
    how.resolve = resolve;
    for (;;) {
        const long fd = ::syscall(SYS_openat2, rootDirectory, relative.c_str(), &how, sizeof(how));
        if (fd >= 0) return static_cast<int>(fd);
        if (errno != EINTR && errno != EAGAIN) return -1;
    }
}

int VuriBeneathOpener::_openWithoutKernelHelp(const std::string& root, const std::string& relative, int flags,
                                              mode_t mode) {
    std::string real;
    try {
        real = VuriPathResolver::resolve(root);
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
    }
    const std::string path = relative == "." ? real : (real == "/" ? "/" + relative : real + "/" + relative);
    return _openResolved(real, path, flags, mode);
}

int VuriBeneathOpener::_openResolved(const std::string& root, const std::string& path, int flags, mode_t mode) {
    std::string resolved;
    try {
        resolved = VuriPathResolver::resolve(path);
    } catch (const sefo::_rt::SefoException& e) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, &e);
    }
    if (_relativeTo(root, resolved).empty()) fail(__LINE__, path, EXDEV);
    for (;;) {
        const int fd = ::open(resolved.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0) return fd;
        if (errno != EINTR) fail(__LINE__, path, errno);
    }
}

}  // namespace _zyr::driver
