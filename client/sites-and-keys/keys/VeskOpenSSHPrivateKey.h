#pragma once
// Reader of OpenSSH "openssh-key-v1" private keys: plain, or encrypted with
// AES-256-CBC or AES-256-CTR under a bcrypt-pbkdf key.
#include <QByteArray>
#include <cstdint>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"

class VeskSshCursor;
class VeskSshField;

class VeskOpenSSHPrivateKey : public VeskPrivateKey {
public:
    explicit VeskOpenSSHPrivateKey(const QByteArray& decodedBody);
    ~VeskOpenSSHPrivateKey() override;

    // A new key owned by the caller, or null.
    static VeskPrivateKey* load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                void* userData);
    // Whether an OpenSSH key text is encrypted with a cipher, derivation
    // and cost that load follows, in a body whose fields are whole: only
    // such a text needs a passphrase; any other fails to load as it is.
    static bool isReadableEncrypted(const QByteArray& text);

    bool _prase(const char* passphrase, PassphraseCallback callback, void* userData);

private:
    static bool _decodeArmour(const QByteArray& text, QByteArray& body);
    // The body's fields up to its private section, checked.
    bool _parseHeader(VeskSshField& publicKey, VeskSshField& privateSection);
    bool _parseKDFOptions(unsigned char* bytes, uint64_t length);
    bool _parsePrivateKeyPart(unsigned char* bytes, uint64_t length);
    bool _parseRSAPrivateKeyPart(VeskSshCursor& cursor);
    bool _parseECDSAPrivateKeyPart(VeskSshCursor& cursor);
    bool _parseEdDSAPrivateKeyPart(VeskSshCursor& cursor);
    bool _publicKeyMatches(const VeskSshField& fileKey) const;
    void _m_destruct();

    QByteArray decodedBody_;
    int cipher_ = CIPHER_NONE;
    bool kdf_ = false;
    QByteArray salt_;
    uint32_t rounds_ = 0;
};
