#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/transfer/reading/ZyrdtDataChunk.h"
#include "engine/transfer/reading/ZyrdtDigestValue.h"

namespace _zyr::driver::transfer::responder {

// The receiving side's chunk, as the facade builds it from one data-chunk
// element. It owns the blocks the message layer handed over and describes
// the bytes in place, so the data travel from the message to the file's
// writer without a copy. The chunk holds either one received block that
// carries digest and data (a block of the C library's heap, given back to
// the message layer's block pool), or a data block of its own (a
// payload buffer of the system object) with a separate digest block (freed
// with free); each is released with the chunk.
class ZyrdtrDataChunk : public ZyrdtDataChunk {
public:
    ZyrdtrDataChunk() = default;
    ~ZyrdtrDataChunk() override;

    // Takes the received block (one of the C library's heap); data and
    // digest point into it. A block held before is released.
    void setBuffer(uint8_t* buffer, uint8_t* data, size_t length, uint8_t hashAlgorithm, uint8_t* hash,
                   size_t hashLength);
    // Takes the data block and the digest block (either may be null); the
    // aligned length is that of a data block padded for aligned writing, 0
    // otherwise. Blocks held before are released.
    void setBuffers(uint8_t* data, size_t length, size_t alignedLength, uint8_t hashAlgorithm, uint8_t* hash,
                    size_t hashLength);
    // Describes a digest the chunk does not own.
    void setHash(uint8_t algorithm, uint8_t* hash, size_t length) { _setHash(algorithm, hash, length); }

    // What the digest stage found before the writer takes the chunk: whether
    // the data match the chunk's digest (false until checked), and with a
    // file's last chunk the digest of the file's data (absent when it could
    // not be finished).
    void setDigestMatched(bool matched) { _digestMatched = matched; }
    bool isDigestMatched() const { return _digestMatched; }
    void setFileDigestComputed(const uint8_t* bytes, uint16_t length) {
        _fileDigestComputed.set(CLAZZ_, bytes, length, 0);
    }
    const ZyrdtDigestValue& getFileDigestComputed() const { return _fileDigestComputed; }

private:
    static constexpr const char* CLAZZ_ = "_zyr::driver::transfer::responder::ZyrdtrDataChunk";

    void _releaseBuffer();
    void _releaseBlocks();

    uint8_t* _receivedBuffer = nullptr;
    uint8_t* _dataBlock = nullptr;
    uint8_t* _hashBlock = nullptr;
    bool _digestMatched = false;
    ZyrdtDigestValue _fileDigestComputed;
};

}  // namespace _zyr::driver::transfer::responder
