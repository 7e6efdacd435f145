#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/transfer/reading/ZyrdtDataChunk.h"

namespace _zyr::driver::transfer::initiator {

// The sending side's chunk: it owns its data buffer, a payload buffer of the
// system's pool, and its digest buffer, until the session takes
// them over. The digest buffer comes from malloc, as the session's DATA
// CHUNK message frees the digest it takes over. Taking a buffer hands its ownership on while the chunk still
// describes the data, so the bytes read from the file reach the session's
// message without a copy.
class ZyrdtiDataChunk : public ZyrdtDataChunk {
public:
    struct FreeHash {
        void operator()(uint8_t* p) const { std::free(p); }
    };
    // A digest buffer before a chunk takes it.
    using HashBuffer = std::unique_ptr<uint8_t[], FreeHash>;

    ZyrdtiDataChunk() = default;
    // Gives back whatever buffer was not taken.
    ~ZyrdtiDataChunk() override;

    // Takes the payload buffer; sizeAligned is its size rounded up for
    // aligned writing, 0 for a plain buffer.
    void setData(uint8_t* buffer, size_t size, size_t sizeAligned = 0);
    // Takes the digest buffer (allocated with malloc).
    void setHash(uint8_t algorithm, uint8_t* buffer, size_t size);
    // The chunk is to carry the digest of its data and does not yet.
    void setDigestDue() { _digestDue = true; }
    bool isDigestDue() const { return _digestDue; }
    // The chunk's data counts towards its file's digest, which the supplier
    // keeps; first: the chunk is the first of a read of the file and starts
    // that digest.
    void setFileDigestDue(bool first) {
        _fileDigestDue = true;
        _fileDigestStart = first;
    }
    bool isFileDigestDue() const { return _fileDigestDue; }
    bool startsFileDigest() const { return _fileDigestStart; }
    // The session sends this chunk without waiting to bundle later ones.
    void setFlush(bool flush) { _flush = flush; }
    bool hasFlush() const { return _flush; }
    // The buffer, now the caller's: a payload buffer goes back to the pool
    // with ZyrSystem::releasePayloadBuffer, a digest buffer with free.
    uint8_t* takeDataPtr();
    uint8_t* takeHashPtr();

private:
    uint8_t* _dataBuffer = nullptr;
    uint8_t* _hashBuffer = nullptr;
    bool _flush = false;
    bool _digestDue = false;
    bool _fileDigestDue = false;
    bool _fileDigestStart = false;
};

}  // namespace _zyr::driver::transfer::initiator
