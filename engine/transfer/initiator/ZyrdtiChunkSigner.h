#pragma once

#include <cstdint>
#include <memory>

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiDataChunk;
class ZyrdtiManager;

// The digest a sending-side chunk carries of its own data. The generator
// marks the chunks that carry one; the supplier digests them on its own
// thread, beside the generator's reads, or the generator itself when it
// hands its chunks to the session directly.
class ZyrdtiChunkSigner {
public:
    // digest: the chunk integrity digest, owned; algorithm: its wire id.
    ZyrdtiChunkSigner(std::unique_ptr<_zyr::util::ZyruHashWrapper> digest, uint8_t algorithm);
    ~ZyrdtiChunkSigner();
    // The signer of the transfer's chunk integrity digest; null without
    // one.
    static std::unique_ptr<ZyrdtiChunkSigner> createFor(ZyrdtiManager& manager);
    ZyrdtiChunkSigner(const ZyrdtiChunkSigner&) = delete;
    ZyrdtiChunkSigner& operator=(const ZyrdtiChunkSigner&) = delete;

    const _zyr::util::ZyruHashWrapper& getDigest() const { return *_digest; }
    // Gives the chunk the digest of its data, in a buffer from malloc that
    // the chunk takes. No memory: SefoStdException; a digest that fails:
    // VuriException (reason 0) with the failure as cause.
    void sign(ZyrdtiDataChunk& chunk);

private:
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    uint8_t _algorithm = 0;
};

}  // namespace _zyr::driver::transfer::initiator
