#include "engine/transfer/initiator/chunks/ZyrdtiChunkSigner.h"

#include <cstdlib>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::initiator::ZyrdtiChunkSigner";
}  // namespace

ZyrdtiChunkSigner::ZyrdtiChunkSigner(std::unique_ptr<_zyr::util::ZyruHashWrapper> digest, uint8_t algorithm)
    : _digest(std::move(digest)), _algorithm(algorithm) {}

ZyrdtiChunkSigner::~ZyrdtiChunkSigner() = default;

std::unique_ptr<ZyrdtiChunkSigner> ZyrdtiChunkSigner::createFor(ZyrdtiManager& manager) {
    uint8_t algorithm = 0;
    _zyr::util::ZyruHashWrapper* digest = manager.createDataChunkIntegrity(&algorithm);
    return _over(digest, algorithm);
}

std::unique_ptr<ZyrdtiChunkSigner> ZyrdtiChunkSigner::createForFiles(ZyrdtiManager& manager) {
    uint8_t algorithm = 0;
    _zyr::util::ZyruHashWrapper* digest = manager.createFileIntegrity(&algorithm);
    return _over(digest, algorithm);
}

std::unique_ptr<ZyrdtiChunkSigner> ZyrdtiChunkSigner::_over(_zyr::util::ZyruHashWrapper* digest, uint8_t algorithm) {
    std::unique_ptr<_zyr::util::ZyruHashWrapper> owned(digest);
    if (!owned) return nullptr;
    return std::make_unique<ZyrdtiChunkSigner>(std::move(owned), algorithm);
}

void ZyrdtiChunkSigner::sign(ZyrdtiDataChunk& chunk) {
    size_t length = _digest->getHashLength();
    ZyrdtiDataChunk::HashBuffer digest(static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : length)));
    if (!digest) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    try {
        _digest->reset();
        _digest->update(chunk.getDataPtr(), chunk.getDataSize());
        length = static_cast<size_t>(_digest->hash(digest.get(), length));
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    chunk.setHash(_algorithm, digest.release(), length);
}

void ZyrdtiChunkSigner::signFile(ZyrdtiDataChunk& chunk) {
    uint8_t value[ZyrdtiDataChunk::FILE_HASH_CAPACITY_];
    try {
        if (chunk.startsFileDigest()) _digest->reset();
        if (chunk.getDataSize() != 0) _digest->update(chunk.getDataPtr(), chunk.getDataSize());
        if (!chunk.hasFin()) return;
        const auto length = static_cast<size_t>(_digest->hash(value, sizeof value));
        chunk.setFileHash(_algorithm, value, length);
    } catch (const sefo::_rt::SefoException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
}

}  // namespace _zyr::driver::transfer::initiator
