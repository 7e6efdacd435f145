#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace _zyr::util {
class ZyruHashWrapper;
}
namespace _zyr::driver::transfer {
class ZyrdtDataChunk;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrFile;

// The data chunk writer's check of a chunk against the digest it carries:
// the chunk's digest must be present, of the negotiated algorithm and
// length, and equal to the digest of its data, computed into a fixed buffer
// so that no chunk allocates. Each refusal is logged with its cause.
class ZyrdtrChunkDigestCheck {
public:
    static constexpr size_t DIGEST_CAPACITY_ = 128;

    // digest: the chunk integrity digest, owned; algorithm: its wire id.
    ZyrdtrChunkDigestCheck(std::unique_ptr<_zyr::util::ZyruHashWrapper> digest, uint8_t algorithm);
    ~ZyrdtrChunkDigestCheck();
    ZyrdtrChunkDigestCheck(const ZyrdtrChunkDigestCheck&) = delete;
    ZyrdtrChunkDigestCheck& operator=(const ZyrdtrChunkDigestCheck&) = delete;

    // Whether a chunk of the file carries data to check: not for
    // directories, links, devices and special files, nor for an empty last
    // chunk.
    static bool appliesTo(const ZyrdtrFile& file, const ZyrdtDataChunk& chunk);
    const _zyr::util::ZyruHashWrapper& getDigest() const { return *_digest; }
    // Whether the chunk's data match its digest. A digest that fails or
    // does not fit the buffer throws VuriException (reason 0) with the
    // failure as cause.
    bool verify(const ZyrdtDataChunk& chunk);

private:
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    uint8_t _algorithm = 0;
    uint8_t _buffer[DIGEST_CAPACITY_] = {};
};

}  // namespace _zyr::driver::transfer::responder
