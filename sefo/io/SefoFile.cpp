/*
 * Implements a file object around a path string: path forms, tests, attributes, creation,
 * renaming, deletion and directory listing. Tests may answer from a status stored earlier by
 * holdStatus and otherwise ask the filesystem; operations that change a file call _forgetStatus
 * before they act. Failed system calls are sorted by errno into exception classes, with the
 * message texts picked from small tables, and changing operations report the errors left over as
 * false plus a log line. A listing has to begin with resetDirectoryIterator, after which hasNext
 * and createNext share one prefetched entry.
 */
#include "sefo/io/SefoFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/tfile.h"
#include "sefo/_std/umask/umask.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoFilenameFilter.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

namespace fs = boost::filesystem;
using boost::system::error_code;
using sefo::_rt::SefoException;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoStdException;
using sefo::_rt::SefoUnpermittedOperationException;
using sefo::_rt::SefoUnsupportedOperationException;

namespace sefo {
namespace io {

namespace {

const char* const CLAZZ = "sefo::io::SefoFile";
const char* const STAT_FAILED = "Taking information of a file by stat was failed.";

// Presence flags of the attribute record that the writers below set.
constexpr uint32_t ATTR_MODE = SefoFileAttributes::ATTR_MODE;
constexpr uint32_t ATTR_UID = SefoFileAttributes::ATTR_UID;
constexpr uint32_t ATTR_GID = SefoFileAttributes::ATTR_GID;
constexpr uint32_t ATTR_MTIME = SefoFileAttributes::ATTR_MTIME;
constexpr uint32_t ATTR_ATIME = SefoFileAttributes::ATTR_ATIME;

// The longest path that fits a local-socket address of 104 bytes together
// with its terminating NUL.
constexpr size_t MAX_SOCKET_PATH = 103;

// ---- failure classes, by errno value ----

bool isSecurityError(int e) {
    return e == EACCES;
}
// EROFS is grouped with EPERM: on a read-only filesystem the change is refused whatever the
// permission bits say.
bool isOperationNotPermittedError(int e) {
    return e == EPERM || e == EROFS;
}
bool isIOError(int e) {
    return e == EIO || e == EPIPE;
}
bool isNetworkError(int e, bool withHostUnreach) {
    return e == ENETDOWN || e == ENETUNREACH || e == ENETRESET || e == ECONNABORTED || e == ECONNRESET ||
           e == ECONNREFUSED || (withHostUnreach && e == EHOSTUNREACH);
}
bool isNetworkModuleError(int e) {
    return e == ENOTSOCK || e == EPROTOTYPE || e == EPROTONOSUPPORT || e == ENOTCONN || e == EPROTO;
}
bool isIOOperationError(int e) {
    return e == ENOTTY || e == ETIMEDOUT || e == ETIME;
}
// The error-code form counts EHOSTUNREACH as a network error; the errno form
// used by the direct POSIX calls does not.
bool isIOKindErrors(int e, bool withHostUnreach) {
    return isIOError(e) || isNetworkError(e, withHostUnreach) || isNetworkModuleError(e) || isIOOperationError(e);
}
// These end up as SefoStdException. Codes in none of the groups, such as ENOSPC, EEXIST or
// ENOTEMPTY, fall through to the last case of whichever function is sorting them.
bool isStandardAPIError(int e) {
    return e == ENXIO || e == ENOMEM || e == EBUSY || e == ENODEV || e == EINVAL || e == EAGAIN || e == ENOTSUP;
}
// ENOTDIR means that a component before the last one is no directory, so nothing can exist at the
// full path; it counts as absence just like ENOENT.
bool isNotFound(int e) {
    return e == ENOENT || e == ENOTDIR;
}
bool isNotSymlink(int e) {
    return isNotFound(e) || e == ENOLINK;
}

// True when the path has a root directory: a leading separator that is not
// the start of a root name (exactly two separators and a name, as in //host),
// or the separator that follows such a root name.
bool hasRootDirectory(const std::string& path) {
    // "/a", "//" and "///a" have a root directory. "//host" does not, since the scan from index 2
    // runs to the end of the string, while "//host/a" does because the scan stops at the separator
    // at index 6.
    const size_t n = path.size();
    if (n == 0 || path[0] != '/') return false;
    if (n > 2 && path[1] == '/' && path[2] != '/') {
        size_t pos = 2;
        while (pos < n && path[pos] != '/') ++pos;
        return pos < n;
    }
    return true;
}

// The system category makes message() return the operating system's text for the errno value.
error_code errnoCode(int e) {
    return error_code(e, boost::system::system_category());
}

// The message texts of one reading operation, in the order they are
// checked: security, I/O kind, standard kind, any other error.
using ReadTexts = const char* const[4];

ReadTexts EXISTS_TEXTS = {
    "A security error occurred in reading existence of a file.",
    "An I/O error occurred in reading existence of a file.",
    "A standard error occurred in reading existence of a file.",
    "An error occurred in reading existence of a file.",
};
ReadTexts IS_FILE_TEXTS = {
    "A security error occurred in reading if the path is a file.",
    "An I/O error occurred in reading if the path is a file.",
    "A standard error occurred in reading if the path is a file.",
    "An error occurred in reading if the path is a file.",
};
ReadTexts IS_DIR_TEXTS = {
    "A security error occurred in reading if the path is a directory.",
    "An I/O error occurred in reading if the path is a directory.",
    "A standard error occurred in reading if the path is a directory.",
    "An error occurred in reading if the path is a directory.",
};
ReadTexts IS_SYMLINK_TEXTS = {
    "A security error occurred in reading if the path is a symbolic link.",
    "An I/O error occurred in reading if the path is a symbolic link.",
    "A standard error occurred in reading if the path is a symbolic link.",
    "An error occurred in reading if the path is a symbolic link.",
};
ReadTexts IS_EMPTY_TEXTS = {
    "A security error occurred in reading if the path is empty.",
    "An I/O error occurred in reading if the path is empty.",
    "A standard error occurred in reading if the path is empty.",
    "An error occurred in reading if the path is empty.",
};
ReadTexts LENGTH_TEXTS = {
    "A security error occurred in reading a length of a file.",
    "An I/O error occurred in reading a length of a file.",
    "A standard error occurred in reading a length of a file.",
    "An error occurred in reading a length of a file.",
};
ReadTexts SYMLINK_NAME_TEXTS = {
    // the last class is reported as a standard error
    "A security error occurred in reading a symbolic link name.",
    "An I/O error occurred in reading a symbolic link name.",
    "A standard error occurred in reading a symbolic link name.",
    "A standard error occurred in reading a symbolic link name.",
};

// The message texts of one creating or changing operation: security,
// operation permission, I/O kind, standard kind, and the INFO line.
using ChangeTexts = const char* const[5];

// The pieces are joined as adjacent string literals, so the argument must itself be a literal. The
// order must agree with the indexes 0 to 4 used by _classifyChange and _classifyErrno.
#define SEFO_CHANGE_TEXTS(what)                                                                          \
    {                                                                                                    \
        "A security error occurred in " what ".", "An operation permission error occurred in " what ".", \
            "An I/O error occurred in " what ".", "A standard error occurred in " what ".",              \
            "An error occurred in " what "."                                                             \
    }

ChangeTexts MKDIR_TEXTS = SEFO_CHANGE_TEXTS("making a directory");
ChangeTexts MKDIRS_TEXTS = SEFO_CHANGE_TEXTS("making a directories");
ChangeTexts MKLINK_TEXTS = SEFO_CHANGE_TEXTS("making a hard link");
ChangeTexts MKSYMLINK_TEXTS = SEFO_CHANGE_TEXTS("making a symbolic link");
ChangeTexts MKDEVICE_TEXTS = SEFO_CHANGE_TEXTS("making a device file");
ChangeTexts MKFIFO_TEXTS = SEFO_CHANGE_TEXTS("making a FIFO");
ChangeTexts RENAME_TEXTS = SEFO_CHANGE_TEXTS("renaming a file");
ChangeTexts DELETE_TEXTS = SEFO_CHANGE_TEXTS("deleting a file");

#undef SEFO_CHANGE_TEXTS

// Builds a new file object, turning an allocation failure into the
// foundation's exception.
template <typename... Args>
SefoFile* newFile(int line, Args&&... args) {
    try {
        return new SefoFile(std::forward<Args>(args)...);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, line, e);
    }
}

}  // namespace

// Raises a reading failure outside the not-found class, keeping the line
// of the operation that met it.
#define SEFO_THROW_READ(texts, ec) _raiseRead((texts), (ec), __LINE__)

// Never returns. EPERM has no case of its own when reading, so it ends as the general
// SefoException with texts[3], as does any other code outside the three groups. Callers deal with
// not-found codes first where absence is an ordinary answer.
void SefoFile::_raiseRead(const char* const* texts, const error_code& ec, int line) const {
    const int e = ec.value();
    if (isSecurityError(e)) throw SefoSecurityException(CLAZZ, line, _makeExceptionMessage(texts[0], ec));
    if (isIOKindErrors(e, true)) throw SefoIOException(CLAZZ, line, _makeExceptionMessage(texts[1], ec));
    if (isStandardAPIError(e)) throw SefoStdException(CLAZZ, line, _makeExceptionMessage(texts[2], ec));
    throw SefoException(CLAZZ, line, _makeExceptionMessage(texts[3], ec));
}

// ---------------------------------------------------------------------------
// construction

SefoFile* SefoFile::createInstance(const fs::path& path) {
    return newFile(__LINE__, path);
}

SefoFile* SefoFile::createInstance(const std::string& path) {
    return newFile(__LINE__, path);
}

// A null path becomes the empty path, because a std::string must not be built from a null pointer.
SefoFile* SefoFile::createInstance(const char* path) {
    return newFile(__LINE__, std::string(path ? path : ""));
}

SefoFile* SefoFile::createInstance(const std::string& parent, const std::string& child) {
    return newFile(__LINE__, parent, child);
}

SefoFile::SefoFile() = default;

SefoFile::SefoFile(const fs::path& path) : _path(path.native()) {
    _cutAtNul();
}

SefoFile::SefoFile(const std::string& path) : _path(path) {
    _cutAtNul();
}

// No cut is needed here: a C string already ends at its first NUL.
SefoFile::SefoFile(const char* path) : _path(path ? path : "") {}

SefoFile::SefoFile(const std::string& parent, const std::string& child) {
    // One allocation for the whole path: a walk makes one for every entry.
    _path.reserve(parent.size() + 1 + child.size());
    _path += parent;
    if (!child.empty()) {
        // Exactly one separator is added when the parent does not end with one: "a" and "b" give
        // "a/b", and so do "a/" and "b". An empty parent gives "/b", a path from the root, and an
        // empty child leaves the parent as it is.
        if (parent.empty() || parent.back() != '/') _path += '/';
        _path += child;
    }
    _cutAtNul();
}

SefoFile::SefoFile(const SefoFile& other) {
    _copyInDepp(other);
}

// The self check matters because the running listing is thrown away before the copy. The target
// starts without a listing of its own: the prefetched entry, the filter and the position are
// cleared.
SefoFile& SefoFile::operator=(const SefoFile& other) {
    if (this != &other) {
        _destruct();
        _iterator = fs::directory_iterator();
        _copyInDepp(other);
    }
    return *this;
}

SefoFile::~SefoFile() {
    _destruct();
}

void SefoFile::_destruct() {
    _next.reset();
    _filter = nullptr;
    _iterationStarted = false;
}

// Copies the path and any held status but not the listing, so a copy must call
// resetDirectoryIterator before it can be iterated. _held is meaningful only while _holds is true
// and is left alone otherwise.
void SefoFile::_copyInDepp(const SefoFile& other) {
    _path = other._path;
    _holds = other._holds;
    if (_holds) _held = other._held;
}

// System calls read the path as a C string and would stop at an embedded NUL. Cutting there keeps
// the stored text equal to the name they use: the three characters 'a', NUL, 'b' are kept as "a".
void SefoFile::_cutAtNul() {
    const size_t nul = _path.find('\0');
    if (nul != std::string::npos) _path.resize(nul);
}

// ---------------------------------------------------------------------------
// path forms

SefoFile* SefoFile::createClone() const {
    SefoFile* clone = newFile(__LINE__, _path);
    clone->_holds = _holds;
    if (_holds) clone->_held = _held;
    return clone;
}

// Returns null when the path is nothing but its root, which includes "/" and the empty path. A
// bare name such as "a" does have a parent object, but one with an empty path. The caller owns the
// result.
SefoFile* SefoFile::createParent() const {
    const fs::path p(_text());
    if (p.compare(p.root_path()) == 0) return nullptr;
    return newFile(__LINE__, p.parent_path().native());
}

// Compares the path text alone: "a/b" and "a/./b" are different here even though they name the
// same file.
bool SefoFile::equals(const SefoFile& other) const {
    return strcmp(getPath().c_str(), other.getPath().c_str()) == 0;
}

const std::string& SefoFile::getPath() const {
    return _path;
}

std::string SefoFile::getNormalizedPath() const {
    return lexicallyNormal(_text());
}

std::string SefoFile::getAbsolutePath() const {
    const std::string& path = _text();
    if (hasRootDirectory(path)) return path;
    // Throws filesystem_error when the working directory is gone.
    const std::string cwd = fs::current_path().native();
    if (path.empty()) return cwd;
    // Avoids a doubled separator when the working directory is the root: "/" and "x" give "/x".
    if (!cwd.empty() && cwd.back() == '/') return cwd + path;
    return cwd + "/" + path;
}

std::string SefoFile::getNormalizedAbsolutePath() const {
    return lexicallyNormal(getAbsolutePath());
}

// Resolves symbolic links, which needs the path to exist. Security and I/O failures throw; any
// other failure, such as ENOENT for a file not yet made, falls back to the purely lexical form.
// The result is therefore no proof that the file exists.
std::string SefoFile::getCanonicalPath() const {
    error_code ec;
    const fs::path cwd = fs::current_path(ec);
    fs::path canonical;
    if (!ec) canonical = fs::canonical(fs::path(_text()), cwd, ec);
    if (!ec) return canonical.native();
    const int e = ec.value();
    if (isSecurityError(e))
        throw SefoSecurityException(
            CLAZZ, __LINE__,
            _makeExceptionMessage("A security error occurred in making a canonical path of a file.", ec));
    if (isIOKindErrors(e, true))
        throw SefoIOException(CLAZZ, __LINE__,
                              _makeExceptionMessage("An I/O error occurred in making a canonical path of a file.", ec));
    return getNormalizedPath();
}

std::string SefoFile::getName() const {
    return fs::path(_text()).filename().native();
}

std::string SefoFile::getSymlinkTargetName() const {
    error_code ec;
    const fs::path target = fs::read_symlink(fs::path(_text()), ec);
    if (!ec) return target.native();
    const int e = ec.value();
    if (isSecurityError(e) || isIOKindErrors(e, true)) SEFO_THROW_READ(SYMLINK_NAME_TEXTS, ec);
    // Every other failure, a missing path or no link at all among them, is
    // reported as a standard error.
    throw SefoStdException(CLAZZ, __LINE__, _makeExceptionMessage(SYMLINK_NAME_TEXTS[2], ec));
}

bool SefoFile::isAbsolute() const {
    return hasRootDirectory(_text());
}

bool SefoFile::isRelative() const {
    return !isAbsolute();
}

// ---------------------------------------------------------------------------
// tests

namespace {

// Gives the same enumeration values that Boost returns, so _fileType can answer from a held record
// or from a fresh query and its callers compare against one set of constants.
int fileTypeOf(mode_t mode) {
    if (S_ISREG(mode)) return fs::regular_file;
    if (S_ISDIR(mode)) return fs::directory_file;
    if (S_ISLNK(mode)) return fs::symlink_file;
    if (S_ISBLK(mode)) return fs::block_file;
    if (S_ISCHR(mode)) return fs::character_file;
    if (S_ISFIFO(mode)) return fs::fifo_file;
    if (S_ISSOCK(mode)) return fs::socket_file;
    return fs::type_unknown;
}

}  // namespace

// Takes one snapshot for later questions. A failure is stored as well, as the errno for both the
// link view and the followed view, and does not throw.
void SefoFile::holdStatus() {
    struct stat link {};
    if (sefo::_std::tlstat(_text().c_str(), &link) == 0) {
        holdStatus(link);
        return;
    }
    // What lstat cannot reach stat cannot either.
    _held = HeldStatus{};
    _held.linkError = errno;
    _held.followError = _held.linkError;
    _holds = true;
}

// For a caller that already has the lstat result. A second stat is made only for a symbolic link;
// for anything else both views are the same file.
void SefoFile::holdStatus(const struct stat& link) {
    if (!S_ISLNK(link.st_mode)) {
        holdStatus(link, 0, link);
        return;
    }
    struct stat follow {};
    // follow is passed by reference, so the callee sees what tstat wrote whatever order the
    // arguments are evaluated in.
    holdStatus(link, sefo::_std::tstat(_text().c_str(), &follow) == 0 ? 0 : errno, follow);
}

// Stores both views. For a dangling link the link view is valid while the followed view holds the
// error, for example ENOENT, and a zeroed record; for a file that is no link the follow arguments
// are ignored.
void SefoFile::holdStatus(const struct stat& link, int followError, const struct stat& follow) {
    _held.linkError = 0;
    _held.link = link;
    _held.followError = 0;
    if (!S_ISLNK(link.st_mode)) {
        _held.follow = link;
    } else if (followError != 0) {
        _held.followError = followError;
        _held.follow = {};
    } else {
        _held.follow = follow;
    }
    _holds = true;
}

// Returns 0 or an errno value and does not throw. A held record is used first; only without one
// does this make a system call.
int SefoFile::statusOf(struct stat& st, bool follow) const {
    if (const struct stat* held = _held_(follow)) {
        st = *held;
        return 0;
    }
    const std::string& path = _text();
    const int rc = follow ? sefo::_std::tstat(path.c_str(), &st) : sefo::_std::tlstat(path.c_str(), &st);
    return rc == 0 ? 0 : errno;
}

int SefoFile::statusError(bool follow) const {
    if (_held_(follow) != nullptr) return 0;
    struct stat st {};
    return statusOf(st, follow);
}

// Boost sets ec for a missing path too, so the not-found codes are turned into file_not_found
// before anything is raised. With follow false, ENOLINK is accepted as absence as well. The caller
// passes its texts and its __LINE__ so that the exception describes the question actually asked.
int SefoFile::_fileType(bool follow, const char* const* texts, int line) const {
    if (const struct stat* held = _held_(follow)) return fileTypeOf(held->st_mode);
    error_code ec;
    const fs::path path(_text());
    const fs::file_status st = follow ? fs::status(path, ec) : fs::symlink_status(path, ec);
    if (ec) {
        if (follow ? isNotFound(ec.value()) : isNotSymlink(ec.value())) return fs::file_not_found;
        _raiseRead(texts, ec, line);
    }
    return st.type();
}

bool SefoFile::_exists() const {
    const int type = _fileType(true, EXISTS_TEXTS, __LINE__);
    return type != fs::file_not_found && type != fs::status_error;
}

// A dangling symbolic link does not exist by the first test, which follows it; nonRef makes the
// link itself count.
bool SefoFile::exists(bool nonRef) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "exists %s non-ref %d ...", _text().c_str(), nonRef ? 1 : 0);
    if (_exists()) return true;
    return nonRef && _isSymlink();
}

bool SefoFile::_isFile() const {
    return _fileType(true, IS_FILE_TEXTS, __LINE__) == fs::regular_file;
}

// With nonRef a symbolic link is never a regular file, even when it points to one; without it the
// target decides. isDirectory, isDevice and isSpecial use the flag in the same way.
bool SefoFile::isFile(bool nonRef) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_file %s non-ref %d ...", _text().c_str(), nonRef ? 1 : 0);
    if (nonRef && _isSymlink()) return false;
    return _isFile();
}

bool SefoFile::_isDirectory() const {
    return _fileType(true, IS_DIR_TEXTS, __LINE__) == fs::directory_file;
}

bool SefoFile::isDirectory(bool nonRef) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_dir %s non-ref %d ...", _text().c_str(), nonRef ? 1 : 0);
    if (nonRef && _isSymlink()) return false;
    return _isDirectory();
}

bool SefoFile::_isSymlink() const {
    return _fileType(false, IS_SYMLINK_TEXTS, __LINE__) == fs::symlink_file;
}

bool SefoFile::isSymlink() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_symlink %s ...", _text().c_str());
    return _isSymlink();
}

// Unlike _fileType, this treats absence as an error: EACCES becomes a SefoSecurityException and
// every other errno a SefoFileNotFoundException. isDevice and isSpecial therefore throw for a
// missing path, where isFile and isDirectory answer false.
void SefoFile::_statOrThrow(struct stat& st, bool follow, int line) const {
    if (const struct stat* held = _held_(follow)) {
        st = *held;
        return;
    }
    const std::string& path = _text();
    const int rc = follow ? sefo::_std::tstat(path.c_str(), &st) : sefo::_std::tlstat(path.c_str(), &st);
    if (rc == 0) return;
    if (errno == EACCES) throw SefoSecurityException(CLAZZ, line, STAT_FAILED);
    throw SefoFileNotFoundException(CLAZZ, line, STAT_FAILED);
}

bool SefoFile::_isDevice() const {
    struct stat st;
    _statOrThrow(st, true, __LINE__);
    return S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode);
}

bool SefoFile::isDevice(bool nonRef) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_dev %s non-ref %d ...", _text().c_str(), nonRef ? 1 : 0);
    if (nonRef && _isSymlink()) return false;
    return _isDevice();
}

bool SefoFile::_isSpecial() const {
    struct stat st;
    _statOrThrow(st, true, __LINE__);
    return S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
}

bool SefoFile::isSpecial(bool nonRef) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_spec %s non-ref %d ...", _text().c_str(), nonRef ? 1 : 0);
    if (nonRef && _isSymlink()) return false;
    return _isSpecial();
}

// Answers false for any path and does not look at the disk.
bool SefoFile::isHidden() const {
    return false;
}

bool SefoFile::isArchive() const {
    return false;
}

// Asks the disk directly and does not use the held status. A directory is empty when its iterator
// is at the end from the start, since Boost leaves out "." and ".."; a missing path is not empty
// but answers false.
bool SefoFile::isEmpty() const {
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "is_empty %s ...", path.c_str());
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        const error_code ec = errnoCode(errno);
        if (isNotFound(ec.value())) return false;
        SEFO_THROW_READ(IS_EMPTY_TEXTS, ec);
    }
    if (!S_ISDIR(st.st_mode)) return st.st_size == 0;
    error_code ec;
    const fs::directory_iterator first(fs::path(path), ec);
    // The directory can vanish between the stat and the opening, so the not-found codes are
    // checked a second time.
    if (ec) {
        if (isNotFound(ec.value())) return false;
        SEFO_THROW_READ(IS_EMPTY_TEXTS, ec);
    }
    return first == fs::directory_iterator();
}

uint64_t SefoFile::length() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "length %s ...", _text().c_str());
    const struct stat* held = _held_(true);
    // Only a regular file is answered from the held record. Others go on to file_size, which fails
    // for a directory, and the _isFile test below then turns that failure into 0.
    if (held != nullptr && S_ISREG(held->st_mode)) return static_cast<uint64_t>(held->st_size);
    const std::string& path = _text();
    error_code ec;
    const uintmax_t size = fs::file_size(fs::path(path), ec);
    if (!ec) return size;
    // Missing as its size was read, it has none, whatever stands there by
    // the time it is looked at again: a file renamed away and back meanwhile
    // failed as an unknown error, which ended a whole transfer.
    if (isNotFound(ec.value()) || !_isFile()) return 0;
    SEFO_THROW_READ(LENGTH_TEXTS, ec);
}

int64_t SefoFile::lastModified() const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "last_mod %s ...", _text().c_str());
    try {
        SefoFileAttributes attributes;
        readAttributes(attributes, false, 0);
        struct timespec mtime = {0, 0};
        attributes.getMTime(&mtime);
        // Milliseconds since the epoch: 12 s and 345678901 ns give 12000 + 345 = 12345. For a
        // symbolic link it is the time of the link itself, since the attributes are read without
        // following. A failed read gives 0, which cannot be told apart from a file dated at the
        // epoch.
        return static_cast<int64_t>(mtime.tv_sec) * 1000 + mtime.tv_nsec / 1000000;
    } catch (const SefoException&) {
        return 0;
    }
}

// Access is judged for the effective user and groups, the identity that an
// open() will be checked against, and for the file a symbolic link names.
// The real ids of a process running under a switched identity say nothing
// about what it may do, and a link's own permission bits mean nothing.
bool SefoFile::_canAccess(int mode, const char* /*name*/, bool /*effective*/) const {
    const std::string& path = _text();
    if (faccessat(AT_FDCWD, path.c_str(), mode, AT_EACCESS) == 0) return true;
    const int e = errno;
    // A missing file and a refused access are both plain answers. Other errors, such as ENOTDIR or
    // ELOOP, throw.
    if (e == ENOENT || e == EACCES) return false;
    throw SefoStdException(CLAZZ, __LINE__, e);
}

bool SefoFile::canExecute(bool effective) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_exec %s effective %d ...", _text().c_str(), effective ? 1 : 0);
    return _canAccess(X_OK, "canExecute", effective);
}

bool SefoFile::canRead(bool effective) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_read %s effective %d ...", _text().c_str(), effective ? 1 : 0);
    return _canAccess(R_OK, "canRead", effective);
}

bool SefoFile::canWrite(bool effective) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "can_write %s effective %d ...", _text().c_str(), effective ? 1 : 0);
    return _canAccess(W_OK, "canWrite", effective);
}

// ---------------------------------------------------------------------------
// attributes

void SefoFile::readAttributes(SefoFileAttributes& attributes, bool follow, uint32_t loadFlags) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "read_attrs %s ...", _text().c_str());
    // For a file that is no link, stat and lstat agree, so only a link read without follow needs
    // the lstat form. The same flag picks the held view, which keeps record and form in step.
    const bool asStat = follow || !_isSymlink();
    if (const struct stat* held = _held_(asStat)) {
        attributes.loadFromStat(*held, asStat, loadFlags);
    } else if (asStat) {
        attributes.loadAsStat(_text(), loadFlags);
    } else {
        attributes.loadAsLstat(_text(), loadFlags);
    }
}

SefoFileAttributes* SefoFile::createFileAttributes() const {
    // The unique_ptr frees the object if reading throws; on success release passes it to the
    // caller, who must delete it.
    std::unique_ptr<SefoFileAttributes> attributes;
    try {
        attributes.reset(new SefoFileAttributes());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    readAttributes(*attributes, false, 0);
    return attributes.release();
}

void SefoFile::writeAttributes(uint8_t kind, const uint8_t* packed, uint64_t length) const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_attrs %s ...", path.c_str());
    SefoFileAttributes attributes(kind, packed, length);
    // The packed record is checked before anything is written, so one that cannot be saved leaves
    // the file untouched. Conversion comes next because save works on the converted values.
    if (!attributes.canSave()) throw SefoException(CLAZZ, __LINE__);
    if (attributes.shouldConvert()) attributes.convert();
    // The path as given: a lexically normalised form can name another file
    // when a component is a symbolic link ("link/../x").
    attributes.save(path);
}

// Common path of the owner, mode and time writers. flags says which values count; the others are
// passed as 0 or null and are placeholders only.
void SefoFile::_saveOwnAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid,
                                  const struct timespec* atime, const struct timespec* mtime) const {
    _forgetStatus();
    bool link = false;
    try {
        link = _isSymlink();
    } catch (const SefoException&) {
        link = false;
    }
    std::unique_ptr<SefoFileAttributes> attributes(SefoFileAttributes::createByLoadAttributes(
        flags, mode, uid, gid, atime, mtime, nullptr, 0, 0, link, nullptr, 0, nullptr, 0));
    attributes->setModificationMode(SefoFileAttributes::MODIFICATION_RAISE);
    attributes->save(_text());
}

void SefoFile::writeUnixOwners(uint32_t uid, uint32_t gid) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_unix_owners %s ...", _text().c_str());
    _saveOwnAttributes(ATTR_UID | ATTR_GID, 0, uid, gid, nullptr, nullptr);
}

void SefoFile::writeUnixModes(uint16_t mode) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_unix_modes %s ...", _text().c_str());
    _saveOwnAttributes(ATTR_MODE, mode, 0, 0, nullptr, nullptr);
}

void SefoFile::writeTimestamps(const struct timespec* accessTime, const struct timespec* modificationTime) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "write_timestamps %s ...", _text().c_str());
    // Times are applied as a pair; with either missing there is nothing to apply.
    if (accessTime == nullptr || modificationTime == nullptr) return;
    _saveOwnAttributes(ATTR_ATIME | ATTR_MTIME, 0, 0, 0, accessTime, modificationTime);
}

// Sets only the modification time, to the current time in whole seconds. It runs in
// MODIFICATION_LOG mode, where the writers above use MODIFICATION_RAISE.
void SefoFile::touch() const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "touch %s ...", path.c_str());
    bool link = false;
    try {
        link = _isSymlink();
    } catch (const SefoException&) {
        link = false;
    }
    struct tm now;
    memset(&now, 0, sizeof(now));
    int rc = _tm_current(&now);
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
    time_t seconds = 0;
    rc = _mktime(&now, &seconds);
    if (rc != 0) throw SefoStdException(CLAZZ, __LINE__, rc);
    const struct timespec mtime = {seconds, 0};
    std::unique_ptr<SefoFileAttributes> attributes(SefoFileAttributes::createByLoadAttributes(
        ATTR_MTIME, 0, 0, 0, nullptr, &mtime, nullptr, 0, 0, link, nullptr, 0, nullptr, 0));
    attributes->setModificationMode(SefoFileAttributes::MODIFICATION_LOG);
    attributes->save(path);
}

// Compares st_dev of the two files. A link is normally judged by where the link itself lies; with
// directoryLink set, a link to a directory is judged by its target. Take a link in /home to a
// directory on another disk: with the flag it belongs to that disk, without it to the disk of
// /home.
bool SefoFile::residesInDeviceOf(const SefoFile& other, bool directoryLink) const {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "resides_in_device_of %s other %s ...", _text().c_str(), other.getPath().c_str());
    // exists(true) lets dangling links through and stops paths where nothing stands, for which
    // _statOrThrow would throw.
    if (!exists(true) || !other.exists(true)) return false;
    struct stat mine;
    struct stat theirs;
    const bool followMine = !isSymlink() || (directoryLink && isDirectory(false));
    _statOrThrow(mine, followMine, __LINE__);
    const bool followTheirs = !other.isSymlink() || (directoryLink && other.isDirectory(false));
    other._statOrThrow(theirs, followTheirs, __LINE__);
    return mine.st_dev == theirs.st_dev;
}

// ---------------------------------------------------------------------------
// creation and change

// Sorts a failure of a creating or changing operation: raises for the
// classes that have an exception, logs the rest at INFO and answers false.
bool SefoFile::_classifyChange(const error_code& ec, const char* const* texts, int line) const {
    const int e = ec.value();
    if (isSecurityError(e)) throw SefoSecurityException(CLAZZ, line, _makeExceptionMessage(texts[0], ec));
    if (isOperationNotPermittedError(e))
        throw SefoUnpermittedOperationException(CLAZZ, line, _makeExceptionMessage(texts[1], ec));
    if (isIOKindErrors(e, true)) throw SefoIOException(CLAZZ, line, _makeExceptionMessage(texts[2], ec));
    if (isStandardAPIError(e)) throw SefoStdException(CLAZZ, line, _makeExceptionMessage(texts[3], ec));
    // ENOENT, EEXIST, ENOTEMPTY and ENOSPC are among the codes that arrive here. The caller learns
    // only false; the reason is in the log.
    _SEFOLogInfo(CLAZZ, 0, line, "%s", _makeExceptionMessage(texts[4], ec).c_str());
    return false;
}

// The same for the direct POSIX calls, which classify the errno value.
bool SefoFile::_classifyErrno(int e, const char* const* texts, int line) const {
    // Only EPERM counts as a permission error in this form. EROFS belongs to no group tested here
    // and ends as the INFO line and false, as does EHOSTUNREACH.
    if (e == EPERM) throw SefoUnpermittedOperationException(CLAZZ, line, _makeExceptionMessage(texts[1], e));
    if (isSecurityError(e)) throw SefoSecurityException(CLAZZ, line, _makeExceptionMessage(texts[0], e));
    if (isIOKindErrors(e, false)) throw SefoIOException(CLAZZ, line, _makeExceptionMessage(texts[2], e));
    if (isStandardAPIError(e)) throw SefoStdException(CLAZZ, line, _makeExceptionMessage(texts[3], e));
    _SEFOLogInfo(CLAZZ, 0, line, "%s", _makeExceptionMessage(texts[4], e).c_str());
    return false;
}

// Returns true only when this call made the directory. On false, err tells a real failure from
// "something is already there": it keeps the errno for the listed codes and stays 0 for the rest.
// The mode 0777 is what is asked for before any mask is applied.
bool SefoFile::_umaskMkdir(const std::string& path, int& err) const {
    err = 0;
    if (Sefo_umask_mkdir(path.c_str(), 0777) == 0) return true;
    switch (errno) {
        case EPERM:
        case ENOENT:
        case EBADF:
        case ENOMEM:
        case EACCES:
        case EFAULT:
        case ENOTDIR:
        case ENOSPC:
        case EROFS:
        case EMLINK:
        case ELOOP:
        case ENAMETOOLONG:
            err = errno;
            break;
        default:
            // EEXIST and anything unlisted: not created, and no error; the
            // caller then asks whether a directory stands there.
            break;
    }
    return false;
}

// Creates the path and whatever parents it lacks, trying the deepest directory first and climbing
// only on failure. With only "/a" present, "/a/b/c" fails, the recursion makes "/a/b", and the
// second attempt makes "c". A path that exists already gives false with err 0, leaving the caller
// to ask whether it is a directory.
bool SefoFile::_umaskMkdirs(const fs::path& path, int& err) const {
    err = 0;
    const SefoFile here(path.native());
    if (here._exists()) return false;
    int attempt = 0;
    if (_umaskMkdir(path.native(), attempt)) return true;
    const fs::path parent = path.parent_path();
    // A single relative name has no parent to climb to, so the error of the first attempt is
    // final.
    if (parent.empty()) {
        err = attempt;
        return false;
    }
    int climbed = 0;
    const bool parentCreated = _umaskMkdirs(parent, climbed);
    // The parent may exist without having been made here, either from before or because another
    // process was quicker. The retry then yields the real error: with an existing parent that is
    // not writable, err becomes EACCES and not the 0 from the climb.
    if (parentCreated || SefoFile(parent.native())._exists()) {
        const bool created = _umaskMkdir(path.native(), attempt);
        err = attempt;
        return created;
    }
    // No parent could be made, so the error from higher up is reported; the one for this level
    // would only say that its parent is absent.
    err = climbed;
    return false;
}

bool SefoFile::mkdir() const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkdir %s ...", path.c_str());
    bool created = false;
    error_code ec;
    if (Sefo_umask_has_extra_dumask()) {
        int err = 0;
        created = _umaskMkdir(path, err);
        if (err != 0) ec = errnoCode(err);
    } else {
        created = fs::create_directory(fs::path(path), ec);
    }
    if (ec) return _classifyChange(ec, MKDIR_TEXTS, __LINE__);
    if (created) return true;
    // Neither created nor failed means that something already stood there. A directory, or a link
    // to one, counts as success, so true does not prove that this call made it.
    return exists(false) && isDirectory(false);
}

bool SefoFile::mkdirs() const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkdirs %s ...", path.c_str());
    bool created = false;
    error_code ec;
    if (Sefo_umask_has_extra_dumask()) {
        int err = 0;
        created = _umaskMkdirs(fs::path(path), err);
        if (err != 0) ec = errnoCode(err);
    } else {
        created = fs::create_directories(fs::path(path), ec);
    }
    if (ec) return _classifyChange(ec, MKDIRS_TEXTS, __LINE__);
    if (created) return true;
    return exists(false) && isDirectory(false);
}

// This object's path is the new name and existing is the file that gains it. EEXIST, for a name
// already taken, is logged and answered with false.
bool SefoFile::mklink(const std::string& existing) const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mklink %s ...", path.c_str());
    const int rc = ::link(existing.c_str(), path.c_str());
    if (rc == 0) return true;
    return _classifyErrno(errno, MKLINK_TEXTS, __LINE__);
}

// The target text is stored as given and need not exist; a relative one is resolved from the
// directory of the link, not from the working directory.
bool SefoFile::mksymlink(const std::string& target) const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksymlink %s target %s ...", path.c_str(), target.c_str());
    const int rc = ::symlink(target.c_str(), path.c_str());
    if (rc == 0) return true;
    return _classifyErrno(errno, MKSYMLINK_TEXTS, __LINE__);
}

bool SefoFile::mkdevice(uint16_t mode, int32_t deviceNumber) const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkdev %s major_minor %llu ...", path.c_str(),
                  static_cast<unsigned long long>(static_cast<long long>(deviceNumber)));
    // The mask leaves out bit 0x4000, the one bit in which block (0x6000) and character (0x2000)
    // devices differ. Mode 0x61B0 gives 0x2000 and passes, while a regular file's 0x81A4 gives
    // 0x8000 and is refused.
    if ((mode & 0xB000) != 0x2000)
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, std::string("The given mode is not for device files."));
    // The number travels packed as major << 24 | minor.
    const dev_t device = SefoFileAttributes::unpackDeviceNumbers(static_cast<uint32_t>(deviceNumber));
    const int rc = ::mknod(path.c_str(), static_cast<mode_t>(mode), device);
    if (rc == 0) return true;
    return _classifyErrno(errno, MKDEVICE_TEXTS, __LINE__);
}

bool SefoFile::mkspecial(uint16_t mode) const {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkspec %s mode %lu ...", path.c_str(), static_cast<unsigned long>(mode));
    // The top four bits are the file type: 0xC000 is a socket and 0x1000 a FIFO. Mode 0x11A4
    // therefore makes a FIFO with permissions 0644; a type other than these two is refused before
    // anything is created.
    const unsigned type = mode & 0xF000;
    if (type == 0xC000) return _mksock(mode);
    if (type == 0x1000) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mkfifo %s mode %lu ...", path.c_str(), static_cast<unsigned long>(mode));
        const int rc = ::mkfifo(path.c_str(), static_cast<mode_t>(mode & 07777));
        if (rc == 0) return true;
        return _classifyErrno(errno, MKFIFO_TEXTS, __LINE__);
    }
    throw SefoIllegalArgumentException(CLAZZ, __LINE__, std::string("The given mode is not for special files."));
}

// Makes a socket file by binding a local socket to the path. A stale socket
// left at the path is replaced; any other kind of file there is kept and the
// bind then fails, so a regular file is never lost to this call.
bool SefoFile::_mksock(uint16_t mode) const {
    const std::string& path = _text();
    // Checked before the copy into sun_path, which has a fixed size. Failures in this method give
    // false and a debug line, not an exception.
    if (path.size() > MAX_SOCKET_PATH) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksock skipped [pathname_too_long].");
        return false;
    }
    struct sockaddr_un address;
    // The zeroed structure supplies the terminating NUL, since memcpy copies only the characters
    // of the path.
    memset(&address, 0, sizeof(address));
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path, path.data(), path.size());

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksock skipped [create_failed].");
        return false;
    }
    bool done = false;
    struct stat st;
    // The chain stops at the first step that fails. Only an existing socket is unlinked, and
    // ENOENT from unlink is accepted because the file is then gone anyway. bind refuses a path
    // that is still taken, and chmod follows because the mode bind gives is subject to the umask.
    if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode) && ::unlink(path.c_str()) != 0 && errno != ENOENT) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksock skipped [unlink_failed].");
    } else if (::bind(fd, reinterpret_cast<const struct sockaddr*>(&address), sizeof(address)) != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksock skipped [binding_failed].");
    } else if (::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) != 0) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "mksock skipped [change_mode_failed].");
    } else {
        done = true;
    }
    ::close(fd);
    return done;
}

// An existing target file is replaced, as rename does on POSIX. This object keeps its old path
// afterwards, so it then names a file that has moved away.
bool SefoFile::renameTo(const SefoFile& target) {
    _forgetStatus();
    const std::string& path = _text();
    const std::string targetPath = target.getPath();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "rename_to %s to %s ...", path.c_str(), targetPath.c_str());
    error_code ec;
    fs::rename(fs::path(path), fs::path(targetPath), ec);
    if (ec) return _classifyChange(ec, RENAME_TEXTS, __LINE__);
    return true;
}

// Also true when nothing stood at the path, because Boost's remove reports that without an error.
// A directory that still has entries gives ENOTEMPTY, which is logged and answered with false.
bool SefoFile::_delete() {
    _forgetStatus();
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "delete %s ...", path.c_str());
    error_code ec;
    fs::remove(fs::path(path), ec);
    if (ec) return _classifyChange(ec, DELETE_TEXTS, __LINE__);
    return true;
}

// ---------------------------------------------------------------------------
// directory iteration

void SefoFile::resetDirectoryIterator() {
    resetDirectoryIterator(nullptr);
}

// Starts or restarts a listing. The filter is kept as a bare pointer and used on later fetches, so
// it must outlive the listing; null accepts every entry.
void SefoFile::resetDirectoryIterator(SefoFilenameFilter* filter) {
    const std::string& path = _text();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "reset_dir_it %s filter %p ...", path.c_str(), static_cast<void*>(filter));
    if (!isDirectory(false)) {
        // A path that is no directory still counts as started, so hasNext and createNext answer
        // false and null and do not throw the illegal-state exception.
        _iterationStarted = true;
        return;
    }
    _next.reset();
    error_code ec;
    _iterator = fs::directory_iterator(fs::path(path), ec);
    if (ec) {
        // Puts the iterator in the end state before throwing, so that no half-opened listing is
        // left behind.
        _iterator = fs::directory_iterator();
        std::string text = "A security error occurred in resetting directory iterator";
        if (filter != nullptr) text += " with a filter";
        text += ".";
        const std::string message = _makeExceptionMessage(text, ec);
        if (isSecurityError(ec.value())) throw SefoSecurityException(CLAZZ, __LINE__, message);
        throw SefoStdException(CLAZZ, __LINE__, message);
    }
    _filter = filter;
    _iterationStarted = true;
}

// Fills _next with the first entry the filter accepts and leaves it null when the directory is
// used up. An entry that is already waiting is kept, so nothing is skipped.
void SefoFile::_fetchNext() {
    const std::string directory = _text();
    while (!_next && _iterator != _end) {
        const std::string name = _iterator->path().filename().native();
        std::string entry = directory;
        if (entry.empty() || entry.back() != '/') entry += '/';
        entry += name;
        // Advancing comes after the name has been copied, as it replaces the entry being read, and
        // before the filter runs, so that continue cannot meet the same entry again.
        ++_iterator;  // a failure while reading the directory propagates as filesystem_error
        if (_filter != nullptr && !_filter->accept(*this, name)) continue;
        _next.reset(newFile(__LINE__, entry));
    }
}

// Can be called repeatedly without losing an entry: the one it fetches waits in _next until
// createNext takes it.
bool SefoFile::hasNext() {
    if (!_iterationStarted) throw SefoIllegalStateException(CLAZZ, __LINE__);
    if (!isDirectory(false)) return false;
    if (_next) return true;
    _fetchNext();
    return static_cast<bool>(_next);
}

// Works without a preceding hasNext. release hands the entry to the caller, who must delete it,
// and empties _next so that the next call fetches anew; null marks the end.
SefoFile* SefoFile::createNext() {
    if (!_iterationStarted) throw SefoIllegalStateException(CLAZZ, __LINE__);
    if (!isDirectory(false)) return nullptr;
    if (!_next) _fetchNext();
    return _next.release();
}

// Ends a listing early by stepping the iterator to its end, so that _fetchNext finds nothing more
// to read. It needs a listing that was started.
void SefoFile::abortDirectoryIterator() {
    if (!_iterationStarted) throw SefoIllegalStateException(CLAZZ, __LINE__);
    while (_iterator != _end) ++_iterator;
}

// ---------------------------------------------------------------------------
// messages

std::string SefoFile::_makeExceptionMessage(const std::string& text, const error_code& ec) const {
    const std::string& path = _text();
    std::string message = text;
    message += " (";
    if (!path.empty()) {
        message += path;
        message += ", ";
    }
    message += "error=";
    message += std::to_string(ec.value());
    message += ", ";
    message += ec.message();
    message += ").";
    return message;
}

// The form for a bare errno value: it ends after the number and adds no system text.
std::string SefoFile::_makeExceptionMessage(const std::string& text, int err) const {
    const std::string& path = _text();
    std::string message = text;
    message += " (";
    if (!path.empty()) {
        message += path;
        message += ", ";
    }
    message += "error=";
    message += std::to_string(err);
    message += ").";
    return message;
}

}  // namespace io
}  // namespace sefo

#undef SEFO_THROW_READ
