#pragma once

#include <memory>
#include <string>

#include "engine/protocol/security/keys-and-certificates/ZyrsPEMBlockReader.h"
#include "engine/runtime/ZyrFile.h"

namespace sefo::security {
class SefoPKITextEncodedCredential;
}
namespace sefo::security::cert {
class SefoCertificateFactory;
}
namespace sefo::security::key {
class SefoKey;
}

namespace _zyr::security {

// Reads a key file block by block: private keys (PKCS#8, RSA and EC PEM,
// OpenSSH, PuTTY 2 and 3), public keys (PEM, one-line OpenSSH, RFC 4716) and
// certificates, whose public key it yields. Works on a file, with a
// passphrase for encrypted private keys, or on a key text held in memory.
class ZyrsKeyFile : public _zyr::_rt::ZyrFile {
public:
    // Each is owned by the caller; nothing is read yet.
    static ZyrsKeyFile* createInstance(const std::string& path, const std::string& passphrase);
    static ZyrsKeyFile* createInstance(const std::string& text);
    // A file whose text was read already (through the descriptor that was
    // checked), with the passphrase for its encrypted keys; the path may be
    // empty for text that came from no file.
    static ZyrsKeyFile* createInstance(const std::string& path, const std::string& text, const std::string& passphrase);

    ~ZyrsKeyFile() override;

    ZyrFile* createClone() const override;

    // The text of a key file that was read already (empty for the plain
    // file form).
    const std::string& getText() const { return _blocks.text(); }
    // Whether the key file names a path (getPath refuses to answer without).
    bool hasPath() const { return !_path.empty(); }

    virtual bool hasNextKey();
    // Decodes the next block to learn whether it yields a key and leaves it
    // pending.
    virtual bool verifyNextKeyLoadable();
    // The next block's key (private for a private-key block, public for a
    // public-key or certificate block), owned by the caller; null when no
    // block is left or the block holds no key. The block is consumed.
    virtual sefo::security::key::SefoKey* createNextKey();
    // The next block itself, undecoded, owned by the caller.
    virtual sefo::security::SefoPKITextEncodedCredential* createNextKeyAsPEM();

private:
    ZyrsKeyFile(const std::string& path, const std::string& passphrase);
    explicit ZyrsKeyFile(const std::string& text, bool);
    ZyrsKeyFile(const std::string& path, const std::string& text, const std::string& passphrase);

    void _fetchNextPEM();
    // Decode the pending block; on failure the block is discarded and the
    // failure reported as the reader's own.
    sefo::security::key::SefoKey* _loadByPrivateKey();
    sefo::security::key::SefoKey* _loadByPublicKey();
    sefo::security::key::SefoKey* _loadByCertificate();
    sefo::security::key::SefoKey* _loadPending(const char* step);

    bool _fileForm = false;
    std::string _path;
    std::string _passphrase;
    std::unique_ptr<sefo::security::cert::SefoCertificateFactory> _certificateFactory;
    ZyrsPEMBlockReader _blocks;
};

}  // namespace _zyr::security
