/*
 * Keeps a file's digest inside the chunk itself, so the caller's buffer need not outlive the call.
 */
#include "engine/transfer/reading/ZyrdtDataChunk.h"

#include <cstring>

#include "sefo/rt/SefoIllegalArgumentException.h"

namespace _zyr::driver::transfer {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::transfer::ZyrdtDataChunk";
}

void ZyrdtDataChunk::setFileHash(uint8_t algorithm, const uint8_t* hash, size_t length) {
    if (hash == nullptr || length == 0) return;
    // The length may come from a peer's 16-bit field.
    if (length > FILE_HASH_CAPACITY_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    // 256 bytes fill the array exactly; 257 have already thrown, leaving the earlier digest, size
    // and algorithm as they were.
    std::memcpy(_fileHash, hash, length);
    _fileHashSize = length;
    _fileHashAlgorithm = algorithm;
}

}  // namespace _zyr::driver::transfer
