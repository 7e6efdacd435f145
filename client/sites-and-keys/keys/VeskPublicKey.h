#pragma once
// The public half of an RSA, ECDSA (P-256, P-384, P-521) or Ed25519 key, and
// its one-line RFC 4253 text ("type base64-blob comment").
#include <openssl/types.h>

#include <QByteArray>
#include <QString>

#include "client/sites-and-keys/keys/VeskPKIKey.h"

class VeskPublicKey : public VeskPKIKey {
public:
    // Takes ownership of a key that holds only the public half.
    explicit VeskPublicKey(EVP_PKEY* key);
    ~VeskPublicKey() override;
    VeskPublicKey(const VeskPublicKey&) = delete;
    VeskPublicKey& operator=(const VeskPublicKey&) = delete;

    // A new public key (owned by the caller) with a copy of the public half
    // of key, or null when the key is null or not one of the kinds above.
    static VeskPublicKey* load(const EVP_PKEY* key);

    // The RFC 4253 line with the comment, or an empty text when the key
    // cannot be written (an EC key on another curve).
    QString dumpAsRFC4253(const QString& comment) const;
    // The blob alone (the line's second field, decoded), empty on failure.
    QByteArray rfc4253Blob() const;
    // The line with its comment replaced, or an empty text when the line
    // does not start with a known key type and a Base64 field.
    static QString replaceRFC4253Comment(const QString& line, const QString& comment);
    // The PEM SubjectPublicKeyInfo of an RSA key; empty for other kinds.
    QString dump() const;

    const EVP_PKEY* key() const { return key_; }

    static const QString RFC4253_MAGIC_RSA_;
    static const QString RFC4253_MAGIC_ED25519_;
    static const QString RFC4253_MAGIC_ECDSA_;
    static const QString RFC4253_MAGIC_ECDSA_NISTP256_;
    static const QString RFC4253_MAGIC_ECDSA_NISTP384_;
    static const QString RFC4253_MAGIC_ECDSA_NISTP521_;

private:
    QByteArray _blobRSA() const;
    QByteArray _blobECDSA() const;
    QByteArray _blobEd25519() const;

    EVP_PKEY* key_ = nullptr;
};

// The SSH name of an OpenSSL curve group ("nistp256", ...), or empty.
QString veskSshCurveName(const QString& groupName);
// The SSH name of an EC key's curve, or empty.
QString veskSshCurveNameOf(const EVP_PKEY* key);
