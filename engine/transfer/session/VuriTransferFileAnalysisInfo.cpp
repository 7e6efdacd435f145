#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

#include <cstring>
#include <new>
#include <utility>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::session {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::session::VuriTransferFileAnalysisInfo";

uint32_t readU32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
uint16_t readU16(const uint8_t* p) {
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
void writeU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v >> 24);
    p[1] = static_cast<uint8_t>(v >> 16);
    p[2] = static_cast<uint8_t>(v >> 8);
    p[3] = static_cast<uint8_t>(v);
}
void writeU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
std::unique_ptr<uint8_t[]> allocate(size_t length) {
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[length]());
    if (!bytes) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    return bytes;
}
}  // namespace

VuriTransferFileAnalysisInfo* VuriTransferFileAnalysisInfo::createInstance(uint8_t type, const uint8_t* bytes,
                                                                           uint64_t length) {
    std::unique_ptr<VuriTransferFileAnalysisInfo> info(new (std::nothrow) VuriTransferFileAnalysisInfo());
    if (!info) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    info->load(type, bytes, length);
    return info.release();
}

VuriTransferFileAnalysisInfo* VuriTransferFileAnalysisInfo::createByLoadAnalysisInfo(uint32_t flags,
                                                                                     const uint8_t* itemChanges,
                                                                                     const uint8_t* checksum,
                                                                                     uint16_t checksumLength) {
    std::unique_ptr<VuriTransferFileAnalysisInfo> info(new (std::nothrow) VuriTransferFileAnalysisInfo());
    if (!info) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    info->loadAnalysisInfo(flags, itemChanges, checksum, checksumLength);
    return info.release();
}

void VuriTransferFileAnalysisInfo::_clear() {
    _type = 0;
    _flags = 0;
    std::memset(_itemChanges, 0, sizeof _itemChanges);
    _checksumLength = 0;
    _checksum = nullptr;
    _length = 0;
    _packed.reset();
    _ownChecksum.reset();
}

void VuriTransferFileAnalysisInfo::load(uint8_t type, const uint8_t* bytes, uint64_t length) {
    _clear();
    _type = type;
    _length = length;
    if (bytes != nullptr && length > 0) {
        _packed = allocate(length);
        std::memcpy(_packed.get(), bytes, length);
    }
    _unpack();
}

void VuriTransferFileAnalysisInfo::loadAnalysisInfo(uint32_t flags, const uint8_t* itemChanges, const uint8_t* checksum,
                                                    uint16_t checksumLength) {
    _clear();
    if ((flags & FLAG_CHECKSUM_) != 0 && (checksum == nullptr || checksumLength == 0))
        throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _type = TYPE_;
    _flags = flags;
    if ((flags & FLAG_ITEM_CHANGES_) != 0) {
        if (itemChanges == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        _itemChanges[0] = itemChanges[0];
        for (size_t i = 1; i < 6; ++i)
            _itemChanges[i] = static_cast<uint8_t>((itemChanges[2 * i - 1] << 4) | (itemChanges[2 * i] & 0x0F));
        _itemChanges[6] = static_cast<uint8_t>(itemChanges[11] << 4);
    }
    if (checksum != nullptr && checksumLength > 0) {
        _ownChecksum = allocate(checksumLength);
        std::memcpy(_ownChecksum.get(), checksum, checksumLength);
        _checksum = _ownChecksum.get();
        _checksumLength = checksumLength;
    }
    _pack();
}

void VuriTransferFileAnalysisInfo::_pack() {
    const bool withChecksum = (_flags & FLAG_CHECKSUM_) != 0;
    if (withChecksum && _checksum == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const size_t length = FIXED_LENGTH_ + (withChecksum ? 2 + size_t{_checksumLength} : 0);
    std::unique_ptr<uint8_t[]> packed = allocate(length);
    uint8_t* p = packed.get();
    p[1] = _type;
    writeU16(p + 2, static_cast<uint16_t>(length));
    writeU32(p + 4, _flags);
    std::memcpy(p + 8, _itemChanges, sizeof _itemChanges);
    if (withChecksum) {
        writeU16(p + FIXED_LENGTH_, _checksumLength);
        std::memcpy(p + FIXED_LENGTH_ + 2, _checksum, _checksumLength);
    }
    _packed = std::move(packed);
    _length = length;
}

void VuriTransferFileAnalysisInfo::_unpack() {
    if (!_packed) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    const uint8_t* p = _packed.get();
    if (_length < FIXED_LENGTH_)
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected length of analysis information.");
    if (p[0] != 0) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected revision of analysis information.");
    if (p[1] != TYPE_) throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected type of analysis information.");
    _type = TYPE_;
    if (readU16(p + 2) < FIXED_LENGTH_)
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected length of analysis information.");
    _flags = readU32(p + 4);
    std::memcpy(_itemChanges, p + 8, sizeof _itemChanges);
    if ((_flags & FLAG_CHECKSUM_) == 0) return;
    // The length field of the checksum needs its two bytes too.
    if (_length < FIXED_LENGTH_ + 2)
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected length of analysis invormation for size field.");
    const uint16_t n = readU16(p + FIXED_LENGTH_);
    if (_length < FIXED_LENGTH_ + 2 + uint64_t{n})
        throw sefo::io::SefoIOException(CLAZZ, __LINE__, "Unexpected length of analysis invormation for size field.");
    _checksumLength = n;
    _checksum = p + FIXED_LENGTH_ + 2;
}

void VuriTransferFileAnalysisInfo::queryItemChanges(uint8_t* out) const {
    out[0] = _itemChanges[0];
    for (size_t i = 1; i < 6; ++i) {
        out[2 * i - 1] = static_cast<uint8_t>(_itemChanges[i] >> 4);
        out[2 * i] = static_cast<uint8_t>(_itemChanges[i] & 0x0F);
    }
    out[11] = static_cast<uint8_t>(_itemChanges[6] >> 4);
}

}  // namespace _zyr::driver::transfer::session
