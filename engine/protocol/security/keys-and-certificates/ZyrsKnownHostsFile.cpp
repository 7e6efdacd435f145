#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHostsFile.h"

#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/protocol/security/keys-and-certificates/ZyrsKnownHost.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::security {

namespace {

const char* const CLAZZ = "_zyr::security::ZyrsKnownHostsFile";

// The folder that holds a path ("." for a bare name).
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A temporary file beside the target: created exclusively under a fresh
// name, owner-only, removed again unless committed.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target) : _name(target + ".tmp.XXXXXX") {
        const int fd = ::mkostemp(_name.data(), O_CLOEXEC);
        if (fd < 0) {
            _name.clear();
            throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Opening a file to write known_hosts was failed.", errno);
        }
        _file = ::fdopen(fd, "w");
        if (_file == nullptr) {
            const int error = errno;
            ::close(fd);
            ::unlink(_name.c_str());
            _name.clear();
            throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Opening a file to write known_hosts was failed.", error);
        }
    }
    ~TemporaryFile() {
        if (_file != nullptr) std::fclose(_file);
        if (!_name.empty()) ::unlink(_name.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    void writeLine(const std::string& text) {
        if (std::fwrite(text.data(), 1, text.size(), _file) != text.size() || std::fputc('\n', _file) == EOF) {
            fail(__LINE__);
        }
    }
    // Flushes, syncs and closes the file, then renames it over the target.
    // The old file is not deleted first: the rename replaces it in one
    // step, so that a failure or a crash in between leaves it whole rather
    // than no known hosts at all.
    void commit(const std::string& target) {
        if (std::fflush(_file) != 0 || ::fsync(::fileno(_file)) != 0) fail(__LINE__);
        const int closed = std::fclose(_file);
        _file = nullptr;
        if (closed != 0) fail(__LINE__);
        if (::rename(_name.c_str(), target.c_str()) != 0) {
            throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Renaming a known_hosts created in temporary was failed.",
                                            errno);
        }
        _name.clear();
        // The rename itself reaches the disk with the folder.
        const int folder = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
    }

private:
    [[noreturn]] static void fail(int line) {
        throw sefo::io::SefoIOException(CLAZZ, line, "Writing a known_hosts created in temporary was failed.", errno);
    }

    std::string _name;
    FILE* _file = nullptr;
};

// The file's own folder (".zyr" in the home) is made owner-only when
// missing, as the statistics make theirs; the folders above it as any other.
bool ownerOnlyFolder(const _zyr::_rt::ZyrFile& folder) {
    std::unique_ptr<_zyr::_rt::ZyrFile> above(folder.createParent());
    if (above && !above->mkdirs()) return false;
    if (::mkdir(folder.getPath().c_str(), S_IRWXU) != 0 && errno != EEXIST) return false;
    return folder.isDirectory();
}

}  // namespace

ZyrsKnownHostsFile* ZyrsKnownHostsFile::createInstance(const std::string& path) {
    try {
        return new ZyrsKnownHostsFile(path);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrsKnownHostsFile::ZyrsKnownHostsFile(const std::string& path) : ZyrFile(path) {
    _file = std::fopen(path.c_str(), "re");
    if (_file == nullptr) {
        throw sefo::io::SefoFileNotFoundException(CLAZZ, __LINE__, "Opening a file of known_hosts was failed.");
    }
}

ZyrsKnownHostsFile::~ZyrsKnownHostsFile() {
    if (_file != nullptr) std::fclose(_file);
}

_zyr::_rt::ZyrFile* ZyrsKnownHostsFile::createClone() const {
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

bool ZyrsKnownHostsFile::hasNextHost() {
    if (_next) return true;
    if (_file == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    for (;;) {
        std::memset(_buffer, 0, sizeof _buffer);
        if (std::fgets(_buffer, static_cast<int>(sizeof _buffer), _file) == nullptr) {
            // A read error is reported, not taken for the end of the file.
            if (std::ferror(_file)) {
                throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Reading a file of known_hosts was failed.");
            }
            return false;
        }
        _buffer[std::strcspn(_buffer, "\r\n")] = '\0';
        _next.reset(ZyrsKnownHost::createByLoad(_buffer));
        if (_next) return true;
    }
}

ZyrsKnownHost* ZyrsKnownHostsFile::createNextHost() {
    if (!hasNextHost()) return nullptr;
    return _next.release();
}

void ZyrsKnownHostsFile::save(const std::string& path, const ZyrsKnownHost& entry) {
    std::unique_ptr<ZyrFile> target(ZyrFile::createInstance(path));
    std::unique_ptr<ZyrFile> parent(target->createParent());
    if (parent && !ownerOnlyFolder(*parent)) {
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Ensuring the directory for known_hosts was failed.");
    }
    TemporaryFile temporary(path);
    // A file that is not there has no entries; one that is there but cannot
    // be read fails the save.
    if (target->exists()) {
        std::unique_ptr<ZyrsKnownHostsFile> old(createInstance(path));
        while (old->hasNextHost()) {
            std::unique_ptr<ZyrsKnownHost> host(old->createNextHost());
            if (strcasecmp(host->getHostname().c_str(), entry.getHostname().c_str()) != 0) {
                temporary.writeLine(host->getDescription());
            }
        }
    }
    temporary.writeLine(entry.getDescription());
    temporary.commit(path);
}

}  // namespace _zyr::security
