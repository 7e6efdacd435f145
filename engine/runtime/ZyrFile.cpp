#include "engine/runtime/ZyrFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>

#include "engine/runtime/ZyrFilenameFilter.h"
#include "sefo/io/SefoFile.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::_rt {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoStdException;
using sefo::io::SefoFile;

namespace {

const char* const CLAZZ = "_zyr::_rt::ZyrFile";

template <class... A>
ZyrFile* allocate(int line, A&&... args) {
    try {
        return new ZyrFile(std::forward<A>(args)...);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, line, e);
    }
}

}  // namespace

ZyrFile* ZyrFile::createInstance(const boost::filesystem::path& path) {
    return allocate(47, path);
}
ZyrFile* ZyrFile::createInstance(const std::string& path) {
    return allocate(57, path);
}
ZyrFile* ZyrFile::createInstance(const std::string& parent, const std::string& name) {
    return allocate(68, parent, name);
}
ZyrFile* ZyrFile::createInstance(const ZyrFile* other) {
    return allocate(78, other);
}

ZyrFile::ZyrFile() = default;
ZyrFile::ZyrFile(const boost::filesystem::path& path) : _file(SefoFile::createInstance(path)) {}
ZyrFile::ZyrFile(const std::string& path) : _file(SefoFile::createInstance(path)) {}
ZyrFile::ZyrFile(const char* path) : _file(SefoFile::createInstance(path)) {}
ZyrFile::ZyrFile(const std::string& parent, const std::string& name) : _file(SefoFile::createInstance(parent, name)) {}
ZyrFile::ZyrFile(SefoFile* file) : _file(file) {}

ZyrFile::ZyrFile(const ZyrFile* other) {
    if (other == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, 160, "The given input file is null.");
    }
    if (other->_file == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, 165, "The given input file is illegal state.");
    }
    _file = other->_file->createClone();
}

ZyrFile::ZyrFile(ZyrFile&& other) {
    if (other._file == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, 165, "The given input file is illegal state.");
    }
    _file = other._file;
    _prefetched = other._prefetched;
    _filter = other._filter;
    other._file = nullptr;
    other._prefetched = nullptr;
    other._filter = nullptr;
}

ZyrFile::~ZyrFile() {
    _destruct();
}

void ZyrFile::_destruct() {
    delete _prefetched;
    delete _file;
    _prefetched = nullptr;
    _file = nullptr;
    _filter = nullptr;
}

void ZyrFile::_checkFile() const {
    if (_file == nullptr) {
        throw SefoIllegalStateException(CLAZZ, 615);
    }
}

SefoFile& ZyrFile::_getFile() const {
    if (_file == nullptr) {
        throw SefoIllegalStateException(CLAZZ, 531, "No file is loaded yet.");
    }
    return *_file;
}

void ZyrFile::_takeFile(SefoFile* file) {
    delete _file;
    _file = file;
}

void ZyrFile::_loadFile(const std::string& path) {
    _takeFile(SefoFile::createInstance(path));
}
void ZyrFile::_loadFile(const boost::filesystem::path& path) {
    _takeFile(SefoFile::createInstance(path));
}

void ZyrFile::_copyInDeep(const ZyrFile& other) {
    if (other._file != nullptr) {
        _takeFile(other._file->createClone());
    }
    _prefetched = nullptr;
    _filter = nullptr;
}

void ZyrFile::_copyInDeepForParent(const ZyrFile&, SefoFile* file) {
    _takeFile(file);
    _prefetched = nullptr;
    _filter = nullptr;
}

void ZyrFile::_copyInDeepForNext(const ZyrFile&, SefoFile* file) {
    _takeFile(file);
    _prefetched = nullptr;
    _filter = nullptr;
}

void ZyrFile::_initIterator() {
    _prefetched = nullptr;
    _filter = nullptr;
}

ZyrFile* ZyrFile::createClone() const {
    std::unique_ptr<SefoFile> inner(_file != nullptr ? _file->createClone() : nullptr);
    ZyrFile* clone = allocate(189, inner.get());
    inner.release();
    return clone;
}

ZyrFile* ZyrFile::_createParent(SefoFile* file) const {
    try {
        return new ZyrFile(file);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, 540, e);
    }
}

ZyrFile* ZyrFile::_createNext(SefoFile* file) {
    try {
        return new ZyrFile(file);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, 550, e);
    }
}

ZyrFile* ZyrFile::createParent() const {
    _checkFile();
    std::unique_ptr<SefoFile> parent(_file->createParent());
    if (!parent) {
        return nullptr;
    }
    ZyrFile* result = _createParent(parent.get());
    if (result == nullptr) {
        return nullptr;
    }
    parent.release();
    return result;
}

bool ZyrFile::equals(const ZyrFile& other) const {
    if (other._file == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, 211);
    }
    _checkFile();
    return _file->equals(*other._file);
}

const std::string& ZyrFile::getPath() const {
    _checkFile();
    return _file->getPath();
}

#define ZYR_FORWARD(type, name, decl, args) \
    type ZyrFile::name decl const {         \
        _checkFile();                       \
        return _file->name args;            \
    }

ZYR_FORWARD(std::string, getNormalizedPath, (), ())
ZYR_FORWARD(std::string, getAbsolutePath, (), ())
ZYR_FORWARD(std::string, getNormalizedAbsolutePath, (), ())
ZYR_FORWARD(std::string, getCanonicalPath, (), ())
ZYR_FORWARD(std::string, getName, (), ())
ZYR_FORWARD(std::string, getSymlinkTargetName, (), ())
ZYR_FORWARD(bool, isAbsolute, (), ())
ZYR_FORWARD(bool, isRelative, (), ())
ZYR_FORWARD(bool, isDevice, (bool nonRef), (nonRef))
ZYR_FORWARD(bool, isSpecial, (bool nonRef), (nonRef))
ZYR_FORWARD(bool, isHidden, (), ())
ZYR_FORWARD(bool, isArchive, (), ())
ZYR_FORWARD(bool, isEmpty, (), ())
ZYR_FORWARD(int64_t, lastModified, (), ())
ZYR_FORWARD(bool, canExecute, (bool effective), (effective))
ZYR_FORWARD(bool, canRead, (bool effective), (effective))
ZYR_FORWARD(bool, canWrite, (bool effective), (effective))
#undef ZYR_FORWARD

namespace {
// A path with a name, or a whole, longer than the system looks up names no
// file it can reach, as a missing one names none: there is no such file,
// folder or link, and its length is 0, where the foundation's status tests
// throw (they count only a missing name or a file on the way as not found).
// Every operation then tells such a path by the failure of its own call on
// it, or as a file not found, never as a failure of the whole operation.
// The path is looked at again only when the test threw.
template <typename Test>
auto unlessNameTooLong(const SefoFile& file, Test test) -> decltype(test()) {
    try {
        return test();
    } catch (const sefo::_rt::SefoException&) {
        struct stat st {};
        if (file.statusOf(st, false) == ENAMETOOLONG) return {};
        throw;
    }
}
}  // namespace

#define ZYR_NONE_IF_NAME_TOO_LONG(type, name, decl, args)                   \
    type ZyrFile::name decl const {                                         \
        _checkFile();                                                       \
        return unlessNameTooLong(*_file, [&] { return _file->name args; }); \
    }
ZYR_NONE_IF_NAME_TOO_LONG(uint64_t, length, (), ())
ZYR_NONE_IF_NAME_TOO_LONG(bool, exists, (bool nonRef), (nonRef))
ZYR_NONE_IF_NAME_TOO_LONG(bool, isFile, (bool nonRef), (nonRef))
ZYR_NONE_IF_NAME_TOO_LONG(bool, isDirectory, (bool nonRef), (nonRef))
ZYR_NONE_IF_NAME_TOO_LONG(bool, isSymlink, (), ())
#undef ZYR_NONE_IF_NAME_TOO_LONG

#define ZYR_FORWARD_MUTABLE(name, decl, args) \
    bool ZyrFile::name decl {                 \
        _checkFile();                         \
        return _file->name args;              \
    }

ZYR_FORWARD_MUTABLE(mkdir, (), ())
ZYR_FORWARD_MUTABLE(mkdirs, (), ())
ZYR_FORWARD_MUTABLE(mklink, (const std::string& existing), (existing))
ZYR_FORWARD_MUTABLE(mksymlink, (const std::string& target), (target))
ZYR_FORWARD_MUTABLE(mkdevice, (unsigned short mode, int deviceNumber), (mode, deviceNumber))
ZYR_FORWARD_MUTABLE(mkspecial, (unsigned short mode), (mode))
ZYR_FORWARD_MUTABLE(_delete, (), ())
#undef ZYR_FORWARD_MUTABLE

bool ZyrFile::renameTo(const ZyrFile& destination) {
    _checkFile();
    if (destination._file == nullptr) {
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The destination holds no file.");
    }
    return _file->renameTo(*destination._file);
}

void ZyrFile::holdStatus() {
    _checkFile();
    _file->holdStatus();
}

void ZyrFile::holdStatus(const struct stat& link) {
    _checkFile();
    _file->holdStatus(link);
}

void ZyrFile::holdStatus(const struct stat& link, int followError, const struct stat& follow) {
    _checkFile();
    _file->holdStatus(link, followError, follow);
}

bool ZyrFile::holdsStatus() const {
    return _file != nullptr && _file->holdsStatus();
}

void ZyrFile::releaseStatus() {
    _checkFile();
    _file->releaseStatus();
}

int ZyrFile::statusOf(struct stat& st, bool follow) const {
    _checkFile();
    return _file->statusOf(st, follow);
}

int ZyrFile::statusError(bool follow) const {
    _checkFile();
    return _file->statusError(follow);
}

bool ZyrFile::isDeadSymlink() const {
    _checkFile();
    return _file->exists(true) && _file->isSymlink() && !_file->exists(false);
}

void ZyrFile::resetDirectoryIterator() {
    resetDirectoryIterator(nullptr);
}

void ZyrFile::resetDirectoryIterator(ZyrFilenameFilter* filter) {
    _checkFile();
    _file->resetDirectoryIterator();
    _filter = filter;
    delete _prefetched;
    _prefetched = nullptr;
}

void ZyrFile::abortDirectoryIterator() {
    _checkFile();
    _file->abortDirectoryIterator();
    _filter = nullptr;
    delete _prefetched;
    _prefetched = nullptr;
}

bool ZyrFile::hasNext() {
    if (_prefetched == nullptr) {
        _fetch();
    }
    return _prefetched != nullptr;
}

ZyrFile* ZyrFile::createNext() {
    if (_prefetched == nullptr) {
        _fetch();
    }
    ZyrFile* next = _prefetched;
    _prefetched = nullptr;
    return next;
}

void ZyrFile::_fetch() {
    _checkFile();
    for (;;) {
        std::unique_ptr<SefoFile> entry(_file->createNext());
        if (!entry) {
            return;
        }
        std::unique_ptr<ZyrFile> wrapped(_createNext(entry.get()));
        if (!wrapped) {
            throw SefoStdException(CLAZZ, 570, std::bad_alloc());
        }
        entry.release();
        // The name is asked of the wrapped entry so that a derived class's
        // naming applies; the filter sees the directory, not the entry.
        if (_filter == nullptr || _filter->accept(*this, wrapped->getName())) {
            _prefetched = wrapped.release();
            return;
        }
    }
}

void ZyrFile::readAttributes(sefo::io::SefoFileAttributes& attributes, bool follow) const {
    _getFile().readAttributes(attributes, follow, 0);
}

void ZyrFile::writeAttributes(unsigned char kind, const unsigned char* packed, unsigned long length) const {
    _getFile().writeAttributes(kind, packed, length);
}

void ZyrFile::writeUnixOwners(unsigned int uid, unsigned int gid) const {
    _getFile().writeUnixOwners(uid, gid);
}
void ZyrFile::writeUnixModes(unsigned short mode) const {
    _getFile().writeUnixModes(mode);
}

void ZyrFile::writeTimestamps(const struct timespec* accessTime, const struct timespec* modificationTime) const {
    _getFile().writeTimestamps(accessTime, modificationTime);
}

void ZyrFile::touch() const {
    _getFile().touch();
}

bool ZyrFile::residesInDeviceOf(const ZyrFile& other, bool flag) const {
    return _getFile().residesInDeviceOf(other._getFile(), flag);
}

}  // namespace _zyr::_rt
