// A file's attributes as one record: its state, what it tells and the
// changes a caller makes to it; the packed form, the loading from a file's
// status, and the applying to a file each have a file of their own
// (SefoFileAttributes*.cpp).
#include "sefo/io/SefoFileAttributes.h"

#include <sys/sysmacros.h>

#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoDateTime.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

using sefo::_rt::SefoException;
using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoStdException;

namespace {

// Given to each exception and log call here together with __LINE__, so that a message tells where
// it arose.
const char* const CLAZZ = "sefo::io::SefoFileAttributes";

}  // namespace

SefoFileAttributes::SefoFileAttributes() = default;

// Needs no reset first, as the member initializers already give an empty record. When _load
// throws, no object comes into being and the members release what they held.
SefoFileAttributes::SefoFileAttributes(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    _load(kind, bytes, length);
}

// The members give back what they hold: clearing every field first, as a
// reset does, was work for nothing at the end of each of a walk's records.
SefoFileAttributes::~SefoFileAttributes() = default;

// The copy is finished before any member changes, so a failed allocation leaves the old name in
// place, and name may even point at the old name. The presence flag is not touched here: the
// caller sets it.
void SefoFileAttributes::_setOwnerName(const char* name, uint16_t length) {
    std::unique_ptr<char[]> copy;
    try {
        // The extra zeroed byte ends the name with a NUL, and a name of length 0 still gets a
        // pointer that is not null.
        copy.reset(new char[size_t(length) + 1]());
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
    // A null name may come with length 0, and memcpy must not be given a null pointer even for no
    // bytes.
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

// Name, length and flag go together, so that no flag is left announcing a name that is gone. A
// name that lay in the packed form merely loses its pointer; the form still holds the bytes.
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
    // Names read from a packed form point into it, so dropping the form leaves them dangling until
    // they are nulled below.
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

// Leaves a usable record in the state of a newly made one. Beyond the loaded fields, the error
// policy, the base mode and the set-id choice return to their defaults too.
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
    // The getters answer from the fields, not from the form, but without a form the zeroes of a
    // record never loaded would pass for mode 0 or uid 0.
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

// Times are kept in whole seconds, hence the zero nanoseconds. The presence flag is not consulted,
// so ask hasAttribute(ATTR_ATIME) to tell a real time from a default 0.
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
    // The Windows word decides alone when it is present, whatever the mode says.
    if (_flags & ATTR_WIN_ATTRIBUTES) return (_winAttributes & 1) != 0;
    // Looks at the owner's bits alone: 0444 & 0600 is 0400, so read-only; 0644 gives 0600 and 0044
    // gives 0, and neither counts.
    if (_flags & ATTR_MODE) return (_mode & 0600) == 0400;
    return false;
}

bool SefoFileAttributes::packDeviceNumbers(dev_t device, uint32_t& packed) {
    const unsigned long long ma = major(device);
    const unsigned long long mi = minor(device);
    // Major has 8 bits and minor 24. A larger number is refused rather than cut, and packed then
    // keeps its old value.
    if (ma > 0xFF || mi > 0xFFFFFF) return false;
    // Major 8 and minor 1 give 0x08000001, which unpackDeviceNumbers splits into 8 and 1 again.
    packed = static_cast<uint32_t>((ma << 24) | mi);
    return true;
}

dev_t SefoFileAttributes::unpackDeviceNumbers(uint32_t packed) {
    return makedev(packed >> 24, packed & 0xFFFFFF);
}

// ---------------------------------------------------------------- changes

void SefoFileAttributes::replaceByUID(uint32_t uid) {
    if (!(_flags & ATTR_UID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    // A name left in place would still be that of the old id. The throw above comes before this,
    // so a refused call changes nothing.
    _clearOwnerName();
    // Ids are logged as signed numbers: 4294967295 shows as -1.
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

// The record must already carry an owner id. That id stays as it is, and the name is added beside
// it.
void SefoFileAttributes::replaceByOwnerName(const char* name, uint16_t length) {
    if (!(_flags & ATTR_UID)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    if (name == nullptr && length > 0) throw SefoNullPointerException(CLAZZ, __LINE__);
    // The name comes with a length and need not end in a NUL, which the %s of the log call relies
    // on.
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

// Works as replaceByOwnerName does, with the group id as the condition.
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
    // An assignment, not an |=: the mode becomes the one attribute marked as present. Owner, times
    // and the rest keep their values, but hasAttribute denies them and the description leaves them
    // out.
    _flags = ATTR_MODE;
}

void SefoFileAttributes::setExecniseBaseMode(uint16_t baseMode) {
    // The base mode means something only beside this steering flag. As replaceMode clears the
    // flag, a call after it throws.
    if (!(_flags & ATTR_MODE_EXECNISE)) throw SefoIllegalStateException(CLAZZ, __LINE__);
    _baseMode = baseMode;
    _baseModeSpecified = true;
}

// Needs no earlier flag, unlike the replace methods. From here on isReadOnly answers from this
// word instead of the mode.
void SefoFileAttributes::setWinAttributes(uint32_t word) {
    _winAttributes = word;
    _flags |= ATTR_WIN_ATTRIBUTES;
}

// ---------------------------------------------------------------- description

std::string SefoFileAttributes::toModeString(uint16_t mode, bool withSpecialBits) {
    std::string text;
    text.reserve(12);
    // With these three the text has 12 characters: 04755 gives "s--rwxr-xr-x". File type bits in
    // mode are ignored.
    if (withSpecialBits) {
        text += (mode & 04000) ? 's' : '-';
        text += (mode & 02000) ? 'S' : '-';
        text += (mode & 01000) ? 't' : '-';
    }
    static const char letters[] = "rwxrwxrwx";
    // The mask starts at the owner's read bit, 0400, and moves one bit right for each letter, down
    // to 0001.
    for (int i = 0; i < 9; ++i) text += (mode & (0400 >> i)) ? letters[i] : '-';
    return text;
}

std::string SefoFileAttributes::getDescription() const {
    return _getDescription();
}

std::string SefoFileAttributes::_getDescription() const {
    // Each further item depends on its flag, so an empty record reads "type(0)". The device
    // number, the Windows word and the extra time get no item.
    std::string text = "type(" + std::to_string(_kind) + ")";
    auto timeItem = [&text](const char* label, int64_t seconds) {
        try {
            // Converted before anything is appended, so that a time that cannot be shown leaves no
            // half-written item; the failure is logged and the description goes on.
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
    // The base is printed even when none was set; the leading 1 or 0 tells the two cases apart.
    if (_flags & ATTR_MODE_EXECNISE)
        text += ", mode_execnise(specified_base[" + std::string(_baseModeSpecified ? "1" : "0") + " " +
                toModeString(_baseMode, true) + "] " + toModeString(_mode, true) + ")";
    if (_flags & ATTR_UID) text += ", owner(" + std::to_string(_uid) + ")";
    // The length is passed because a name inside the packed form has no NUL after it. The pointer
    // can be null with the flag set when a form ended before its name; the length is then 0.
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

}  // namespace sefo::io
