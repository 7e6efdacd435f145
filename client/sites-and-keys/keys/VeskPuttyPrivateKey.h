#pragma once
// Readers of PuTTY key files of versions 2 and 3: one RSA, ECDSA or Ed25519
// key, plain or encrypted with AES-256-CBC (version 2: a SHA-1 derivation,
// version 3: Argon2 with the file's parameters), checked against the file's
// MAC before any key field is used.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"

class VeskSshCursor;

class VeskPuttyPrivateKey : public VeskPrivateKey {
public:
    ~VeskPuttyPrivateKey() override;

protected:
    VeskPuttyPrivateKey(const QByteArray& text, const QString& marker);

    // Reads every line and checks the MAC; true when the key is complete,
    // verified and built.
    bool _prase(const char* passphrase, PassphraseCallback callback, void* userData);
    virtual bool _justLoadLine(const QString& line);
    // The cipher key and IV (bytes 0..47) and the MAC key of this version.
    virtual bool _deriveKeys(const char* passphrase, VeskSecretBytes& material, VeskSecretBytes& macKey) = 0;
    virtual bool _macIsSha256() const = 0;

    // The key when it reads, verifies and builds; null otherwise.
    static VeskPrivateKey* _loadAs(std::unique_ptr<VeskPuttyPrivateKey> key, const char* family, const char* passphrase,
                                   PassphraseCallback callback, void* userData);
    static bool _takeValue(const QString& line, const QString& header, QString* value);
    static uint32_t _number(const QString& value);

    int cipher_ = CIPHER_NONE;

private:
    bool _loadKeyType(const QString& line);
    bool _loadEncryption(const QString& line);
    bool _loadComment(const QString& line);
    bool _loadLineCount(const QString& line, const char* header, int32_t* count);
    bool _verifyMac(const VeskSecretBytes& macKey, const unsigned char* plain, size_t plainLength) const;
    bool _parseDecodedPublicKey();
    bool _parseDecodedPrivateKey(const unsigned char* plain, size_t plainLength);
    bool _createKeyFromParams();

    QByteArray text_;
    QString marker_;
    QString keyType_;
    QString encryption_;
    bool sawKeyType_ = false;
    int32_t publicLinesLeft_ = 0;
    int32_t privateLinesLeft_ = 0;
    bool publicCounted_ = false;
    bool privateCounted_ = false;
    QString macText_;
    QByteArray privateBase64_;
    QByteArray privateBlob_;
    QByteArray publicBase64_;
    QByteArray publicBlob_;
    QByteArray mac_;
    QString comment_;
};

class VeskPuttyVersion2PrivateKey : public VeskPuttyPrivateKey {
public:
    explicit VeskPuttyVersion2PrivateKey(const QByteArray& text);
    static VeskPrivateKey* load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                void* userData);

protected:
    bool _deriveKeys(const char* passphrase, VeskSecretBytes& material, VeskSecretBytes& macKey) override;
    bool _macIsSha256() const override { return false; }
};

class VeskPuttyVersion3PrivateKey : public VeskPuttyPrivateKey {
public:
    explicit VeskPuttyVersion3PrivateKey(const QByteArray& text);
    static VeskPrivateKey* load(const QByteArray& text, const char* passphrase, PassphraseCallback callback,
                                void* userData);

protected:
    bool _justLoadLine(const QString& line) override;
    bool _deriveKeys(const char* passphrase, VeskSecretBytes& material, VeskSecretBytes& macKey) override;
    bool _macIsSha256() const override { return true; }

private:
    int argon2Flavour_ = ARGON2_UNSET;
    uint32_t argon2Memory_ = 0;
    uint32_t argon2Passes_ = 0;
    uint32_t argon2Parallelism_ = 0;
    QByteArray argon2Salt_;
};
