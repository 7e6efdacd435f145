#pragma once

#include <cstdint>
#include <memory>

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiDataChunk;
class ZyrdtiManager;

// The digests a sending-side chunk carries: that of its own data, and with
// a file's fin chunk that of the whole file, run over the file's chunks in
// queue order. The generator marks the chunks that carry or count towards
// one, the first chunk of each read of a file starting its file digest
// anew; the supplier digests them on its own thread, beside the
// generator's reads, or the generator itself when it hands its chunks to
// the session directly (there its reader keeps the file digest).
class ZyrdtiChunkSigner {
public:
    // digest: the chunk or file integrity digest, owned; algorithm: its wire
    // id.
    ZyrdtiChunkSigner(std::unique_ptr<_zyr::util::ZyruHashWrapper> digest, uint8_t algorithm);
    ~ZyrdtiChunkSigner();
    // The signer of the transfer's chunk integrity digest; null without
    // one.
    static std::unique_ptr<ZyrdtiChunkSigner> createFor(ZyrdtiManager& manager);
    // The signer of the transfer's file integrity digest; null without one.
    static std::unique_ptr<ZyrdtiChunkSigner> createForFiles(ZyrdtiManager& manager);
    ZyrdtiChunkSigner(const ZyrdtiChunkSigner&) = delete;
    ZyrdtiChunkSigner& operator=(const ZyrdtiChunkSigner&) = delete;

    const _zyr::util::ZyruHashWrapper& getDigest() const { return *_digest; }
    // Gives the chunk the digest of its data, in a buffer from malloc that
    // the chunk takes. No memory: SefoStdException; a digest that fails:
    // VuriException (reason 0) with the failure as cause.
    void sign(ZyrdtiDataChunk& chunk);
    // Adds the chunk's data to its file's digest, started anew at a chunk
    // that starts a read; a fin chunk gets the finished digest. A digest
    // that fails: VuriException (reason 0) with the failure as cause.
    void signFile(ZyrdtiDataChunk& chunk);

private:
    static std::unique_ptr<ZyrdtiChunkSigner> _over(_zyr::util::ZyruHashWrapper* digest, uint8_t algorithm);

    std::unique_ptr<_zyr::util::ZyruHashWrapper> _digest;
    uint8_t _algorithm = 0;
};

}  // namespace _zyr::driver::transfer::initiator
