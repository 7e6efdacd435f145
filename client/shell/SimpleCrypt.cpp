#include "client/shell/SimpleCrypt.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QtDebug>
#include <QtEndian>

#include <cstdlib>

namespace {

constexpr char kVersion = 3;
constexpr qsizetype kChecksumSize = 2;
constexpr qsizetype kDigestSize = 20;

// Deflate packs at most 1032 bytes into one (zlib's own figure); a stream
// whose stated length the rest of it could not produce is damaged, and is
// refused before Qt allocates that length.
constexpr qint64 kDeflateMaxRatio = 1032;

void seedRandom() {
    std::srand(static_cast<unsigned>(QDateTime::currentMSecsSinceEpoch() & 0xFFFF));
}

QByteArray checksumOf(const QByteArray& payload) {
    QByteArray bytes(kChecksumSize, '\0');
    qToBigEndian<quint16>(qChecksum(payload, Qt::ChecksumIso3309), bytes.data());
    return bytes;
}

QByteArray uncompress(const QByteArray& payload) {
    if (payload.size() < 4) return qUncompress(payload);
    const qint64 stated = qFromBigEndian<quint32>(payload.constData());
    if (stated > (payload.size() - 4) * kDeflateMaxRatio + 1024) {
        qWarning() << "qUncompress: Input data is corrupted";
        return QByteArray();
    }
    return qUncompress(payload);
}

// c[i] = b[i] ^ k[i % 8] ^ c[i - 1]; unscrambling walks the same chain over
// the scrambled bytes.
void scramble(QByteArray& body, const QByteArray& keyParts) {
    char last = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        body[i] = static_cast<char>(body.at(i) ^ keyParts.at(i % 8) ^ last);
        last = body.at(i);
    }
}

void unscramble(QByteArray& body, const QByteArray& keyParts) {
    char last = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char scrambled = body.at(i);
        body[i] = static_cast<char>(scrambled ^ keyParts.at(i % 8) ^ last);
        last = scrambled;
    }
}

}  // namespace

SimpleCrypt::SimpleCrypt() {
    seedRandom();
}

SimpleCrypt::SimpleCrypt(quint64 key) : m_key(key) {
    seedRandom();
    splitKey();
}

void SimpleCrypt::setKey(quint64 key) {
    m_key = key;
    splitKey();
}

void SimpleCrypt::splitKey() {
    m_keyParts.resize(8);
    for (int i = 0; i < 8; ++i) m_keyParts[i] = static_cast<char>((m_key >> (8 * i)) & 0xFF);
}

QByteArray SimpleCrypt::encryptToByteArray(const QString& plaintext) {
    return encryptToByteArray(plaintext.toUtf8());
}

QByteArray SimpleCrypt::encryptToByteArray(QByteArray plaintext) {
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }

    char flags = CryptoFlagNone;
    QByteArray payload = plaintext;
    if (m_compressionMode == CompressionAlways) {
        payload = qCompress(plaintext, 9);
        flags |= CryptoFlagCompression;
    } else if (m_compressionMode == CompressionAuto) {
        QByteArray compressed = qCompress(plaintext, 9);
        if (compressed.size() < plaintext.size()) {
            payload = compressed;
            flags |= CryptoFlagCompression;
        }
    }

    QByteArray integrity;
    if (m_protectionMode == ProtectionChecksum) {
        flags |= CryptoFlagChecksum;
        integrity = checksumOf(payload);
    } else if (m_protectionMode == ProtectionHash) {
        flags |= CryptoFlagHash;
        integrity = QCryptographicHash::hash(payload, QCryptographicHash::Sha1);
    }

    QByteArray body;
    body.reserve(1 + integrity.size() + payload.size());
    body.append(static_cast<char>(std::rand() & 0xFF));
    body.append(integrity);
    body.append(payload);
    scramble(body, m_keyParts);

    QByteArray block;
    block.reserve(2 + body.size());
    block.append(kVersion);
    block.append(flags);
    block.append(body);
    m_lastError = ErrorNoError;
    return block;
}

QString SimpleCrypt::encryptToString(const QString& plaintext) {
    return encryptToString(plaintext.toUtf8());
}

QString SimpleCrypt::encryptToString(QByteArray plaintext) {
    return QString::fromLatin1(encryptToByteArray(std::move(plaintext)).toBase64());
}

QByteArray SimpleCrypt::decryptToByteArray(const QString& cyphertext) {
    return decryptToByteArray(QByteArray::fromBase64(cyphertext.toLatin1()));
}

QByteArray SimpleCrypt::decryptToByteArray(QByteArray cyphertext) {
    if (m_keyParts.isEmpty()) {
        qWarning() << "No key set.";
        m_lastError = ErrorNoKeySet;
        return QByteArray();
    }
    if (cyphertext.size() < 3) return QByteArray();
    if (cyphertext.at(0) != kVersion) {
        qWarning() << "Invalid version or not a cyphertext.";
        m_lastError = ErrorUnknownVersion;
        return QByteArray();
    }

    const char flags = cyphertext.at(1);
    QByteArray body = cyphertext.mid(2);
    unscramble(body, m_keyParts);
    body.remove(0, 1);  // the random byte

    QByteArray payload;
    if (flags & CryptoFlagChecksum) {
        if (body.size() < kChecksumSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        payload = body.mid(kChecksumSize);
        if (body.left(kChecksumSize) != checksumOf(payload)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    } else if (flags & CryptoFlagHash) {
        if (body.size() < kDigestSize) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
        payload = body.mid(kDigestSize);
        if (body.left(kDigestSize) != QCryptographicHash::hash(payload, QCryptographicHash::Sha1)) {
            m_lastError = ErrorIntegrityFailed;
            return QByteArray();
        }
    } else {
        payload = body;
    }

    if (flags & CryptoFlagCompression) payload = uncompress(payload);
    m_lastError = ErrorNoError;
    return payload;
}

QString SimpleCrypt::decryptToString(const QString& cyphertext) {
    return QString::fromUtf8(decryptToByteArray(cyphertext));
}

QString SimpleCrypt::decryptToString(QByteArray cyphertext) {
    return QString::fromUtf8(decryptToByteArray(std::move(cyphertext)));
}
