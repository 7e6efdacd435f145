#pragma once

#include <sys/stat.h>
#include <time.h>

#include <cstdint>
#include <string>

#include <boost/filesystem/path.hpp>

namespace sefo::io {
class SefoFile;
class SefoFileAttributes;
}  // namespace sefo::io

namespace _zyr::_rt {

class ZyrFilenameFilter;

// The engine's object for one local path. It owns at most one foundation
// file (the inner file) and forwards to it; without one it is not
// substantial and refuses every operation that needs it. Directory entries
// come back as engine file objects through the two creation hooks, filtered
// by an optional ZyrFilenameFilter, one entry held ahead at most.
class ZyrFile {
public:
    // Each returns a new object owned by the caller.
    static ZyrFile* createInstance(const boost::filesystem::path& path);
    static ZyrFile* createInstance(const std::string& path);
    static ZyrFile* createInstance(const std::string& parent, const std::string& name);
    static ZyrFile* createInstance(const ZyrFile* other);

    ZyrFile();
    explicit ZyrFile(const boost::filesystem::path& path);
    explicit ZyrFile(const std::string& path);
    explicit ZyrFile(const char* path);
    ZyrFile(const std::string& parent, const std::string& name);
    // Takes ownership; null gives an object that is not substantial.
    explicit ZyrFile(sefo::io::SefoFile* file);
    // A clone of the other's inner file; the other must be substantial.
    explicit ZyrFile(const ZyrFile* other);
    // Takes the other's inner file, which the other no longer holds; the
    // other must be substantial, as for a clone.
    ZyrFile(ZyrFile&& other);
    virtual ~ZyrFile();

    ZyrFile(const ZyrFile&) = delete;
    ZyrFile& operator=(const ZyrFile&) = delete;

    virtual ZyrFile* createClone() const;
    // Null when the path is its own root.
    virtual ZyrFile* createParent() const;
    virtual bool equals(const ZyrFile& other) const;
    // The inner file's path itself, valid while the object holds that file.
    virtual const std::string& getPath() const;
    virtual std::string getNormalizedPath() const;
    virtual std::string getAbsolutePath() const;
    virtual std::string getNormalizedAbsolutePath() const;
    virtual std::string getCanonicalPath() const;
    virtual std::string getName() const;
    virtual std::string getSymlinkTargetName() const;
    virtual uint64_t length() const;
    // A path with a name, or a whole, too long to look up is not there, is
    // no file, directory or link, and its length is 0, as a missing one's
    // is; other failed looks throw.
    virtual bool exists(bool nonRef = false) const;
    virtual bool isAbsolute() const;
    virtual bool isRelative() const;
    virtual bool isFile(bool nonRef = false) const;
    virtual bool isDirectory(bool nonRef = false) const;
    virtual bool isSymlink() const;
    // The link is there and its target is not.
    virtual bool isDeadSymlink() const;
    virtual bool isDevice(bool nonRef = false) const;
    virtual bool isSpecial(bool nonRef = false) const;
    virtual bool isHidden() const;
    virtual bool isArchive() const;
    virtual bool isEmpty() const;
    virtual int64_t lastModified() const;
    virtual bool canExecute(bool effective = false) const;
    virtual bool canRead(bool effective = false) const;
    virtual bool canWrite(bool effective = false) const;
    virtual bool mkdir();
    virtual bool mkdirs();
    virtual bool mklink(const std::string& existing);
    virtual bool mksymlink(const std::string& target);
    virtual bool mkdevice(unsigned short mode, int deviceNumber);
    virtual bool mkspecial(unsigned short mode);
    // The destination must be substantial; it is not changed.
    virtual bool renameTo(const ZyrFile& destination);
    virtual bool _delete();
    virtual void resetDirectoryIterator();
    // The filter is not owned; the caller keeps it alive for the iteration.
    virtual void resetDirectoryIterator(ZyrFilenameFilter* filter);
    virtual void abortDirectoryIterator();
    virtual bool hasNext();
    // The next accepted entry, owned by the caller; null at the end.
    virtual ZyrFile* createNext();
    // Whether the entries are the object's own invention (a measuring
    // transfer's tree), which only its iterator gives, never the disk.
    virtual bool listsInventedEntries() const { return false; }

    bool isSubstantial() const { return _file != nullptr; }
    // Takes the file's status once; its tests answer from it from then on,
    // and clones share it (see SefoFile::holdStatus).
    void holdStatus();
    void holdStatus(const struct stat& link);
    void holdStatus(const struct stat& link, int followError, const struct stat& follow);
    void releaseStatus();
    bool holdsStatus() const;
    // The status following a link or not: 0, or the errno of the failure.
    int statusOf(struct stat& st, bool follow) const;
    // statusOf's answer without the status.
    int statusError(bool follow) const;

    // Loads mode, owner and group ids and times only.
    void readAttributes(sefo::io::SefoFileAttributes& attributes, bool follow) const;
    void writeAttributes(unsigned char kind, const unsigned char* packed, unsigned long length) const;
    void writeUnixOwners(unsigned int uid, unsigned int gid) const;
    void writeUnixModes(unsigned short mode) const;
    void writeTimestamps(const struct timespec* accessTime, const struct timespec* modificationTime) const;
    void touch() const;
    bool residesInDeviceOf(const ZyrFile& other, bool flag) const;

protected:
    // Hooks that make the engine objects of a parent and of a directory
    // entry; each takes ownership of the foundation file.
    virtual ZyrFile* _createParent(sefo::io::SefoFile* file) const;
    virtual ZyrFile* _createNext(sefo::io::SefoFile* file);

    sefo::io::SefoFile& _getFile() const;
    void _checkFile() const;
    void _loadFile(const std::string& path);
    void _loadFile(const boost::filesystem::path& path);
    void _copyInDeep(const ZyrFile& other);
    void _copyInDeepForParent(const ZyrFile& other, sefo::io::SefoFile* file);
    void _copyInDeepForNext(const ZyrFile& other, sefo::io::SefoFile* file);
    void _initIterator();
    void _destruct();

private:
    void _fetch();
    void _takeFile(sefo::io::SefoFile* file);

    sefo::io::SefoFile* _file = nullptr;
    ZyrFile* _prefetched = nullptr;
    ZyrFilenameFilter* _filter = nullptr;
};

}  // namespace _zyr::_rt
