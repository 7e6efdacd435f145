#include "engine/operations/files/VuriPathResolver.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <deque>
#include <string_view>
#include <vector>

#include "sefo/io/SefoFile.h"
#include "sefo/io/SefoIOException.h"

namespace _zyr::driver {

namespace {

constexpr const char* kClazz = "_zyr::driver::VuriPathResolver";
constexpr int kMaximumLinks = 40;

[[noreturn]] void fail(const std::string& path, int error, int line) {
    throw sefo::io::SefoIOException(kClazz, line, "Resolving a path was failed (path=" + path + ").", error);
}

// A directory descriptor opened for walking, closed with the object.
class Directory {
public:
    Directory() = default;
    ~Directory() { close(); }
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;

    int fd() const { return _fd; }
    // Opens name below the current directory (or "/" when at is -1) without
    // following a link; answers the error number, 0 on success.
    int open(const char* name) {
        const int at = _fd >= 0 ? _fd : AT_FDCWD;
        const int fd = ::openat(at, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            return errno;
        }
        close();
        _fd = fd;
        return 0;
    }

private:
    void close() {
        if (_fd >= 0) {
            ::close(_fd);
            _fd = -1;
        }
    }
    int _fd = -1;
};

void split(const std::string& path, std::deque<std::string>& out, bool front) {
    std::vector<std::string> names;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        if (end > start) {
            names.push_back(path.substr(start, end - start));
        }
        start = end + 1;
    }
    if (front) {
        out.insert(out.begin(), names.begin(), names.end());
    } else {
        out.insert(out.end(), names.begin(), names.end());
    }
}

std::string readLink(int at, const std::string& name, const std::string& path) {
    std::vector<char> buffer(256);
    for (;;) {
        const ssize_t n = ::readlinkat(at, name.c_str(), buffer.data(), buffer.size());
        if (n < 0) {
            fail(path, errno, __LINE__);
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            return std::string(buffer.data(), static_cast<size_t>(n));
        }
        if (buffer.size() >= 65536) {
            fail(path, ENAMETOOLONG, __LINE__);
        }
        buffer.resize(buffer.size() * 2);
    }
}

// This process's /proc/self/fd, opened once, so that each name the kernel
// keeps is read without looking up /proc/self/fd again; -1 where it cannot
// be opened and in a child forked since, whose own descriptors are
// elsewhere.
std::atomic<bool> forked{false};

int ownDescriptors() {
    static const int descriptors = [] {
        ::pthread_atfork(nullptr, nullptr, [] { forked = true; });
        return ::open("/proc/self/fd", O_PATH | O_DIRECTORY | O_CLOEXEC);
    }();
    return forked ? -1 : descriptors;
}

// The kernel's own answer: the path opened as it stands, following every
// link, and the name the kernel keeps for what it reached. That costs three
// calls where the walk below costs two or three a component. Empty when
// the kernel cannot answer as the walk would: the path does not open (a
// missing part, a refusal, a loop, a name too long), the object reached has
// no name under this process's root or was deleted, or it lies in /proc,
// whose links the kernel follows where the walk reads them as text. The
// walk then runs and gives the answer, or the error, that it gives.
std::string kernelResolved(const std::string& path) {
    const int fd = ::open(path.c_str(), O_PATH | O_CLOEXEC);
    if (fd < 0) {
        return {};
    }
    std::string resolved = VuriPathResolver::nameOfDescriptor(fd);
    ::close(fd);
    return resolved;
}

// One walk of a path, a component at a time from "/": what is left to take
// (a link's text goes in front of it), the names resolved so far and the
// directory they lead to.
class Walk {
public:
    explicit Walk(const std::string& path) : _path(path) {
        if (int e = _current.open("/"); e != 0) {
            fail(_path, e, __LINE__);
        }
        split(_path, _pending, false);
    }

    // Takes the next component; false once none is left.
    bool step() {
        if (_pending.empty()) return false;
        const std::string name = _pending.front();
        _pending.pop_front();
        if (name == ".") {
            if (_leaf) {
                fail(_path, ENOTDIR, __LINE__);
            }
            return true;
        }
        if (_leaf) {
            fail(_path, ENOTDIR, __LINE__);
        }
        if (_missing) {
            if (name == "..") {
                fail(_path, ENOENT, __LINE__);
            }
            _resolved.push_back(name);
            return true;
        }
        if (name == "..") {
            if (!_resolved.empty()) {
                if (int e = _current.open(".."); e != 0) {
                    fail(_path, e, __LINE__);
                }
                _resolved.pop_back();
            }
            return true;
        }
        _takeEntry(name);
        return true;
    }

    std::string joined() const {
        std::string result;
        for (const std::string& name : _resolved) {
            result += "/";
            result += name;
        }
        return result.empty() ? "/" : result;
    }

private:
    // A name that is neither "." nor "..", looked at in the current directory.
    void _takeEntry(const std::string& name) {
        struct stat st {};
        if (::fstatat(_current.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) {
                fail(_path, errno, __LINE__);
            }
            _missing = true;
            _resolved.push_back(name);
            return;
        }
        if (S_ISLNK(st.st_mode)) {
            _follow(name);
            return;
        }
        if (S_ISDIR(st.st_mode)) {
            // A directory swapped for a link since fstatat fails here.
            if (int e = _current.open(name.c_str()); e != 0) {
                fail(_path, e, __LINE__);
            }
        } else {
            _leaf = true;
        }
        _resolved.push_back(name);
    }

    // A link's text is walked in its place, from "/" when it is absolute.
    void _follow(const std::string& name) {
        if (++_links > kMaximumLinks) {
            fail(_path, ELOOP, __LINE__);
        }
        const std::string target = readLink(_current.fd(), name, _path);
        if (!target.empty() && target[0] == '/') {
            if (int e = _current.open("/"); e != 0) {
                fail(_path, e, __LINE__);
            }
            _resolved.clear();
        }
        split(target, _pending, true);
    }

    const std::string& _path;
    Directory _current;
    std::deque<std::string> _pending;
    std::vector<std::string> _resolved;
    int _links = 0;
    bool _missing = false;  // a component was not found: the rest is appended
    bool _leaf = false;     // the last component is no directory
};

}  // namespace

std::string VuriPathResolver::resolve(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        fail(path, EINVAL, __LINE__);
    }
    if (std::string resolved = kernelResolved(path); !resolved.empty()) {
        return resolved;
    }
    return walk(path);
}

std::string VuriPathResolver::nameOfDescriptor(int fd) {
    char buffer[PATH_MAX + 1];
    const std::string name = std::to_string(fd);
    const int descriptors = ownDescriptors();
    const ssize_t n = descriptors >= 0 ? ::readlinkat(descriptors, name.c_str(), buffer, sizeof buffer)
                                       : ::readlink(("/proc/self/fd/" + name).c_str(), buffer, sizeof buffer);
    if ((n < 0 && errno == ENAMETOOLONG) || (n > 0 && static_cast<size_t>(n) >= sizeof buffer)) {
        errno = ENAMETOOLONG;
        return {};
    }
    errno = ENOENT;
    if (n <= 0 || buffer[0] != '/') {
        return {};
    }
    std::string resolved(buffer, static_cast<size_t>(n));
    constexpr std::string_view deleted = " (deleted)";
    constexpr std::string_view proc = "/proc";
    const bool underProc = sefo::io::SefoFile::liesBeneath(resolved, std::string(proc));
    if (underProc || std::string_view(resolved).ends_with(deleted)) {
        return {};
    }
    return resolved;
}

std::string VuriPathResolver::walk(const std::string& path) {
    if (path.empty() || path[0] != '/') {
        fail(path, EINVAL, __LINE__);
    }
    Walk components(path);
    while (components.step()) {}
    return components.joined();
}

}  // namespace _zyr::driver
