#include "sefo/io/SefoFileAttributes.h"

#include <endian.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/_std/portable.h"
#include "sefo/_std/uprof/uprof.h"
#include "sefo/io/SefoFileNotFoundException.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoDateTime.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"

namespace sefo::io {

using sefo::_rt::SefoException;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoSecurityException;
using sefo::_rt::SefoStdException;
using sefo::_rt::SefoUnpermittedOperationException;

namespace {

const char* const CLAZZ = "sefo::io::SefoFileAttributes";

void putBE16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}

// One store each: a form is packed for nearly every entry a transfer walks,
// and a loop of byte stores cost more than the rest of the packing.
void putBE32(uint8_t* p, uint32_t v) {
    v = htobe32(v);
    std::memcpy(p, &v, sizeof v);
}

void putBE64(uint8_t* p, uint64_t v) {
    v = htobe64(v);
    std::memcpy(p, &v, sizeof v);
}

uint16_t getBE16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

uint32_t getBE32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return be32toh(v);
}

uint64_t getBE64(const uint8_t* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return be64toh(v);
}

// Length field of the packed form for the given optional parts; it always
// counts the eight bytes of the size field.
size_t packedLengthField(uint32_t flags, size_t ownerLength, size_t groupLength) {
    size_t length = 64;
    if (flags & SefoFileAttributes::ATTR_OWNER_NAME) length += 2 + ownerLength;
    if (flags & SefoFileAttributes::ATTR_GROUP_NAME) length += 2 + groupLength;
    if (flags & SefoFileAttributes::ATTR_DEVICE) length += 8;
    return length;
}

const char* const NAMES_TOO_LONG = "The owner and group names are too long for the packed attribute form.";

}  // namespace

SefoFileAttributes::SefoFileAttributes() = default;

SefoFileAttributes::SefoFileAttributes(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    _load(kind, bytes, length);
}

// The members give back what they hold: clearing every field first, as a
// reset does, was work for nothing at the end of each of a walk's records.
SefoFileAttributes::~SefoFileAttributes() = default;

// ---------------------------------------------------------------- loading

void SefoFileAttributes::load(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    _reset();
    _load(kind, bytes, length);
}

SefoFileAttributes* SefoFileAttributes::createInstance(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    std::unique_ptr<SefoFileAttributes> record;
    try {
        record.reset(new SefoFileAttributes());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    record->_load(kind, bytes, length);
    return record.release();
}

void SefoFileAttributes::_load(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    _kind = kind;
    _received = true;
    _dropForm();
    if (bytes != nullptr) {
        // At least one byte so that a zero-length copy is still "a form".
        uint8_t* form = _formRoom(length > 0 ? length : 1);
        if (length > 0) std::memcpy(form, bytes, length);
        _packedLength = length;
    }
    _unpack();
}

void SefoFileAttributes::_unpack() {
    const uint8_t* p = _packed;
    if (p == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__, "File attribute buffer is null.");
    if (_packedLength <= 55) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute.");
    if (p[0] != 1) throw SefoIOException(CLAZZ, __LINE__, "Unexpected revision of attribute.");
    if (p[1] != TYPE_STAT && p[1] != TYPE_LSTAT && p[1] != TYPE_PACKED)
        throw SefoIOException(CLAZZ, __LINE__, "Unexpected type of attribute.");
    _kind = p[1];
    if (getBE16(p + 2) <= 55) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute.");

    _flags = getBE32(p + 4);
    _mode = static_cast<uint16_t>(getBE32(p + 8));
    _uid = getBE32(p + 12);
    _gid = getBE32(p + 16);
    _mtime = static_cast<int64_t>(getBE64(p + 20));
    _atime = static_cast<int64_t>(getBE64(p + 28));
    _ctime = static_cast<int64_t>(getBE64(p + 36));
    _extraTime = getBE64(p + 44);
    _winAttributes = getBE32(p + 52);

    size_t remaining = _packedLength - PACKED_FIXED_LENGTH;
    size_t cursor = PACKED_FIXED_LENGTH;
    if (_flags & ATTR_SIZE) {
        if (remaining < 8) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        _size = getBE64(p + cursor);
        cursor += 8;
        remaining -= 8;
        if (remaining == 0) return;
    }
    if (_flags & ATTR_OWNER_NAME) {
        if (remaining < 2) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        const uint16_t n = getBE16(p + cursor);
        if (remaining < size_t(2) + n)
            throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        _ownerNameLength = n;
        _ownerName = reinterpret_cast<const char*>(p + cursor + 2);
        cursor += 2 + size_t(n);
        remaining -= 2 + size_t(n);
        if (remaining == 0) return;
    }
    if (_flags & ATTR_GROUP_NAME) {
        if (remaining < 2) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        const uint16_t m = getBE16(p + cursor);
        if (remaining < size_t(2) + m)
            throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        _groupNameLength = m;
        _groupName = reinterpret_cast<const char*>(p + cursor + 2);
        cursor += 2 + size_t(m);
        remaining -= 2 + size_t(m);
        if (remaining == 0) return;
    }
    if (_flags & ATTR_DEVICE) {
        if (remaining < 8) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for dev field.");
        _device = getBE32(p + cursor + 4);
    }
}

void SefoFileAttributes::loadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid,
                                        const struct timespec* atime, const struct timespec* mtime,
                                        const struct timespec* ctime, uint64_t extraTime, uint32_t winAttributes,
                                        bool notFollow, const char* ownerName, uint16_t ownerLength,
                                        const char* groupName, uint16_t groupLength) {
    _loadAttributes(flags, mode, uid, gid, atime, mtime, ctime, extraTime, winAttributes, notFollow, ownerName,
                    ownerLength, groupName, groupLength);
}

SefoFileAttributes* SefoFileAttributes::createByLoadAttributes(
    uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid, const struct timespec* atime,
    const struct timespec* mtime, const struct timespec* ctime, uint64_t extraTime, uint32_t winAttributes,
    bool notFollow, const char* ownerName, uint16_t ownerLength, const char* groupName, uint16_t groupLength) {
    std::unique_ptr<SefoFileAttributes> record;
    try {
        record.reset(new SefoFileAttributes());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    record->_loadAttributes(flags, mode, uid, gid, atime, mtime, ctime, extraTime, winAttributes, notFollow, ownerName,
                            ownerLength, groupName, groupLength);
    return record.release();
}

void SefoFileAttributes::_loadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid,
                                         const struct timespec* atime, const struct timespec* mtime,
                                         const struct timespec* ctime, uint64_t extraTime, uint32_t winAttributes,
                                         bool notFollow, const char* ownerName, uint16_t ownerLength,
                                         const char* groupName, uint16_t groupLength) {
    if ((flags & ATTR_ATIME) && atime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_MTIME) && mtime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_CTIME) && ctime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_OWNER_NAME) && (ownerName == nullptr || ownerLength == 0))
        throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_GROUP_NAME) && (groupName == nullptr || groupLength == 0))
        throw SefoNullPointerException(CLAZZ, __LINE__);
    // The 16-bit length field must hold the whole form; refuse before changing anything.
    if (packedLengthField(flags, ownerLength, groupLength) > PACKED_MAX_LENGTH)
        throw SefoIllegalArgumentException(CLAZZ, __LINE__, NAMES_TOO_LONG);

    _clearLoaded();
    _kind = notFollow ? TYPE_LSTAT : TYPE_STAT;
    _flags = flags;
    _mode = mode;
    _uid = uid;
    _gid = gid;
    if (atime != nullptr) _atime = atime->tv_sec;
    if (mtime != nullptr) _mtime = mtime->tv_sec;
    if (ctime != nullptr) _ctime = ctime->tv_sec;
    _extraTime = extraTime;
    _winAttributes = winAttributes;
    if (ownerName != nullptr && ownerLength != 0) _setOwnerName(ownerName, ownerLength);
    if (groupName != nullptr && groupLength != 0) _setGroupName(groupName, groupLength);
    _pack();
}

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
    record->_loadStat(path, loadFlags);
    return record.release();
}

void SefoFileAttributes::loadAsLstat(const std::string& path, uint32_t loadFlags) {
    _loadLstat(path, loadFlags);
}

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
    if ((loadFlags & ATTR_DEVICE) && !packDeviceNumbers(st.st_rdev, device))
        throw SefoIOException(CLAZZ, __LINE__, "The device numbers do not fit the packed attribute form.");

    _clearLoaded();
    _kind = kind;
    _mode = static_cast<uint16_t>(st.st_mode);
    _uid = st.st_uid;
    _gid = st.st_gid;
    _mtime = st.st_mtime;
    _atime = st.st_atime;
    _ctime = st.st_ctime;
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
    _pack();
}

namespace {

// Looks the name of an owner or group id up; null when the id has no name or
// the name does not fit the attribute form.
template <class Id>
std::unique_ptr<char[]> lookUpName(Id id, int (*lookUp)(Id, char*, size_t*), uint16_t& nameLength) {
    size_t length = 0;
    if (lookUp(id, nullptr, &length) != 1 || length == 0) return nullptr;
    std::unique_ptr<char[]> buffer;
    try {
        buffer.reset(new char[length]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    size_t capacity = length;
    if (lookUp(id, buffer.get(), &capacity) != 0 || capacity == 0 || capacity >= length || capacity > 0xFFFF)
        return nullptr;
    nameLength = static_cast<uint16_t>(capacity);
    return buffer;
}

}  // namespace

void SefoFileAttributes::_loadXStatUsername() {
    if (!(_flags & ATTR_UID) || _uid == 0) return;
    std::unique_ptr<char[]> name = lookUpName<uid_t>(_uid, Sefo_uprof_get_username, _ownerNameLength);
    if (!name) return;
    _ownerNameCopy = std::move(name);
    _ownerName = _ownerNameCopy.get();
    _flags |= ATTR_OWNER_NAME;
}

void SefoFileAttributes::_loadXStatGroupname() {
    if (!(_flags & ATTR_GID) || _gid == 0) return;
    std::unique_ptr<char[]> name = lookUpName<gid_t>(_gid, Sefo_uprof_get_groupname, _groupNameLength);
    if (!name) return;
    _groupNameCopy = std::move(name);
    _groupName = _groupNameCopy.get();
    _flags |= ATTR_GROUP_NAME;
}

void SefoFileAttributes::loadMode(uint16_t mode, bool notFollow) {
    _clearLoaded();
    _kind = notFollow ? TYPE_LSTAT : TYPE_STAT;
    _flags = ATTR_MODE;
    _mode = mode;
    _pack();
}

void SefoFileAttributes::_pack() {
    size_t length = 64;
    if (_flags & ATTR_OWNER_NAME) {
        if (_ownerName == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__);
        length = 66 + size_t(_ownerNameLength);
    }
    if (_flags & ATTR_GROUP_NAME) {
        if (_groupName == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__);
        length += size_t(_groupNameLength) + 2;
    }
    if (_flags & ATTR_DEVICE) length += 8;
    // The length field is 16 bits: a longer form could not be read back.
    if (length > PACKED_MAX_LENGTH) throw SefoIllegalArgumentException(CLAZZ, __LINE__, NAMES_TOO_LONG);

    _dropForm();
    uint8_t* p = _formRoom(length);
    p[0] = 1;
    p[1] = _kind;
    putBE16(p + 2, static_cast<uint16_t>(length));
    putBE32(p + 4, _flags);
    putBE32(p + 8, _mode);
    putBE32(p + 12, _uid);
    putBE32(p + 16, _gid);
    putBE64(p + 20, static_cast<uint64_t>(_mtime));
    putBE64(p + 28, static_cast<uint64_t>(_atime));
    putBE64(p + 36, static_cast<uint64_t>(_ctime));
    putBE64(p + 44, _extraTime);
    putBE32(p + 52, _winAttributes);
    size_t cursor = PACKED_FIXED_LENGTH;
    size_t packedLength = length - 8;
    if (_flags & ATTR_SIZE) {
        putBE64(p + 56, _size);
        cursor = 64;
        packedLength = length;
    }
    if (_flags & ATTR_OWNER_NAME) {
        putBE16(p + cursor, _ownerNameLength);
        std::memcpy(p + cursor + 2, _ownerName, _ownerNameLength);
        cursor += 2 + size_t(_ownerNameLength);
    }
    if (_flags & ATTR_GROUP_NAME) {
        putBE16(p + cursor, _groupNameLength);
        std::memcpy(p + cursor + 2, _groupName, _groupNameLength);
        cursor += 2 + size_t(_groupNameLength);
    }
    if (_flags & ATTR_DEVICE) putBE32(p + cursor + 4, _device);
    _packedLength = packedLength;
}

uint8_t* SefoFileAttributes::_formRoom(size_t length) {
    if (length <= INLINE_FORM_LENGTH) {
        std::memset(_inlineForm, 0, length);
        _packed = _inlineForm;
        return _packed;
    }
    try {
        _heapForm.reset(new uint8_t[length]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    _packed = _heapForm.get();
    return _packed;
}

// ---------------------------------------------------------------- state

void SefoFileAttributes::_setOwnerName(const char* name, uint16_t length) {
    std::unique_ptr<char[]> copy;
    try {
        copy.reset(new char[size_t(length) + 1]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    if (length > 0) std::memcpy(copy.get(), name, length);
    _ownerNameCopy = std::move(copy);
    _ownerName = _ownerNameCopy.get();
    _ownerNameLength = length;
}

void SefoFileAttributes::_setGroupName(const char* name, uint16_t length) {
    std::unique_ptr<char[]> copy;
    try {
        copy.reset(new char[size_t(length) + 1]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    if (length > 0) std::memcpy(copy.get(), name, length);
    _groupNameCopy = std::move(copy);
    _groupName = _groupNameCopy.get();
    _groupNameLength = length;
}

void SefoFileAttributes::_clearOwnerName() {
    _ownerNameCopy.reset();
    _ownerName = nullptr;
    _ownerNameLength = 0;
    _clearFlags(ATTR_OWNER_NAME);
}

void SefoFileAttributes::_clearGroupName() {
    _groupNameCopy.reset();
    _groupName = nullptr;
    _groupNameLength = 0;
    _clearFlags(ATTR_GROUP_NAME);
}

// What every loader discards; the modification mode and the execute
// adjustment base mode stay.
void SefoFileAttributes::_clearLoaded() {
    _dropForm();
    _ownerNameCopy.reset();
    _groupNameCopy.reset();
    _ownerName = nullptr;
    _groupName = nullptr;
    _ownerNameLength = 0;
    _groupNameLength = 0;
    _size = 0;
    _device = 0;
    _mtime = _atime = _ctime = 0;
    _extraTime = 0;
    _winAttributes = 0;
    _flags = 0;
    _mode = 0;
    _uid = _gid = 0;
    _received = false;
}

void SefoFileAttributes::_reset() {
    _destruct();
}

void SefoFileAttributes::_destruct() {
    _clearLoaded();
    _kind = TYPE_EMPTY;
    _baseModeSpecified = false;
    _baseMode = 0;
    _modificationMode = MODIFICATION_LOG;
    _preserveSetIdBits = false;
}

// ---------------------------------------------------------------- accessors

void SefoFileAttributes::_checkPacked() const {
    if (_packed == nullptr)
        throw SefoIllegalStateException(CLAZZ, __LINE__, "A buffer where the information should be saved is null.");
}

uint16_t SefoFileAttributes::getMode() const {
    _checkPacked();
    return _mode;
}

uint32_t SefoFileAttributes::getUID() const {
    _checkPacked();
    return _uid;
}

uint32_t SefoFileAttributes::getGID() const {
    _checkPacked();
    return _gid;
}

int64_t SefoFileAttributes::getATime(struct timespec* out) const {
    if (out == nullptr) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The input of a timespec is null.");
    _checkPacked();
    out->tv_sec = static_cast<time_t>(_atime);
    out->tv_nsec = 0;
    return _atime;
}

int64_t SefoFileAttributes::getMTime(struct timespec* out) const {
    if (out == nullptr) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The input of a timespec is null.");
    _checkPacked();
    out->tv_sec = static_cast<time_t>(_mtime);
    out->tv_nsec = 0;
    return _mtime;
}

int64_t SefoFileAttributes::getCTime(struct timespec* out) const {
    if (out == nullptr) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The input of a timespec is null.");
    _checkPacked();
    out->tv_sec = static_cast<time_t>(_ctime);
    out->tv_nsec = 0;
    return _ctime;
}

bool SefoFileAttributes::isReadOnly() const {
    if (_flags & ATTR_WIN_ATTRIBUTES) return (_winAttributes & 1) != 0;
    if (_flags & ATTR_MODE) return (_mode & 0600) == 0400;
    return false;
}

bool SefoFileAttributes::packDeviceNumbers(dev_t device, uint32_t& packed) {
    const unsigned long long ma = major(device);
    const unsigned long long mi = minor(device);
    if (ma > 0xFF || mi > 0xFFFFFF) return false;
    packed = static_cast<uint32_t>((ma << 24) | mi);
    return true;
}

dev_t SefoFileAttributes::unpackDeviceNumbers(uint32_t packed) {
    return makedev(packed >> 24, packed & 0xFFFFFF);
}

// ---------------------------------------------------------------- changes

void SefoFileAttributes::replaceByUID(uint32_t uid) {
    if (!(_flags & ATTR_UID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _clearOwnerName();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_uid replaced=%d, by=%d.", static_cast<int>(_uid),
                  static_cast<int>(uid));
    _uid = uid;
}

void SefoFileAttributes::replaceByGID(uint32_t gid) {
    if (!(_flags & ATTR_GID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _clearGroupName();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_gid replaced=%d, by=%d.", static_cast<int>(_gid),
                  static_cast<int>(gid));
    _gid = gid;
}

void SefoFileAttributes::replaceByOwnerName(const char* name, uint16_t length) {
    if (!(_flags & ATTR_UID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    if (name == nullptr && length > 0) throw SefoNullPointerException(CLAZZ, __LINE__);
    const std::string by(name != nullptr ? name : "", length);
    if (_ownerName != nullptr) {
        const std::string old(_ownerName, _ownerNameLength);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_owner_name replaced=%s, by=%s.", old.c_str(), by.c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_owner_name replaced=null, by=%s.", by.c_str());
    }
    _setOwnerName(by.data(), length);
    _flags |= ATTR_OWNER_NAME;
}

void SefoFileAttributes::replaceByGroupName(const char* name, uint16_t length) {
    if (!(_flags & ATTR_GID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    if (name == nullptr && length > 0) throw SefoNullPointerException(CLAZZ, __LINE__);
    const std::string by(name != nullptr ? name : "", length);
    if (_groupName != nullptr) {
        const std::string old(_groupName, _groupNameLength);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_group_name replaced=%s, by=%s.", old.c_str(), by.c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "replace_by_group_name replaced=(null), by=%s.", by.c_str());
    }
    _setGroupName(by.data(), length);
    _flags |= ATTR_GROUP_NAME;
}

void SefoFileAttributes::replaceMode(uint16_t mode) {
    if (!(_flags & ATTR_MODE)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _mode = mode;
    _flags = ATTR_MODE;
}

void SefoFileAttributes::setExecniseBaseMode(uint16_t baseMode) {
    if (!(_flags & ATTR_MODE_EXECNISE)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _baseMode = baseMode;
    _baseModeSpecified = true;
}

void SefoFileAttributes::setWinAttributes(uint32_t word) {
    _winAttributes = word;
    _flags |= ATTR_WIN_ATTRIBUTES;
}

// ---------------------------------------------------------------- description

std::string SefoFileAttributes::toModeString(uint16_t mode, bool withSpecialBits) {
    std::string text;
    text.reserve(12);
    if (withSpecialBits) {
        text += (mode & 04000) ? 's' : '-';
        text += (mode & 02000) ? 'S' : '-';
        text += (mode & 01000) ? 't' : '-';
    }
    static const char letters[] = "rwxrwxrwx";
    for (int i = 0; i < 9; ++i) text += (mode & (0400 >> i)) ? letters[i] : '-';
    return text;
}

std::string SefoFileAttributes::getDescription() const {
    return _getDescription();
}

std::string SefoFileAttributes::_getDescription() const {
    std::string text = "type(" + std::to_string(_kind) + ")";
    auto timeItem = [&text](const char* label, int64_t seconds) {
        try {
            const std::string dt = sefo::_rt::SefoDateTime::toDateTimeString(static_cast<time_t>(seconds), ' ', true);
            text += ", ";
            text += label;
            text += "(" + dt + ")";
        } catch (const SefoException& e) {
            if (SEFOLogGetLevel() <= 2)
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "%s", e.what());
            else
                _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.getMessage().c_str());
        }
    };
    if (_flags & ATTR_MODE) text += ", mode(" + toModeString(_mode, true) + ")";
    if (_flags & ATTR_MODE_EXECNISE)
        text += ", mode_execnise(specified_base[" + std::string(_baseModeSpecified ? "1" : "0") + " " +
                toModeString(_baseMode, true) + "] " + toModeString(_mode, true) + ")";
    if (_flags & ATTR_UID) text += ", owner(" + std::to_string(_uid) + ")";
    if (_flags & ATTR_OWNER_NAME)
        text += ", owner_name(" + std::string(_ownerName != nullptr ? _ownerName : "", _ownerNameLength) + ")";
    if (_flags & ATTR_GID) text += ", group(" + std::to_string(_gid) + ")";
    if (_flags & ATTR_GROUP_NAME)
        text += ", group_name(" + std::string(_groupName != nullptr ? _groupName : "", _groupNameLength) + ")";
    if (_flags & ATTR_MTIME) timeItem("mtime", _mtime);
    if (_flags & ATTR_CTIME) timeItem("ux_ctime", _ctime);
    if (_flags & ATTR_ATIME) timeItem("atime", _atime);
    if (_flags & ATTR_SIZE) text += ", fsize(" + std::to_string(_size) + ")";
    return text;
}

// ---------------------------------------------------------------- applying

void SefoFileAttributes::save(const std::string& path) {
    bool modeChanged = false;
    save(path, modeChanged);
}

void SefoFileAttributes::save(const std::string& path, bool& modeChanged) {
    _save(Target{path, -1}, modeChanged);
}

void SefoFileAttributes::save(int descriptor, const std::string& path, bool& modeChanged, const struct stat* known) {
    if (descriptor < 0) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The descriptor is not open.");
    _save(Target{path, descriptor, known}, modeChanged);
}

void SefoFileAttributes::saveAt(int directory, const std::string& name, const std::string& path, bool& modeChanged,
                                const struct stat* known) {
    if (directory < 0) throw SefoIllegalArgumentException(CLAZZ, __LINE__, "The directory is not open.");
    _save(Target{path, -1, known, directory, name.c_str()}, modeChanged);
}

void SefoFileAttributes::_save(const Target& target, bool& modeChanged) {
    const std::string& path = target.path;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save %s (fd=%d) ...", path.c_str(), target.descriptor);
    if (path.empty())
        throw SefoIllegalStateException(CLAZZ, __LINE__,
                                        "The path length is empty where to read attributes of a file.");
    switch (_kind) {
        case TYPE_STAT:
        case TYPE_PACKED:
            _saveAsStatPosix(target, modeChanged);
            break;
        case TYPE_LSTAT:
            _saveAsLstat(target);
            break;
        case TYPE_WINDOWS:
            _saveAsWin(path);
            break;
        default:
            throw SefoIllegalStateException(CLAZZ, __LINE__, "A type of file attributes is unknown.");
    }
}

void SefoFileAttributes::_saveAsWin(const std::string&) {
    throw SefoException(CLAZZ, __LINE__);
}

// The stat-based way. The owner is applied before the mode because changing
// the owner clears the set-user-id and set-group-id bits on Linux; the times
// come last so that nothing after them touches the file. A record received
// as a packed form never follows a symbolic link at the path: a link that
// replaced the file must not redirect the changes to its target. The status
// is taken first, once, when a step keeps something from it or where it
// lets an owner or a mode the file already has go unwritten (as rsync does,
// by path as well): each change is a write of the inode, and a look costs
// less than a change (by path, the change itself is several calls).
void SefoFileAttributes::_saveAsStatPosix(const Target& target, bool& modeChanged) {
    StatPosixSave save;
    _saveAsStatPosixLook(target, save);
    bool ownerKept = false;
    const bool ownerWritten = _saveAsStatPosixOwner(target, save, ownerKept);
    _saveAsStatPosixMode(target, save, ownerWritten, ownerKept, modeChanged);
    _saveAsStatPosixTimes(target, save);
    _handleErrorOnSave(target.path, 0, "", save.firstErrno, save.firstCall, true, false);
}

void SefoFileAttributes::_saveAsStatPosixLook(const Target& target, StatPosixSave& save) const {
    if (target.known != nullptr && !_saveAsStatPosixNeedsStatus()) {
        // Only the owner, the group and the mode are compared with it. By
        // name, whatever another process puts at the name meanwhile is met
        // by the changes as after a look: none of them follows a link.
        save.st = *target.known;
    } else if (_saveAsStatPosixNeedsStatus() ||
               (_flags & (ATTR_UID | ATTR_GID | ATTR_MODE | ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE |
                          ATTR_MODE_EXECNISE)) != 0) {
        const int rc = target.descriptor >= 0
                           ? ::fstat(target.descriptor, &save.st)
                           : ::fstatat(target.directory, target.at(), &save.st, _received ? AT_SYMLINK_NOFOLLOW : 0);
        if (rc != 0) save.statErrno = errno != 0 ? errno : EIO;
        save.looked = rc == 0;
    }
    // By path the look and the change are two calls on the name, as a
    // change by path alone would meet whatever the name holds by then. A
    // symbolic link found at the name has no mode of its own to compare:
    // the changes go ahead and fail as they did without a look.
    save.held = save.statOk() && !S_ISLNK(save.st.st_mode);
}

// A change of owner, even to the same one, clears the set-id bits, so a
// mode with them is written again after one.
bool SefoFileAttributes::_saveAsStatPosixOwner(const Target& target, StatPosixSave& save, bool& ownerKept) {
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (!hasUid && !hasGid) return false;
    if ((!hasUid || !hasGid) && !save.statOk()) {
        _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
        return false;
    }
    uint32_t uid = hasUid ? _uid : save.st.st_uid;
    uint32_t gid = hasGid ? _gid : save.st.st_gid;
    _saveAsStatPosixResolveUidByName(uid);
    _saveAsStatPosixResolveGidByName(gid);
    const bool written = !save.held || uid != save.st.st_uid || gid != save.st.st_gid;
    ownerKept = !written || (_received ? _saveAsStatPosixLchown(target, uid, gid, save.firstErrno, save.firstCall)
                                       : _saveAsStatPosixChown(target, uid, gid, save.firstErrno, save.firstCall));
    return written;
}

bool SefoFileAttributes::_saveAsStatPosixNewMode(const Target& target, StatPosixSave& save, uint32_t& newMode) {
    if (_flags & ATTR_MODE) {
        newMode = _mode;
        return true;
    }
    if (_flags & (ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE)) {
        if (!save.statOk()) {
            _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
            return false;
        }
        newMode = save.st.st_mode;
        if (_flags & ATTR_MODE_READ) newMode |= _mode & 0444;
        if (_flags & ATTR_MODE_WRITE) newMode |= _mode & 0222;
        if (_flags & ATTR_MODE_EXECUTE) newMode |= _mode & 0111;
        return true;
    }
    if ((_flags & ATTR_MODE_EXECNISE) == 0) return false;
    uint32_t base = _baseMode;
    if (!_baseModeSpecified) {
        if (!save.statOk()) {
            _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
            return false;
        }
        base = save.st.st_mode;
    }
    const bool recordExec = (_mode & 0111) != 0;
    const bool baseExec = (base & 0111) != 0;
    if (recordExec == baseExec) return false;
    newMode = recordExec ? (base | ((base & 0444) >> 2)) : (base & ~uint32_t(0111));
    return true;
}

void SefoFileAttributes::_saveAsStatPosixMode(const Target& target, StatPosixSave& save, bool ownerWritten,
                                              bool ownerKept, bool& modeChanged) {
    uint32_t newMode = 0;
    if (!_saveAsStatPosixNewMode(target, save, newMode)) return;
    newMode &= 07777;
    // A peer's set-user-id (set-group-id) bit stays only with the owner
    // (group) it came with, and only where the caller lets it. On a folder
    // the bits give no rights (set-group-id only hands the folder's group on
    // to new entries), so a folder keeps them as rsync does.
    const bool folder = save.statOk() && S_ISDIR(save.st.st_mode);
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (_received && !folder && !(_preserveSetIdBits && ownerKept && hasUid)) newMode &= ~uint32_t(S_ISUID);
    if (_received && !folder && !(_preserveSetIdBits && ownerKept && hasGid)) newMode &= ~uint32_t(S_ISGID);
    const bool modeKept =
        save.held && (save.st.st_mode & 07777) == newMode && (!ownerWritten || (newMode & (S_ISUID | S_ISGID)) == 0);
    if (modeKept)
        modeChanged = true;
    else
        _saveAsStatPosixChmod(target, static_cast<uint16_t>(newMode), modeChanged, save.firstErrno, save.firstCall);
}

void SefoFileAttributes::_saveAsStatPosixTimes(const Target& target, StatPosixSave& save) {
    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    if (!hasA && !hasM) return;
    if ((!hasA || !hasM) && !save.statOk()) {
        _handleErrorOnSave(target.path, save.statErrno, "stat", save.firstErrno, save.firstCall, false, false);
        return;
    }
    struct timespec times[2];
    if (hasA) {
        times[0].tv_sec = static_cast<time_t>(_atime);
        times[0].tv_nsec = 0;
    } else {
        times[0] = save.st.st_atim;
    }
    if (hasM) {
        times[1].tv_sec = static_cast<time_t>(_mtime);
        times[1].tv_nsec = 0;
    } else {
        times[1] = save.st.st_mtim;
    }
    // Times the entry has already are not written again, as rsync leaves
    // them: a folder of an up-to-date mirror, set when the walk enters it and
    // again when it leaves, had its inode changed twice for nothing on each
    // run.
    if (save.looked && save.held && _sameTimes(times, save.st)) return;
    if (_received)
        _saveAsStatPosixLutime(target, times, save.firstErrno, save.firstCall);
    else
        _saveAsStatPosixUtime(target, times, save.firstErrno, save.firstCall);
}

bool SefoFileAttributes::_sameTimes(const struct timespec* times, const struct stat& st) {
    const auto same = [](const struct timespec& a, const struct timespec& b) {
        return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
    };
    return same(times[0], st.st_atim) && same(times[1], st.st_mtim);
}

bool SefoFileAttributes::_saveAsStatPosixNeedsStatus() const {
    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    const bool modeFromStatus =
        (_flags & ATTR_MODE) == 0 && ((_flags & (ATTR_MODE_READ | ATTR_MODE_WRITE | ATTR_MODE_EXECUTE)) != 0 ||
                                      ((_flags & ATTR_MODE_EXECNISE) != 0 && !_baseModeSpecified));
    return hasUid != hasGid || modeFromStatus || hasA != hasM;
}

// The lstat-based way: the path itself, never a mode change.
void SefoFileAttributes::_saveAsLstat(const Target& target) {
    const std::string& path = target.path;
    struct stat st {};
    int statErrno = 0;
    const int rc = target.descriptor >= 0 ? ::fstat(target.descriptor, &st)
                                          : ::fstatat(target.directory, target.at(), &st, AT_SYMLINK_NOFOLLOW);
    if (rc != 0) statErrno = errno != 0 ? errno : EIO;
    const bool statOk = rc == 0;

    int firstErrno = 0;
    std::string firstCall;

    const bool hasUid = (_flags & ATTR_UID) != 0;
    const bool hasGid = (_flags & ATTR_GID) != 0;
    if (hasUid || hasGid) {
        if ((!hasUid || !hasGid) && !statOk) {
            _handleErrorOnSave(path, statErrno, "lstat", firstErrno, firstCall, false, false);
        } else {
            uint32_t uid = hasUid ? _uid : st.st_uid;
            uint32_t gid = hasGid ? _gid : st.st_gid;
            _saveAsStatPosixResolveUidByName(uid);
            _saveAsStatPosixResolveGidByName(gid);
            _saveAsStatPosixLchown(target, uid, gid, firstErrno, firstCall);
        }
    }

    const bool hasA = (_flags & ATTR_ATIME) != 0;
    const bool hasM = (_flags & ATTR_MTIME) != 0;
    if (hasA || hasM) {
        if ((!hasA || !hasM) && !statOk) {
            _handleErrorOnSave(path, statErrno, "lstat", firstErrno, firstCall, false, false);
        } else {
            // The time the record does not carry stays as the link has it,
            // nanoseconds too, and times the link has already are not written
            // again, as in the stat-based way: cut to whole seconds, an
            // up-to-date mirror wrote each link's times on every run.
            struct timespec times[2];
            times[0] = hasA ? timespec{static_cast<time_t>(_atime), 0} : st.st_atim;
            times[1] = hasM ? timespec{static_cast<time_t>(_mtime), 0} : st.st_mtim;
            if (!statOk || !_sameTimes(times, st)) _saveAsStatPosixLutime(target, times, firstErrno, firstCall);
        }
    }

    _handleErrorOnSave(path, 0, "", firstErrno, firstCall, true, false);
}

void SefoFileAttributes::_saveAsStatPosixChmod(const Target& target, uint16_t mode, bool& modeChanged, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    modeChanged = true;
    const int rc = target.descriptor >= 0
                       ? ::fchmod(target.descriptor, mode)
                       : ::fchmodat(target.directory, target.at(), mode, _received ? AT_SYMLINK_NOFOLLOW : 0);
    if (rc != 0) {
        _handleErrorOnSave(path, errno, "chmod", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_chmod done %08o(%d, %d%d%d, %d), %s", unsigned(mode),
                  hasAttribute(ATTR_MODE) ? 1 : 0, hasAttribute(ATTR_MODE_READ) ? 1 : 0,
                  hasAttribute(ATTR_MODE_WRITE) ? 1 : 0, hasAttribute(ATTR_MODE_EXECUTE) ? 1 : 0,
                  hasAttribute(ATTR_MODE_EXECNISE) ? 1 : 0, path.c_str());
}

bool SefoFileAttributes::_saveAsStatPosixChown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    if ((target.descriptor >= 0 ? ::fchown(target.descriptor, uid, gid)
                                : ::fchownat(target.directory, target.at(), uid, gid, 0)) != 0) {
        _handleErrorOnSave(path, errno, "chown", firstErrno, firstCall, false, false);
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_chown done uid=%u(%d), gid=%u(%d), %s", uid,
                  hasAttribute(ATTR_UID) ? 1 : 0, gid, hasAttribute(ATTR_GID) ? 1 : 0, path.c_str());
    return true;
}

bool SefoFileAttributes::_saveAsStatPosixLchown(const Target& target, uint32_t uid, uint32_t gid, int& firstErrno,
                                                std::string& firstCall) {
    const std::string& path = target.path;
    if ((target.descriptor >= 0 ? ::fchown(target.descriptor, uid, gid)
                                : ::fchownat(target.directory, target.at(), uid, gid, AT_SYMLINK_NOFOLLOW)) != 0) {
        _handleErrorOnSave(path, errno, _kind == TYPE_LSTAT ? "lchown" : "chown", firstErrno, firstCall, false, false);
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_lchown done uid=%u(%d), gid=%u(%d), %s", uid,
                  hasAttribute(ATTR_UID) ? 1 : 0, gid, hasAttribute(ATTR_GID) ? 1 : 0, path.c_str());
    return true;
}

void SefoFileAttributes::_saveAsStatPosixUtime(const Target& target, const struct timespec* times, int& firstErrno,
                                               std::string& firstCall) {
    const std::string& path = target.path;
    if (times == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((target.descriptor >= 0 ? ::futimens(target.descriptor, times)
                                : ::utimensat(target.directory, target.at(), times, 0)) != 0) {
        _handleErrorOnSave(path, errno, "utime", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_utime done mtime=%lld(%d), atime=%lld(%d), %s",
                  static_cast<long long>(times[1].tv_sec), hasAttribute(ATTR_MTIME) ? 1 : 0,
                  static_cast<long long>(times[0].tv_sec), hasAttribute(ATTR_ATIME) ? 1 : 0, path.c_str());
}

void SefoFileAttributes::_saveAsStatPosixLutime(const Target& target, const struct timespec* times, int& firstErrno,
                                                std::string& firstCall) {
    const std::string& path = target.path;
    if (times == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((target.descriptor >= 0 ? ::futimens(target.descriptor, times)
                                : ::utimensat(target.directory, target.at(), times, AT_SYMLINK_NOFOLLOW)) != 0) {
        _handleErrorOnSave(path, errno, _kind == TYPE_LSTAT ? "lutimes" : "utime", firstErrno, firstCall, false, false);
        return;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_lutimes done mtime=%lld(%d), atime=%lld(%d), %s",
                  static_cast<long long>(times[1].tv_sec), hasAttribute(ATTR_MTIME) ? 1 : 0,
                  static_cast<long long>(times[0].tv_sec), hasAttribute(ATTR_ATIME) ? 1 : 0, path.c_str());
}

// A name holding a NUL byte would be looked up as a different, shorter name;
// such a name is not resolved.
void SefoFileAttributes::_saveAsStatPosixResolveUidByName(uint32_t& uid) const {
    if (!(_flags & ATTR_UID) || !(_flags & ATTR_OWNER_NAME) || _ownerName == nullptr) return;
    const std::string name(_ownerName, _ownerNameLength);
    uid_t found = 0;
    gid_t primary = 0;
    if (!name.empty() && name.find('\0') == std::string::npos &&
        Sefo_uprof_get_uid(name.c_str(), &found, &primary) == 0) {
        uid = found;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_resolve_uid_by_name done (uid=%d, owner=%s).",
                      static_cast<int>(uid), name.c_str());
    } else {
        _SEFOLogDebug(
            CLAZZ, 0, __LINE__,
            "save_as_stat_posix_resolve_uid_by_name skipped [uid_cannot_resolved_from_owner_name] (owner=%s).",
            name.c_str());
    }
}

void SefoFileAttributes::_saveAsStatPosixResolveGidByName(uint32_t& gid) const {
    if (!(_flags & ATTR_GID) || !(_flags & ATTR_GROUP_NAME) || _groupName == nullptr) return;
    const std::string name(_groupName, _groupNameLength);
    gid_t found = 0;
    if (!name.empty() && name.find('\0') == std::string::npos && Sefo_uprof_get_gid(name.c_str(), &found) == 0) {
        gid = found;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "save_as_stat_posix_resolve_gid_by_name done (gid=%d, group=%s).",
                      static_cast<int>(gid), name.c_str());
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__,
                      "save_as_stat_posix_resolve_gid_by_name [gid_cannot_resolved_from_group_name] (group=%s).",
                      name.c_str());
    }
}

void SefoFileAttributes::_handleErrorOnSave(const std::string& path, int error, const std::string& callName,
                                            int& firstErrno, std::string& firstCall, bool final,
                                            bool ignoreAccessErrors) {
    int reportErrno = error;
    std::string reportCall = callName;
    if (_modificationMode == MODIFICATION_RAISE_AT_END) {
        if (!final) {
            if (firstErrno <= 0) {
                firstErrno = error;
                firstCall = callName;
            }
            return;
        }
        if (firstErrno <= 0) return;
        reportErrno = firstErrno;
        reportCall = firstCall;
    } else if (final) {
        return;
    }

    enum class Kind { Unpermitted, NotFound, Security, IO } kind;
    std::string text;
    switch (reportErrno) {
        case EPERM:
        case EROFS:
            kind = Kind::Unpermitted;
            text = "An operation permission error was occurred in in calling " + reportCall;
            break;
        case ENOENT:
            kind = Kind::NotFound;
            text = "A file was not found in calling " + reportCall;
            break;
        case EACCES:
            if (ignoreAccessErrors) return;
            kind = Kind::Security;
            text = "A security error was occurred in calling " + reportCall;
            break;
        default:
            kind = Kind::IO;
            text = "An IO error was occurred in calling " + reportCall;
            break;
    }

    if (_modificationMode == MODIFICATION_RAISE || _modificationMode == MODIFICATION_RAISE_AT_END) {
        text += ".";
        switch (kind) {
            case Kind::Unpermitted:
                throw SefoUnpermittedOperationException(CLAZZ, __LINE__, text);
            case Kind::NotFound:
                throw SefoFileNotFoundException(CLAZZ, __LINE__, text);
            case Kind::Security:
                throw SefoSecurityException(CLAZZ, __LINE__, text);
            case Kind::IO:
                throw SefoIOException(CLAZZ, __LINE__, text);
        }
    }
    text += " (" + path + ").";
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", text.c_str());
}

}  // namespace sefo::io
