#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

#include <cstring>
#include <new>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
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
}  // namespace

VuriTransferFileAnalysisInfo* VuriTransferFileAnalysisInfo::createInstance(uint8_t type, const uint8_t* bytes,
                                                                           uint64_t length) {
    std::unique_ptr<VuriTransferFileAnalysisInfo> info(new (std::nothrow) VuriTransferFileAnalysisInfo());
    if (!info) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    info->load(type, bytes, length);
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
}

void VuriTransferFileAnalysisInfo::load(uint8_t type, const uint8_t* bytes, uint64_t length) {
    _clear();
    _type = type;
    _length = length;
    if (bytes != nullptr && length > 0) {
        _packed.reset(new (std::nothrow) uint8_t[length]);
        if (!_packed) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
        std::memcpy(_packed.get(), bytes, length);
    }
    _unpack();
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
