// A file's attributes loaded from its status, by path or as given, with
// the names of its owner and group looked up.
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoStdException;

namespace {

// Fills a record from a file's status, which is either taken by path, following a link or not, or
// handed in by the caller. These ways meet in _loadFromStat, which replaces the former contents,
// sets the flags for what it loaded and packs the record at the end. Size, device numbers and the
// owner and group names are added only when the load flags ask for them. A name that cannot be
// found is left out without failing the load.
const char* const CLAZZ = "sefo::io::SefoFileAttributes";

// Looks the name of an owner or group id up; null when the id has no name or
// the name does not fit the attribute form.
template <class Id>
std::unique_ptr<char[]> lookUpName(Id id, int (*lookUp)(Id, char*, size_t*), uint16_t& nameLength) {
    size_t length = 0;
    // The first call, without a buffer, asks for the size needed; the lookup answers 1 when it has
    // one to give.
    if (lookUp(id, nullptr, &length) != 1 || length == 0) return nullptr;
    std::unique_ptr<char[]> buffer;
    try {
        buffer.reset(new char[length]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    size_t capacity = length;
    // The length must come out below the buffer size, so at least one zero byte of the cleared
    // buffer follows the name: with a size of 5, a length of 4 passes and 5 is refused. The upper
    // bound keeps the cast to 16 bits from cutting the length.
    if (lookUp(id, buffer.get(), &capacity) != 0 || capacity == 0 || capacity >= length || capacity > 0xFFFF)
        return nullptr;
    nameLength = static_cast<uint16_t>(capacity);
    return buffer;
}

}  // namespace

void SefoFileAttributes::loadAsStat(const std::string& path, uint32_t loadFlags) {
    _loadStat(path, loadFlags);
}

SefoFileAttributes* SefoFileAttributes::createByLoadStat(const std::string& path, uint32_t loadFlags) {
    std::unique_ptr<SefoFileAttributes> record;
    try {
        record.reset(new SefoFileAttributes());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    // The load may throw, so the record stays owned by the pointer until it succeeds. Only then
    // does release pass ownership to the caller, who must delete it.
    record->_loadStat(path, loadFlags);
    return record.release();
}

void SefoFileAttributes::loadAsLstat(const std::string& path, uint32_t loadFlags) {
    _loadLstat(path, loadFlags);
}

// Ownership passes to the caller as in createByLoadStat; the record is of the link kind, so saving
// it changes a link itself.
SefoFileAttributes* SefoFileAttributes::createByLoadLstat(const std::string& path, uint32_t loadFlags) {
    std::unique_ptr<SefoFileAttributes> record;
    try {
        record.reset(new SefoFileAttributes());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    record->_loadLstat(path, loadFlags);
    return record.release();
}

// The caller's follow value only picks the kind, which later decides how a save treats the path.
// It should match the way the status was taken.
void SefoFileAttributes::loadFromStat(const struct stat& st, bool follow, uint32_t loadFlags) {
    _loadFromStat(st, follow ? TYPE_STAT : TYPE_LSTAT, loadFlags);
}

void SefoFileAttributes::_loadStat(const std::string& path, uint32_t loadFlags) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "load_stat %s ...", path.c_str());
    struct stat st {};
    if (sefo::_std::tstat(path.c_str(), &st) != 0) {
        if (errno == EACCES)
            throw SefoSecurityException(CLAZZ, __LINE__, "Taking information of a file by stat was failed.");
        throw SefoFileNotFoundException(CLAZZ, __LINE__, "Taking information of a file by stat was failed.");
    }
    _loadFromStat(st, TYPE_STAT, loadFlags);
}

void SefoFileAttributes::_loadLstat(const std::string& path, uint32_t loadFlags) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        throw SefoFileNotFoundException(CLAZZ, __LINE__, "Taking information of a file by lstat was failed.");
    _loadFromStat(st, TYPE_LSTAT, loadFlags);
}

void SefoFileAttributes::_loadFromStat(const struct stat& st, uint8_t kind, uint32_t loadFlags) {
    uint32_t device = 0;
    // Checked before anything is cleared, so device numbers that do not fit leave the record as it
    // was.
    if ((loadFlags & ATTR_DEVICE) && !packDeviceNumbers(st.st_rdev, device))
        throw SefoIOException(CLAZZ, __LINE__, "The device numbers do not fit the packed attribute form.");

    _clearLoaded();
    _kind = kind;
    _mode = static_cast<uint16_t>(st.st_mode);
    _uid = st.st_uid;
    _gid = st.st_gid;
    // Only whole seconds are kept, and a save writes these times with zero nanoseconds.
    _mtime = st.st_mtime;
    _atime = st.st_atime;
    _ctime = st.st_ctime;
    // Assigned rather than added, so no old flag survives. It must come before the name lookups,
    // which test the id flags and add their own.
    _flags = ATTR_MODE | ATTR_UID | ATTR_GID | ATTR_MTIME | ATTR_ATIME | ATTR_CTIME;
    if (loadFlags & ATTR_SIZE) {
        _size = static_cast<uint64_t>(st.st_size);
        _flags |= ATTR_SIZE;
    }
    if (loadFlags & ATTR_OWNER_NAME) _loadXStatUsername();
    if (loadFlags & ATTR_GROUP_NAME) _loadXStatGroupname();
    if (loadFlags & ATTR_DEVICE) {
        _device = device;
        _flags |= ATTR_DEVICE;
    }
    // Packing comes last, when the fields and flags are complete.
    _pack();
}

void SefoFileAttributes::_loadXStatUsername() {
    // Id 0 is kept as a number only, so a save applies it without a name lookup.
    if (!(_flags & ATTR_UID) || _uid == 0) return;
    std::unique_ptr<char[]> name = lookUpName<uid_t>(_uid, Sefo_uprof_get_username, _ownerNameLength);
    if (!name) return;
    // The copy owns the characters and _ownerName only points into them, so the two must be
    // replaced together.
    _ownerNameCopy = std::move(name);
    _ownerName = _ownerNameCopy.get();
    _flags |= ATTR_OWNER_NAME;
}

void SefoFileAttributes::_loadXStatGroupname() {
    if (!(_flags & ATTR_GID) || _gid == 0) return;
    // The length field is written only when a name is found, and the flag below is set only then
    // too.
    std::unique_ptr<char[]> name = lookUpName<gid_t>(_gid, Sefo_uprof_get_groupname, _groupNameLength);
    if (!name) return;
    _groupNameCopy = std::move(name);
    _groupName = _groupNameCopy.get();
    _flags |= ATTR_GROUP_NAME;
}

// Makes a record that carries nothing but a mode. With notFollow it gets the link kind, whose save
// never changes a mode.
void SefoFileAttributes::loadMode(uint16_t mode, bool notFollow) {
    _clearLoaded();
    _kind = notFollow ? TYPE_LSTAT : TYPE_STAT;
    _flags = ATTR_MODE;
    _mode = mode;
    _pack();
}

}  // namespace sefo::io
