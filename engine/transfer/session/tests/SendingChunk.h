#pragma once
// A sending side's data chunk as the reader makes it, for the session
// adapters' tests.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/runtime/process/ZyrSystem.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"

namespace transfertest {

// The bytes of file sequence at offset in a payload buffer, with a 2-byte
// digest (algorithm 3) of the offset's low byte and 0xEE.
inline std::unique_ptr<_zyr::driver::transfer::initiator::ZyrdtiDataChunk> sendingChunk(uint32_t sequence,
                                                                                        uint64_t offset,
                                                                                        const std::string& bytes) {
    auto chunk = std::make_unique<_zyr::driver::transfer::initiator::ZyrdtiDataChunk>();
    chunk->setFileSequence(sequence);
    chunk->setSourceInfo(offset, bytes.size());
    auto* data = static_cast<uint8_t*>(_zyr::_rt::ZyrSystem::acquirePayloadBuffer(bytes.size()));
    std::memcpy(data, bytes.data(), bytes.size());
    chunk->setData(data, bytes.size());
    auto* digest = static_cast<uint8_t*>(std::malloc(2));
    digest[0] = static_cast<uint8_t>(offset);
    digest[1] = 0xEE;
    chunk->setHash(3, digest, 2);
    return chunk;
}

}  // namespace transfertest
