/*
 * Computes one digest at a time from a file reader, through a buffer that is kept from file to
 * file. After one setup, each file takes reset, setupDataBuffer, one of the two digest methods and
 * then finish, whose result stays in _output until the next finish overwrites it.
 */
#include "engine/transfer/reading/ZyrdtFileDigester.h"

#include <algorithm>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/ZyrdtManager.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoDigestException.h"

namespace _zyr::driver::transfer {

ZyrdtFileDigester::ZyrdtFileDigester(const char* tag) : _tag(tag) {}

// Defined here because the header only forward-declares the hash wrapper, and deleting it through
// unique_ptr needs the complete type.
ZyrdtFileDigester::~ZyrdtFileDigester() = default;

void ZyrdtFileDigester::setup(const ZyrdtManager& manager) {
    _digest.reset(manager.createDiffStrictDigest(&_algorithm));
}

void ZyrdtFileDigester::reset() {
    // The reading methods and finish use _digest without a check of their own, so this call has to
    // come before them.
    if (!_digest) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    _digest->reset();
}

void ZyrdtFileDigester::setupDataBuffer(const ZyrdtManager& manager) {
    // Tested ahead of the early return, so the refusal holds for each file and not just for the
    // one that makes the buffer.
    if (manager.getFileIOExtensionDirect() && manager.canPerformAlignmentFileIO())
        throw sefo::_rt::SefoUnsupportedOperationException(_tag, __LINE__);
    if (_dataBuffer) return;
    _dataBuffer.reset(new (std::nothrow) uint8_t[DATA_BUFFER_SIZE_]);
    if (!_dataBuffer) throw sefo::_rt::SefoStdException(_tag, __LINE__, std::bad_alloc());
}

uint64_t ZyrdtFileDigester::digestWhole(ZyrdtFileReader& reader, const std::function<bool()>& abandoned) {
    uint64_t digested = 0;
    for (;;) {
        // A short read is not taken as the end; only a read of 0 bytes ends the loop.
        const size_t n = reader._read(_dataBuffer.get(), DATA_BUFFER_SIZE_);
        if (n == 0) break;
        _digest->update(_dataBuffer.get(), n);
        digested += n;
        if (abandoned && abandoned()) throw VuriException(_tag, __LINE__, static_cast<uint16_t>(0));
    }
    return digested;
}

uint64_t ZyrdtFileDigester::digestLeading(ZyrdtFileReader& reader, uint64_t wanted) {
    if (wanted == 0) throw sefo::_rt::SefoIllegalArgumentException(_tag, __LINE__);
    uint64_t digested = 0;
    while (digested < wanted) {
        // With wanted at 100000 the first ask is 65536 and the second 34464, so no byte past the
        // leading part reaches the digest.
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(DATA_BUFFER_SIZE_, wanted - digested));
        const size_t n = reader._read(_dataBuffer.get(), ask);
        if (n == 0) break;
        _digest->update(_dataBuffer.get(), n);
        digested += n;
    }
    return digested;
}

uint16_t ZyrdtFileDigester::finish() {
    try {
        return static_cast<uint16_t>(_digest->hash(_output, sizeof _output));
    } catch (const sefo::security::SefoDigestException& e) {
        throw VuriException(_tag, __LINE__, &e, static_cast<uint16_t>(0));
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        throw VuriException(_tag, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

std::string ZyrdtFileDigester::toHex(uint16_t length) const {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(static_cast<size_t>(length) * 2);
    // The capacity bounds the loop too, so a length above 256 cannot read past _output.
    for (size_t i = 0; i < length && i < DIGEST_CAPACITY_; ++i) {
        out.push_back(DIGITS[_output[i] >> 4]);
        out.push_back(DIGITS[_output[i] & 0xF]);
    }
    return out;
}

}  // namespace _zyr::driver::transfer
