// The obscurer against an independent Python reading of its block
// (simplecrypt_reference.py, with zlib and the X.25 CRC), and its failures.
#include "client/shell/SimpleCrypt.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <QtGlobal>

#include "testsupport/RunCommand.h"

namespace {

constexpr quint64 kObscurerKey = 0x0123456789ABCDEFull;

QJsonArray askReference(const QJsonArray& requests) {
    const auto r = zyrtest::runCommand(
        {zyrtest::python(), std::string(ZYR_SOURCE_DIR) + "/client/shell/tests/simplecrypt_reference.py"},
        QJsonDocument(requests).toJson().toStdString());
    EXPECT_EQ(r.status, 0) << r.err;
    return QJsonDocument::fromJson(QByteArray::fromStdString(r.out)).array();
}

QString hexOf(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}
QByteArray bytesOfHex(const QJsonValue& v) {
    return QByteArray::fromHex(v.toString().toLatin1());
}

// Qt messages of the calls in between, for the obscurer's warnings.
struct WarningCapture {
    static QStringList& lines() {
        static QStringList l;
        return l;
    }
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message) { lines().append(message); }
    WarningCapture() {
        lines().clear();
        previous = qInstallMessageHandler(&WarningCapture::handler);
    }
    ~WarningCapture() { qInstallMessageHandler(previous); }
    QtMessageHandler previous;
};

QList<QByteArray> samplePlaintexts() {
    QByteArray binary;
    for (int i = 0; i < 64; ++i) binary.append(static_cast<char>((i * 37 + 11) & 0xFF));
    return {QByteArray(),
            QByteArray("a"),
            QByteArray("hunter2"),
            QString::fromUtf8("p\u00e4ssw\u00f6rd \u2713").toUtf8(),
            QByteArray(300, 'a'),  // compresses
            binary};
}

struct ObscurerModes {
    SimpleCrypt::CompressionMode compression;
    SimpleCrypt::IntegrityProtectionMode protection;
};

const ObscurerModes kObscurerModes[] = {{SimpleCrypt::CompressionAuto, SimpleCrypt::ProtectionChecksum},
                                        {SimpleCrypt::CompressionAlways, SimpleCrypt::ProtectionChecksum},
                                        {SimpleCrypt::CompressionNever, SimpleCrypt::ProtectionHash},
                                        {SimpleCrypt::CompressionAuto, SimpleCrypt::ProtectionNone}};

}  // namespace

// Every block we write reads back with the reference, and the reference,
// given the random byte it found, writes the very same bytes.
TEST(SimpleCrypt, ReferenceReadsOurBlocksAndRewritesThemByteForByte) {
    if (!zyrtest::havePython()) GTEST_SKIP() << "python3 missing";
    QJsonArray decodes;
    QList<QByteArray> blocks;
    QList<QByteArray> plains;
    QList<ObscurerModes> modes;
    for (quint64 key : {kObscurerKey, quint64(0)}) {
        for (const ObscurerModes& m : kObscurerModes) {
            for (const QByteArray& plain : samplePlaintexts()) {
                SimpleCrypt crypt(key);
                crypt.setCompressionMode(m.compression);
                crypt.setIntegrityProtectionMode(m.protection);
                const QByteArray block = crypt.encryptToByteArray(plain);
                ASSERT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError);
                blocks.append(block);
                plains.append(plain);
                modes.append(m);
                decodes.append(QJsonObject{{"op", "decode"}, {"key", QString::number(key)}, {"block", hexOf(block)}});
            }
        }
    }
    const QJsonArray decoded = askReference(decodes);
    ASSERT_EQ(decoded.size(), decodes.size());

    QJsonArray encodes;
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        const QJsonObject d = decoded[i].toObject();
        ASSERT_EQ(d["error"].toInt(-1), 0) << i;
        EXPECT_EQ(bytesOfHex(d["plain"]), plains[i]) << i;
        encodes.append(QJsonObject{{"op", "encode"},
                                   {"key", decodes[i].toObject()["key"]},
                                   {"random", d["random"]},
                                   {"compression", int(modes[i].compression)},
                                   {"protection", int(modes[i].protection)},
                                   {"plain", hexOf(plains[i])}});
    }
    const QJsonArray encoded = askReference(encodes);
    ASSERT_EQ(encoded.size(), encodes.size());
    for (qsizetype i = 0; i < encoded.size(); ++i)
        EXPECT_EQ(hexOf(blocks[i]), encoded[i].toObject()["block"].toString()) << i;

    // The compressible text is stored compressed in automatic mode, the
    // short ones are not.
    EXPECT_EQ(blocks[4].at(1), char(0x03));
    EXPECT_EQ(blocks[2].at(1), char(0x02));
}

// Blocks the reference writes, with every random byte, every mode and both
// flags at once, read back here.
TEST(SimpleCrypt, ReadsBlocksTheReferenceWrites) {
    if (!zyrtest::havePython()) GTEST_SKIP() << "python3 missing";
    QJsonArray encodes;
    QList<QByteArray> plains;
    int n = 0;
    for (const QByteArray& plain : samplePlaintexts()) {
        for (const ObscurerModes& m : kObscurerModes) {
            for (int random : {0, 0x5A, 0xFF}) {
                encodes.append(QJsonObject{{"op", "encode"},
                                           {"key", QString::number(kObscurerKey)},
                                           {"random", (random + n++) & 0xFF},
                                           {"compression", int(m.compression)},
                                           {"protection", int(m.protection)},
                                           {"plain", hexOf(plain)}});
                plains.append(plain);
            }
        }
    }
    const QJsonArray encoded = askReference(encodes);
    ASSERT_EQ(encoded.size(), encodes.size());
    for (qsizetype i = 0; i < encoded.size(); ++i) {
        SimpleCrypt crypt(kObscurerKey);
        const QByteArray block = bytesOfHex(encoded[i].toObject()["block"]);
        EXPECT_EQ(crypt.decryptToByteArray(block), plains[i]) << i;
        EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError) << i;
        // The Base64 text form, with characters outside the alphabet, reads
        // the same.
        QString text = QString::fromLatin1(block.toBase64());
        text.insert(text.size() / 2, QStringLiteral("\n "));
        EXPECT_EQ(crypt.decryptToByteArray(text), plains[i]) << i;
    }

    // With both integrity flags only the checksum counts: a block carrying
    // a checksum but flagged 0x06 reads as the checksum says.
    SimpleCrypt crypt(kObscurerKey);
    QByteArray block = crypt.encryptToByteArray(QByteArray("both"));
    ASSERT_EQ(block.at(1), char(0x02));
    block[1] = char(0x06);
    EXPECT_EQ(crypt.decryptToByteArray(block), QByteArray("both"));
}

TEST(SimpleCrypt, PasswordsAreObscuredWithTheRandomByteAndTheChecksum) {
    SimpleCrypt crypt(kObscurerKey);
    const QString password = QStringLiteral("s3cr\u00e9t");
    QSet<QString> texts;
    for (int i = 0; i < 16; ++i) {
        const QString text = crypt.encryptToString(password);
        EXPECT_EQ(crypt.decryptToString(text), password);
        texts.insert(text);
        const QByteArray block = crypt.encryptToByteArray(password);
        EXPECT_EQ(block.size(), password.toUtf8().size() + 5);
        EXPECT_EQ(block.at(0), char(3));
        EXPECT_EQ(block.at(1), char(0x02));
    }
    EXPECT_GT(texts.size(), 1) << "the random byte never changed";

    const QString empty = crypt.encryptToString(QString());
    EXPECT_EQ(empty.size(), 8);
    EXPECT_EQ(crypt.decryptToString(empty), QString());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError);

    // The key 0 is a key: eight zero bytes.
    SimpleCrypt zero(0);
    EXPECT_TRUE(zero.hasKey());
    EXPECT_EQ(zero.decryptToString(zero.encryptToString(password)), password);
}

TEST(SimpleCrypt, EveryChangedBodyByteFailsTheCheck) {
    SimpleCrypt crypt(kObscurerKey);
    const QByteArray block = crypt.encryptToByteArray(QByteArray("correct horse battery"));
    for (qsizetype i = 2; i < block.size(); ++i) {
        for (int bit : {0x01, 0x80, 0xFF}) {
            QByteArray changed = block;
            changed[i] = static_cast<char>(changed.at(i) ^ bit);
            EXPECT_TRUE(crypt.decryptToByteArray(changed).isEmpty()) << i;
            EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed) << i;
        }
    }
    // A body too short for its checksum or digest fails the same way.
    for (const char* raw : {"\x03\x02\x00", "\x03\x02\x00\x01", "\x03\x04\x00\x01\x02"}) {
        EXPECT_TRUE(crypt.decryptToByteArray(QByteArray(raw, qstrlen(raw + 2) + 3)).isEmpty());
        EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorIntegrityFailed);
    }
}

TEST(SimpleCrypt, RefusesWithoutKeyAndForeignVersionsAndIgnoresShortBlocks) {
    WarningCapture warnings;
    SimpleCrypt keyless;
    EXPECT_FALSE(keyless.hasKey());
    EXPECT_TRUE(keyless.encryptToByteArray(QByteArray("x")).isEmpty());
    EXPECT_EQ(keyless.lastError(), SimpleCrypt::ErrorNoKeySet);
    EXPECT_TRUE(keyless.encryptToString(QStringLiteral("x")).isEmpty());
    EXPECT_TRUE(keyless.decryptToByteArray(QByteArray("\x03\x02\x00\x00\x00", 5)).isEmpty());
    EXPECT_EQ(keyless.lastError(), SimpleCrypt::ErrorNoKeySet);
    EXPECT_EQ(WarningCapture::lines().count(QStringLiteral("No key set.")), 3);

    SimpleCrypt crypt(kObscurerKey);
    QByteArray block = crypt.encryptToByteArray(QByteArray("pw"));
    block[0] = 2;
    EXPECT_TRUE(crypt.decryptToByteArray(block).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
    EXPECT_TRUE(WarningCapture::lines().contains(QStringLiteral("Invalid version or not a cyphertext.")));

    // Two bytes answer empty and leave the last error as it was.
    EXPECT_TRUE(crypt.decryptToByteArray(QByteArray("\x03\x02", 2)).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorUnknownVersion);
    EXPECT_TRUE(crypt.decryptToString(QStringLiteral("not base64 at all!")).isEmpty());
}

// A stored block that states a huge plain length for a few bytes of stream
// is damaged (no block the obscurer writes states a length other than its
// own): it reads as empty, and the four gigabytes it asks for are never
// reserved.
TEST(SimpleCrypt, CompressedPayloadStatingAHugeLengthReadsAsEmpty) {
    // Build the block by hand: flags 0x03, the checksum over a payload of
    // 0xFFFFFFFF followed by a real zlib stream of "x".
    QByteArray payload = qCompress(QByteArray("x"), 9);
    payload[0] = payload[1] = payload[2] = payload[3] = char(0xFF);
    QByteArray body(1, char(0x42));
    const quint16 sum = qChecksum(payload, Qt::ChecksumIso3309);
    body.append(char(sum >> 8));
    body.append(char(sum & 0xFF));
    body += payload;
    // Scramble with the key the same way the obscurer does.
    QByteArray keyParts;
    for (int i = 0; i < 8; ++i) keyParts.append(char((kObscurerKey >> (8 * i)) & 0xFF));
    char last = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        body[i] = char(body.at(i) ^ keyParts.at(i % 8) ^ last);
        last = body.at(i);
    }
    const QByteArray block = QByteArray("\x03\x03", 2) + body;

    SimpleCrypt crypt(kObscurerKey);
    WarningCapture warnings;
    EXPECT_TRUE(crypt.decryptToByteArray(block).isEmpty());
    EXPECT_EQ(crypt.lastError(), SimpleCrypt::ErrorNoError);

    // A compressed block stating its true length reads.
    SimpleCrypt plain(kObscurerKey);
    plain.setCompressionMode(SimpleCrypt::CompressionAlways);
    EXPECT_EQ(plain.decryptToByteArray(plain.encryptToByteArray(QByteArray("x"))), QByteArray("x"));
}
