// The packed form of a file's attributes: read from its bytes, and made
// from the record's fields, whether loaded from them or from a file.
#include <endian.h>

#include <cstring>
#include <memory>
#include <new>

#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::io {

using sefo::_rt::SefoIllegalArgumentException;
using sefo::_rt::SefoIllegalStateException;
using sefo::_rt::SefoNullPointerException;
using sefo::_rt::SefoStdException;

namespace {

const char* const CLAZZ = "sefo::io::SefoFileAttributes";

// Highest byte first: 0x1234 is stored as 12 34.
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

// Copied out rather than read through a cast pointer, since a field may lie at any alignment:
// after the size and a 5-byte owner name the next one starts at offset 71.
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
    // The fixed 56 bytes and the 8 of the size. A 5-byte owner and a 4-byte group name make it 64
    // + 7 + 6 = 77, and a device number 85. _pack computes the same sum, so a change to the layout
    // must be made in both.
    size_t length = 64;
    if (flags & SefoFileAttributes::ATTR_OWNER_NAME) length += 2 + ownerLength;
    if (flags & SefoFileAttributes::ATTR_GROUP_NAME) length += 2 + groupLength;
    if (flags & SefoFileAttributes::ATTR_DEVICE) length += 8;
    return length;
}

const char* const NAMES_TOO_LONG = "The owner and group names are too long for the packed attribute form.";

}  // namespace

// Goes back to the defaults first, error policy, base mode and set-id choice included, which
// loadAttributes leaves alone. Set those after this call, not before.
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
    // The unique_ptr still owns the record here, so it is freed when the bytes are refused. On
    // success the caller owns the returned pointer and must delete it.
    record->_load(kind, bytes, length);
    return record.release();
}

void SefoFileAttributes::_load(uint8_t kind, const uint8_t* bytes, uint64_t length) {
    // Provisional: _unpack replaces it with the type byte of the form. The caller's kind remains
    // only when the bytes are refused before that.
    _kind = kind;
    _received = true;
    _dropForm();
    if (bytes != nullptr) {
        // At least one byte so that a zero-length copy is still "a form".
        uint8_t* form = _formRoom(length > 0 ? length : 1);
        if (length > 0) std::memcpy(form, bytes, length);
        // The true count, 0 included, so that empty input fails in _unpack for its length and not
        // as a null buffer.
        _packedLength = length;
    }
    _unpack();
}

// Expects names and size to be cleared already, since it sets only what the form carries. A throw
// midway leaves the fields read so far filled in.
void SefoFileAttributes::_unpack() {
    const uint8_t* p = _packed;
    if (p == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__, "File attribute buffer is null.");
    // The fixed part is 56 bytes, and the reads up to offset 55 below rely on this test alone.
    if (_packedLength <= 55) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute.");
    if (p[0] != 1) throw SefoIOException(CLAZZ, __LINE__, "Unexpected revision of attribute.");
    if (p[1] != TYPE_STAT && p[1] != TYPE_LSTAT && p[1] != TYPE_PACKED)
        throw SefoIOException(CLAZZ, __LINE__, "Unexpected type of attribute.");
    _kind = p[1];
    // Only a lower bound. This field counts the size's 8 bytes even when they are absent, so it
    // can exceed the bytes at hand; what limits the reads below is _packedLength.
    if (getBE16(p + 2) <= 55) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute.");

    _flags = getBE32(p + 4);
    // The mode takes a 32-bit field, of which the low 16 bits are kept: 00 00 81 A4 gives 0100644.
    _mode = static_cast<uint16_t>(getBE32(p + 8));
    _uid = getBE32(p + 12);
    _gid = getBE32(p + 16);
    _mtime = static_cast<int64_t>(getBE64(p + 20));
    _atime = static_cast<int64_t>(getBE64(p + 28));
    _ctime = static_cast<int64_t>(getBE64(p + 36));
    _extraTime = getBE64(p + 44);
    _winAttributes = getBE32(p + 52);

    // The optional parts follow without tags, in the order size, owner, group, device. The flags
    // alone tell which are there, so _pack must write them in this same order.
    size_t remaining = _packedLength - PACKED_FIXED_LENGTH;
    size_t cursor = PACKED_FIXED_LENGTH;
    if (_flags & ATTR_SIZE) {
        if (remaining < 8) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        _size = getBE64(p + cursor);
        cursor += 8;
        remaining -= 8;
        // A form may end after any whole part. Flags for later parts then stay set while their
        // fields keep the defaults, so a name flag does not promise a name pointer that is not
        // null.
        if (remaining == 0) return;
    }
    if (_flags & ATTR_OWNER_NAME) {
        if (remaining < 2) throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        const uint16_t n = getBE16(p + cursor);
        // The whole name must lie within the remaining bytes: with n = 5, at least 7 must be left.
        if (remaining < size_t(2) + n)
            throw SefoIOException(CLAZZ, __LINE__, "Unexpected length of attribute for size field.");
        _ownerNameLength = n;
        // Points into the form without a copy, so the name lives only as long as the form and has
        // no NUL at its end.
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
        // The part is 8 bytes long with the number in its last four; the first four are skipped.
        // Bytes after it are ignored.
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
    // A throw here frees the record through the unique_ptr; otherwise ownership passes to the
    // caller.
    record->_loadAttributes(flags, mode, uid, gid, atime, mtime, ctime, extraTime, winAttributes, notFollow, ownerName,
                            ownerLength, groupName, groupLength);
    return record.release();
}

void SefoFileAttributes::_loadAttributes(uint32_t flags, uint16_t mode, uint32_t uid, uint32_t gid,
                                         const struct timespec* atime, const struct timespec* mtime,
                                         const struct timespec* ctime, uint64_t extraTime, uint32_t winAttributes,
                                         bool notFollow, const char* ownerName, uint16_t ownerLength,
                                         const char* groupName, uint16_t groupLength) {
    // All checks on the arguments come before _clearLoaded, so a refused call leaves the previous
    // record whole.
    if ((flags & ATTR_ATIME) && atime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_MTIME) && mtime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    if ((flags & ATTR_CTIME) && ctime == nullptr) throw SefoNullPointerException(CLAZZ, __LINE__);
    // A flagged name must have at least one byte, whereas replaceByOwnerName accepts an empty one.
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
    // Only the seconds are kept. A time given without its flag is stored and packed all the same,
    // but not marked as present.
    if (atime != nullptr) _atime = atime->tv_sec;
    if (mtime != nullptr) _mtime = mtime->tv_sec;
    if (ctime != nullptr) _ctime = ctime->tv_sec;
    _extraTime = extraTime;
    _winAttributes = winAttributes;
    // Copied, so the caller's buffer may go afterwards. Without its flag the name is kept in the
    // record but left out of the form.
    if (ownerName != nullptr && ownerLength != 0) _setOwnerName(ownerName, ownerLength);
    if (groupName != nullptr && groupLength != 0) _setGroupName(groupName, groupLength);
    // Comes last because it writes out the fields as they stand. If a name's allocation fails
    // before this, the record has no form and getters such as getMode throw.
    _pack();
}

void SefoFileAttributes::_pack() {
    size_t length = 64;
    if (_flags & ATTR_OWNER_NAME) {
        if (_ownerName == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__);
        // 64 plus the name's own 2-byte length field and its bytes.
        length = 66 + size_t(_ownerNameLength);
    }
    if (_flags & ATTR_GROUP_NAME) {
        if (_groupName == nullptr) throw SefoIllegalStateException(CLAZZ, __LINE__);
        length += size_t(_groupNameLength) + 2;
    }
    if (_flags & ATTR_DEVICE) length += 8;
    // The length field is 16 bits: a longer form could not be read back.
    if (length > PACKED_MAX_LENGTH) throw SefoIllegalArgumentException(CLAZZ, __LINE__, NAMES_TOO_LONG);

    // From here the old form is gone, so the names must lie in their own copies, as _setOwnerName
    // makes them. A name pointing into the old form could not be copied below.
    _dropForm();
    uint8_t* p = _formRoom(length);
    p[0] = 1;
    p[1] = _kind;
    putBE16(p + 2, static_cast<uint16_t>(length));
    putBE32(p + 4, _flags);
    putBE32(p + 8, _mode);
    putBE32(p + 12, _uid);
    putBE32(p + 16, _gid);
    // A time before 1970 travels as two's complement: -1 becomes eight FF bytes, and the cast in
    // _unpack restores it.
    putBE64(p + 20, static_cast<uint64_t>(_mtime));
    putBE64(p + 28, static_cast<uint64_t>(_atime));
    putBE64(p + 36, static_cast<uint64_t>(_ctime));
    putBE64(p + 44, _extraTime);
    putBE32(p + 52, _winAttributes);
    size_t cursor = PACKED_FIXED_LENGTH;
    // Without a size the form is 8 bytes shorter than its length field says: a bare record has 64
    // in the field and 56 bytes in use, just what _unpack requires.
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
    // The four bytes before the number stay zero because _formRoom hands out zeroed room.
    if (_flags & ATTR_DEVICE) putBE32(p + cursor + 4, _device);
    // Set last: _formRoom sets only the pointer, and _dropForm had put the length to 0.
    _packedLength = packedLength;
}

// Callers drop the old form first, so that no unused heap block stays behind and _packed is null
// should the allocation fail.
uint8_t* SefoFileAttributes::_formRoom(size_t length) {
    // A nameless form with a device number needs 72 bytes and stays inside the record; the 85
    // bytes of one with names of 5 and 4 bytes as well go to the heap.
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

}  // namespace sefo::io
