#pragma once
// The foundation's file object: one path string and the operations that
// derive other forms of it, ask the file system what it names, create and
// change file-system objects there and iterate over a directory's entries.
// Nothing is cached unless asked: every test asks the file system again,
// and no operation ever changes the stored path. A file told to hold its
// status (holdStatus) takes it once and answers its type, size, times,
// link-ness and attributes from it; copies and clones share what it holds,
// a change made through the object lets it go, and a status the file
// system refused is asked again, so that every failure reads as before.
#include <sys/stat.h>
#include <sys/types.h>

#include <boost/filesystem.hpp>
#include <boost/system/error_code.hpp>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace sefo {
namespace io {

class SefoFileAttributes;
class SefoFilenameFilter;

class SefoFile {
public:
    // Factories; the caller owns the result.
    static SefoFile* createInstance(const boost::filesystem::path& path);
    static SefoFile* createInstance(const std::string& path);
    static SefoFile* createInstance(const char* path);
    // Joins parent and child with one "/" unless the child is empty or the
    // parent already ends in "/"; the child's first character is not looked at.
    static SefoFile* createInstance(const std::string& parent, const std::string& child);

    SefoFile();
    explicit SefoFile(const boost::filesystem::path& path);
    explicit SefoFile(const std::string& path);
    explicit SefoFile(const char* path);
    SefoFile(const std::string& parent, const std::string& child);
    // Copies take the path and any held status; the iteration starts afresh.
    SefoFile(const SefoFile& other);
    SefoFile& operator=(const SefoFile& other);
    virtual ~SefoFile();

    // ---- static path operations (no file-system access) ----
    static std::string normalizeTrailingDirectorySeparator(const std::string& path, bool keepDot);
    static bool endsWithSeparator(const std::string& path);
    // Whether an absolute path names the folder itself or lies below it, by
    // their texts alone ("/" holds every path).
    static bool liesBeneath(const std::string& path, const std::string& folder);
    static std::string removeRootPath(const std::string& path, std::string& root);
    static bool compareNames(const std::string& a, const std::string& b);
    static bool nameStartsWith(const std::string& name, const std::string& prefix);
    // The lexically normal form of a path (collapsed separators, "." and ".."
    // resolved on the text alone, a trailing separator kept as "/.").
    static std::string lexicallyNormal(const std::string& path);
    // Whether the path is its own lexically normal form: no root name, no
    // empty, "." or ".." element, no separator at its end and no NUL byte.
    static bool isLexicallyNormal(const std::string& path);

    // ---- path forms ----
    virtual SefoFile* createClone() const;
    virtual SefoFile* createParent() const;
    virtual bool equals(const SefoFile& other) const;
    // The stored path itself: it lives as long as the object and is never
    // changed but by assigning another file to it.
    virtual const std::string& getPath() const;
    virtual std::string getNormalizedPath() const;
    virtual std::string getAbsolutePath() const;
    virtual std::string getNormalizedAbsolutePath() const;
    virtual std::string getCanonicalPath() const;
    virtual std::string getName() const;
    virtual std::string getSymlinkTargetName() const;

    // ---- tests ----
    virtual uint64_t length() const;
    virtual bool exists(bool nonRef = false) const;
    virtual bool isAbsolute() const;
    virtual bool isRelative() const;
    virtual bool isFile(bool nonRef = false) const;
    virtual bool isDirectory(bool nonRef = false) const;
    virtual bool isSymlink() const;
    virtual bool isDevice(bool nonRef = false) const;
    virtual bool isSpecial(bool nonRef = false) const;
    virtual bool isHidden() const;
    virtual bool isArchive() const;
    virtual bool isEmpty() const;
    virtual int64_t lastModified() const;
    // Access tests answer for the process's effective user and groups and for
    // the file a symbolic link points to.
    virtual bool canExecute(bool effective = false) const;
    virtual bool canRead(bool effective = false) const;
    virtual bool canWrite(bool effective = false) const;

    // ---- creation and change ----
    virtual bool mkdir() const;
    virtual bool mkdirs() const;
    virtual bool mklink(const std::string& existing) const;
    virtual bool mksymlink(const std::string& target) const;
    // The device number is the packed form (major << 24 | minor).
    virtual bool mkdevice(uint16_t mode, int32_t deviceNumber) const;
    virtual bool mkspecial(uint16_t mode) const;
    virtual bool renameTo(const SefoFile& target);
    virtual bool _delete();

    // ---- directory iteration ----
    virtual void resetDirectoryIterator();
    virtual void resetDirectoryIterator(SefoFilenameFilter* filter);
    virtual void abortDirectoryIterator();
    virtual bool hasNext();
    virtual SefoFile* createNext();

    // ---- attributes ----
    void readAttributes(SefoFileAttributes& attributes, bool follow, uint32_t loadFlags) const;
    SefoFileAttributes* createFileAttributes() const;
    void writeAttributes(uint8_t kind, const uint8_t* packed, uint64_t length) const;
    void writeUnixOwners(uint32_t uid, uint32_t gid) const;
    void writeUnixModes(uint16_t mode) const;
    void writeTimestamps(const struct timespec* accessTime, const struct timespec* modificationTime) const;
    void touch() const;
    bool residesInDeviceOf(const SefoFile& other, bool directoryLink) const;

    // ---- held status ----
    // Takes the file's status now (one lstat, and one stat more for a
    // symbolic link) and answers from it from then on.
    void holdStatus();
    // Holds link, an lstat of the path just taken (a stat more for a link).
    void holdStatus(const struct stat& link);
    // Holds link as above and, for a link, follow, the stat of it just
    // taken (by the caller, relative to a directory it holds open), or the
    // errno of that stat in followError when it failed.
    void holdStatus(const struct stat& link, int followError, const struct stat& follow);
    bool holdsStatus() const { return _holds; }
    // Asks the file system again from now on (copies keep what they hold).
    void releaseStatus() { _holds = false; }
    // The status following a link or not into st: 0, or the errno of the
    // failed call.
    int statusOf(struct stat& st, bool follow) const;
    // What statusOf returns, without the status: a held one is not copied.
    int statusError(bool follow) const;

private:
    struct HeldStatus {
        int linkError = 0;  // of the lstat, 0 when it succeeded
        struct stat link {};
        int followError = 0;  // of the stat
        struct stat follow {};
    };
    // The held status in the form asked, when it is held and was taken.
    // Inline: every question a walk asks of an entry it took asks this first.
    const struct stat* _held_(bool follow) const {
        if (!_holds) return nullptr;
        if (follow) return _held.followError == 0 ? &_held.follow : nullptr;
        return _held.linkError == 0 ? &_held.link : nullptr;
    }
    void _forgetStatus() const { _holds = false; }

    // The stored path, up to its first NUL: a path is cut there when it is
    // stored, as every system call would read it.
    const std::string& _text() const { return _path; }
    void _cutAtNul();

    bool _isSymlink() const;
    bool _isFile() const;
    bool _isDirectory() const;
    bool _isDevice() const;
    bool _isSpecial() const;
    bool _exists() const;
    bool _canAccess(int mode, const char* name, bool effective) const;
    void _statOrThrow(struct stat& st, bool follow, int line) const;

    bool _mksock(uint16_t mode) const;
    // The file's type (a boost::filesystem::file_type), following a symbolic
    // link or not; file_not_found when it is absent.
    int _fileType(bool follow, const char* const* texts, int line) const;
    [[noreturn]] void _raiseRead(const char* const* texts, const boost::system::error_code& ec, int line) const;
    bool _classifyChange(const boost::system::error_code& ec, const char* const* texts, int line) const;
    bool _classifyErrno(int err, const char* const* texts, int line) const;
    // mkdir through the umask-aware call; answers true when created and
    // leaves the error (0 for none) in err.
    bool _umaskMkdir(const std::string& path, int& err) const;
    bool _umaskMkdirs(const boost::filesystem::path& path, int& err) const;
    void _saveOwnAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid, const struct timespec* atime,
                            const struct timespec* mtime) const;

    void _fetchNext();
    void _destruct();
    void _copyInDepp(const SefoFile& other);

    std::string _makeExceptionMessage(const std::string& text, const boost::system::error_code& ec) const;
    std::string _makeExceptionMessage(const std::string& text, int err) const;

    std::string _path;
    bool _iterationStarted = false;
    boost::filesystem::directory_iterator _iterator;
    boost::filesystem::directory_iterator _end;
    SefoFilenameFilter* _filter = nullptr;
    std::unique_ptr<SefoFile> _next;
    // Kept in the object, and copied with it: a file's status is taken for
    // nearly every entry a transfer walks, and a record of its own on the
    // heap cost more than the copy.
    HeldStatus _held;
    mutable bool _holds = false;
};

}  // namespace io
}  // namespace sefo
