#pragma once

namespace sefo::security::key {

class SefoPrivateKey;
class SefoPublicKey;

// A public key with its private key. The pair always holds its own clones
// of the keys handed to it.
class SefoKeyPair {
public:
    SefoKeyPair() noexcept;
    SefoKeyPair(const SefoPublicKey& publicKey, const SefoPrivateKey& privateKey);
    SefoKeyPair(const SefoKeyPair& other);
    virtual ~SefoKeyPair();

    SefoKeyPair& operator=(const SefoKeyPair& other);

    virtual SefoKeyPair* createClone() const;

    bool hasPublic() const noexcept { return _public != nullptr; }
    bool hasPrivate() const noexcept { return _private != nullptr; }
    // The held key; the pair keeps ownership. Throws SefoIllegalStateException
    // when the key is absent.
    const SefoPublicKey& getPublic() const;
    const SefoPrivateKey& getPrivate() const;

    // Replaces the held keys by clones of the given ones (null: none).
    void _load(const SefoPublicKey* publicKey, const SefoPrivateKey* privateKey);

private:
    SefoPublicKey* _public = nullptr;
    SefoPrivateKey* _private = nullptr;
};

}  // namespace sefo::security::key
