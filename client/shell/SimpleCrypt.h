#pragma once
// Reversible scrambling of a short secret into a self-describing block with
// an integrity check, and its Base64 text. The block keeps the layout that
// stored sites were written with:
//
//   byte 0      version, 3
//   byte 1      flags: 0x01 compressed payload, 0x02 checksum, 0x04 SHA-1
//   bytes 2...  body scrambled with the key: one random byte, the checksum
//               (2 bytes, big-endian) or the digest (20 bytes), the payload
//
// This is an obscurer, not encryption: anyone holding the key (and the key
// is built into the client) reverses it. Secrets that matter live in the
// system keyring (VeskSitePasswordKeyring).
#include <QByteArray>
#include <QString>
#include <QtGlobal>

class SimpleCrypt {
public:
    enum CompressionMode { CompressionAuto = 0, CompressionAlways = 1, CompressionNever = 2 };
    enum IntegrityProtectionMode { ProtectionNone = 0, ProtectionChecksum = 1, ProtectionHash = 2 };
    enum Error { ErrorNoError = 0, ErrorNoKeySet = 1, ErrorUnknownVersion = 2, ErrorIntegrityFailed = 3 };
    enum CryptoFlag {
        CryptoFlagNone = 0,
        CryptoFlagCompression = 0x01,
        CryptoFlagChecksum = 0x02,
        CryptoFlagHash = 0x04
    };

    // Without a key every call fails with ErrorNoKeySet.
    SimpleCrypt();
    explicit SimpleCrypt(quint64 key);

    void setKey(quint64 key);
    bool hasKey() const { return !m_keyParts.isEmpty(); }
    quint64 key() const { return m_key; }

    void setCompressionMode(CompressionMode mode) { m_compressionMode = mode; }
    CompressionMode compressionMode() const { return m_compressionMode; }
    void setIntegrityProtectionMode(IntegrityProtectionMode mode) { m_protectionMode = mode; }
    IntegrityProtectionMode integrityProtectionMode() const { return m_protectionMode; }
    Error lastError() const { return m_lastError; }

    // Empty on failure.
    QByteArray encryptToByteArray(const QString& plaintext);
    QByteArray encryptToByteArray(QByteArray plaintext);
    QString encryptToString(const QString& plaintext);
    QString encryptToString(QByteArray plaintext);

    // Empty on failure; text input is Base64 (characters outside its
    // alphabet are skipped).
    QByteArray decryptToByteArray(const QString& cyphertext);
    QByteArray decryptToByteArray(QByteArray cyphertext);
    QString decryptToString(const QString& cyphertext);
    QString decryptToString(QByteArray cyphertext);

private:
    void splitKey();

    quint64 m_key = 0;
    QByteArray m_keyParts;
    CompressionMode m_compressionMode = CompressionAuto;
    IntegrityProtectionMode m_protectionMode = ProtectionChecksum;
    Error m_lastError = ErrorNoError;
};
