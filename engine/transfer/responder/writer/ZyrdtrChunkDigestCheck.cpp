#include "engine/transfer/responder/writer/ZyrdtrChunkDigestCheck.h"

#include <cstring>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/reading/ZyrdtDataChunk.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoException.h"
#include "sefo/security/SefoMessageDigest.h"

namespace _zyr::driver::transfer::responder {

namespace {
// The writer's tag: the lines are the writer's.
constexpr const char* CLAZZ = "_zyr::driver::responder::ZyrdrDataChunkWriter";
}  // namespace

ZyrdtrChunkDigestCheck::ZyrdtrChunkDigestCheck(std::unique_ptr<_zyr::util::ZyruHashWrapper> digest, uint8_t algorithm)
    : _digest(std::move(digest)), _algorithm(algorithm) {}

ZyrdtrChunkDigestCheck::~ZyrdtrChunkDigestCheck() = default;

bool ZyrdtrChunkDigestCheck::appliesTo(const ZyrdtrFile& file, const ZyrdtDataChunk& chunk) {
    return !file.isToPerformAsDirectory() && !file.isToPerformAsLink() && !file.isToPerformAsDevice() &&
           !file.isToPerformAsSpecial() && !(chunk.hasFin() && chunk.getDataSize() == 0);
}

bool ZyrdtrChunkDigestCheck::verify(const ZyrdtDataChunk& chunk) {
    const auto offset = static_cast<unsigned long long>(chunk.getSourceInfoOffset());
    if (chunk.getHashPtr() == nullptr || chunk.getHashSize() == 0) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Digest not found in chunk (offset=%llu, length=%llu, fin=%d).", offset,
                     static_cast<unsigned long long>(chunk.getDataSize()), chunk.hasFin() ? 1 : 0);
        return false;
    }
    if (chunk.getHashAlgorithm() != _algorithm) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Digest algorithm dose not match : %u != %u",
                     static_cast<unsigned>(_algorithm), static_cast<unsigned>(chunk.getHashAlgorithm()));
        return false;
    }
    std::memset(_buffer, 0, sizeof(_buffer));
    const uint64_t expected = _digest->getHashLength();
    uint64_t produced = 0;
    try {
        if (expected > sizeof(_buffer)) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
        _digest->reset();
        _digest->update(chunk.getDataPtr(), chunk.getDataSize());
        produced = _digest->hash(_buffer, expected);
    } catch (const VuriException&) {
        throw;
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    if (produced != expected) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Digest length dose not match : %u != %u", static_cast<unsigned>(expected),
                     static_cast<unsigned>(produced));
        return false;
    }
    if (!sefo::security::SefoMessageDigest::isEqual(chunk.getHashPtr(), chunk.getHashSize(), _buffer, produced)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Digest dose not match (%u, %llu:%zu).", chunk.getFileSequence(), offset,
                     chunk.getDataSize());
        return false;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "validate_dchunk_and_respond_error digest verified (%u, %llu:%u).",
                  chunk.getFileSequence(), offset, static_cast<unsigned>(chunk.getDataSize()));
    return true;
}

}  // namespace _zyr::driver::transfer::responder
