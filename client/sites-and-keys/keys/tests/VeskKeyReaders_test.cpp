// The readers' own rules: recognition by the first line, the PuTTY MAC, the
// checks of loaded keys, the bounds of the derivations and the passphrase,
// what files need a passphrase at all, and the stop of a derivation.
#include <gtest/gtest.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/tests/KeyFiles.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

std::unique_ptr<VeskPrivateKey> loadKey(const QByteArray& text, const char* passphrase = nullptr) {
    return std::unique_ptr<VeskPrivateKey>(VeskPrivateKey::load(text, passphrase, nullptr, nullptr));
}

TEST(VeskKeyReaders, TheFirstNonEmptyLineTellsTheForm) {
    struct Case {
        QByteArray text;
        QString marker;
        int flag;  // 0 openssl, 1 openssh, 2 putty2, 3 putty3, -1 none
    };
    const std::vector<Case> cases = {
        {"-----begin rsa private key-----\n", VeskPrivateKey::PKCS1_RSA_BEGIN_LINE_, 0},
        {"\r\n\n-----BEGIN PRIVATE KEY-----\r\n", VeskPrivateKey::PKCS8_BEGIN_LINE_, 0},
        {"-----BEGIN EC PRIVATE KEY-----\n", VeskPrivateKey::SEC1_EC_BEGIN_LINE_, 0},
        {"-----BEGIN ENCRYPTED PRIVATE KEY-----\n", VeskPrivateKey::PKCS8_ENCRYPTED_BEGIN_LINE_, 0},
        {"-----Begin OpenSSH Private Key-----\n", VeskPrivateKey::OPENSSH_BEGIN_LINE_, 1},
        {"PuTTY-User-Key-File-2: ssh-rsa\n", VeskPrivateKey::PUTTY2_MARKER_, 2},
        {"PuTTY-User-Key-File-3: ssh-ed25519\n", VeskPrivateKey::PUTTY3_MARKER_, 3},
        {" -----BEGIN RSA PRIVATE KEY-----\n", "", -1},
        {"-----BEGIN RSA PRIVATE KEY----- \n", "", -1},
        {"-----BEGIN PUBLIC KEY-----\n", "", -1},
        {"comment\nPuTTY-User-Key-File-2: ssh-rsa\n", "", -1},
        {"puttY-User-Key-File-2: ssh-rsa\n", "", -1},
        {"", "", -1},
        {"\n\r\n  \n", "", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        bool flags[4] = {true, true, true, true};
        EXPECT_EQ(VeskPrivateKey::_detectsLoadingKeyFormat(c.text, &flags[0], &flags[1], &flags[2], &flags[3]),
                  c.marker);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(flags[i], i == c.flag) << i;
        if (c.flag < 0) {
            EXPECT_EQ(loadKey(c.text), nullptr);
        }
    }
}

// An OpenSSH text with its body's rounds (or, past the rounds, anything)
// replaced.
QByteArray withBody(const QByteArray& text, const std::function<void(QByteArray&)>& change) {
    const int begin = text.indexOf('\n') + 1;
    const int end = text.indexOf("-----END");
    QByteArray body = QByteArray::fromBase64(text.mid(begin, end - begin));
    change(body);
    return "-----BEGIN OPENSSH PRIVATE KEY-----\n" + body.toBase64() + "\n-----END OPENSSH PRIVATE KEY-----\n";
}

// Where an ed25519 aes256-ctr file's rounds are: the magic, the cipher and
// kdf names, the options' length and the salt.
constexpr int ROUNDS_AT = 15 + 4 + 10 + 4 + 6 + 4 + 4 + 16;

QByteArray be32(quint32 n) {
    return QByteArray(1, char(n >> 24)) + char(n >> 16) + char(n >> 8) + char(n);
}

class VeskKeyReaderFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!keytools::have("puttygen") || !keytools::have("ssh-keygen")) GTEST_SKIP() << "a key tool is missing";
        keytools::write(dir.filePath("empty"), "");
    }
    QByteArray putty(const QStringList& type, const QString& name) {
        const QString path = dir.filePath(name);
        const auto r = run(QStringList{"puttygen", "-q", "-C", "a comment", "-o", path, "-O", "private", "--ppk-param",
                                       "version=2", "--new-passphrase", dir.filePath("empty")} +
                           type);
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return keytools::readAll(path);
    }
    QByteArray ssh(const QStringList& args, const QString& name) {
        const QString path = dir.filePath(name);
        EXPECT_EQ(run(QStringList{"ssh-keygen", "-q", "-f", path} + args).status, 0);
        return keytools::readAll(path);
    }
    QTemporaryDir dir;
};

// The MAC covers the comment and the public blob: changing either fails
// the file, and so does a file without its MAC line.
TEST_F(VeskKeyReaderFiles, APuttyFileWhoseCommentOrPublicBlobChangedFailsItsMac) {
    const QByteArray text = putty({"-t", "ed25519"}, "a");
    const QByteArray other = putty({"-t", "ed25519"}, "b");
    ASSERT_NE(loadKey(text), nullptr);
    QByteArray comment = text;
    comment.replace("Comment: a comment", "Comment: b comment");
    EXPECT_EQ(loadKey(comment), nullptr);
    keyfiles::Ppk mixed = keyfiles::Ppk::parse(text);
    const QByteArray ownPublic = mixed.publicBlob.toBase64();
    QByteArray swapped = text;
    swapped.replace(ownPublic.left(64), keyfiles::Ppk::parse(other).publicBlob.toBase64().left(64));
    ASSERT_NE(swapped, text);
    EXPECT_EQ(loadKey(swapped), nullptr);
    QByteArray noMac = text.left(text.indexOf("Private-MAC"));
    EXPECT_EQ(loadKey(noMac), nullptr);
    // The helper's own file, with a fresh MAC, loads.
    EXPECT_NE(loadKey(mixed.write()), nullptr);
}

struct LoadCase {
    const char* name;
    QByteArray text;
    bool loads;
};

// Each text loads a key, or none, as its case says.
void expectLoads(const std::vector<LoadCase>& cases) {
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(loadKey(c.text) != nullptr, c.loads);
    }
}

// The header lines of a PuTTY file: the encryption value in any case, a
// line the format does not name ignored; a blank before a colon, another
// cipher or a line count that is no number fail.
TEST_F(VeskKeyReaderFiles, APuttyFilesHeaderLinesAreReadByTheirRules) {
    const keyfiles::Ppk plain = keyfiles::Ppk::parse(putty({"-t", "ed25519"}, "lines"));
    keyfiles::Ppk capitals = plain;
    capitals.encryption = "NONE";
    const QByteArray text = plain.write();
    const QByteArray noNumber = QByteArray(text).replace("Public-Lines: 2", "Public-Lines: two");
    ASSERT_NE(noNumber, text);
    expectLoads({
        {"as written", text, true},
        {"encryption in capitals", capitals.write(), true},
        {"a line of its own", QByteArray(text).replace("\nComment:", "\nNote: kept\nComment:"), true},
        {"a blank before the colon", QByteArray(text).replace("Encryption:", "Encryption :"), false},
        {"another cipher", QByteArray(text).replace("Encryption: none", "Encryption: aes128-cbc"), false},
        {"no number of lines", noNumber, false},
    });
}

// A file whose public half belongs to another key than its private half is
// refused, even with a MAC that matches: RSA, ECDSA and Ed25519.
TEST_F(VeskKeyReaderFiles, AKeyWhoseHalvesDisagreeIsRefused) {
    for (const QStringList& type : {QStringList{"-t", "rsa", "-b", "2048"}, QStringList{"-t", "ecdsa", "-b", "256"},
                                    QStringList{"-t", "ed25519"}}) {
        SCOPED_TRACE(type.join(' ').toStdString());
        keyfiles::Ppk a = keyfiles::Ppk::parse(putty(type, "a"));
        const keyfiles::Ppk b = keyfiles::Ppk::parse(putty(type, "b"));
        ASSERT_NE(loadKey(a.write()), nullptr);
        a.privateBlob = b.privateBlob;
        EXPECT_EQ(loadKey(a.write()), nullptr);
    }
}

TEST(VeskKeyReaders, MpintsAreNonNegativeAndBounded) {
    struct Case {
        QByteArray bytes;
        int expectedBits;  // -1: refused
    };
    for (const Case& c : {Case{"", 0}, Case{QByteArray("\x00\x80", 2), 8}, Case{QByteArray("\x7f", 1), 7},
                          Case{QByteArray("\x80\x01", 2), -1}, Case{QByteArray("\xff", 1), -1},
                          Case{QByteArray(2049, '\x01'), 16385}, Case{QByteArray(2050, '\x01'), -1}}) {
        BIGNUM* n = VeskPrivateKey::_createBigNumberFromMpInt(
            reinterpret_cast<const unsigned char*>(c.bytes.constData()), int(c.bytes.size()));
        if (c.expectedBits < 0) {
            EXPECT_EQ(n, nullptr) << c.bytes.toHex().left(8).toStdString();
        } else {
            ASSERT_NE(n, nullptr);
            EXPECT_EQ(BN_num_bits(n), c.expectedBits);
            EXPECT_FALSE(BN_is_negative(n));
        }
        BN_clear_free(n);
    }
}

// Key-derivation parameters from a file that ask for more than the bounds
// are refused at once instead of running: bcrypt rounds, Argon2 memory and
// passes. A derivation that runs asks its stop between its rounds; a
// refused one never starts, so it never asks.
TEST_F(VeskKeyReaderFiles, UnboundedDerivationParametersAreRefusedAtOnce) {
    int derivationSteps = 0;
    const VeskPrivateKey::DerivationStop counting([&derivationSteps] {
        ++derivationSteps;
        return false;
    });
    const QByteArray text = ssh({"-t", "ed25519", "-N", "secret words", "-a", "16"}, "ssh");
    ASSERT_NE(loadKey(text, "secret words"), nullptr);
    EXPECT_GT(derivationSteps, 0) << "the bcrypt of a bounded file asked no stop";
    const int begin = text.indexOf('\n') + 1;
    const int end = text.indexOf("-----END");
    QByteArray body = QByteArray::fromBase64(text.mid(begin, end - begin));
    // magic, cipher "aes256-ctr", kdf "bcrypt", then the options' length,
    // the salt and the rounds.
    const int rounds = 15 + 4 + 10 + 4 + 6 + 4 + 4 + 16;
    ASSERT_EQ(body.mid(rounds, 4), QByteArray("\x00\x00\x00\x10", 4));
    body.replace(rounds, 4, QByteArray("\xff\xff\xff\xff", 4));
    const QByteArray hostile =
        "-----BEGIN OPENSSH PRIVATE KEY-----\n" + body.toBase64() + "\n-----END OPENSSH PRIVATE KEY-----\n";
    derivationSteps = 0;
    EXPECT_EQ(loadKey(hostile, "secret words"), nullptr);
    EXPECT_EQ(derivationSteps, 0) << "bcrypt ran for 2^32 - 1 rounds";

    const QString ppk = dir.filePath("v3");
    keytools::write(dir.filePath("pass"), "secret words\n");
    ASSERT_EQ(run({"puttygen", "-q", "-t", "ed25519", "-o", ppk, "--ppk-param", "memory=8192,passes=2",
                   "--new-passphrase", dir.filePath("pass")})
                  .status,
              0);
    const QByteArray v3 = keytools::readAll(ppk);
    derivationSteps = 0;
    ASSERT_NE(loadKey(v3, "secret words"), nullptr);
    EXPECT_GT(derivationSteps, 0) << "the Argon2 of a bounded file asked no stop";
    for (const auto& [from, to] :
         {std::pair<QByteArray, QByteArray>{"Argon2-Memory: 8192", "Argon2-Memory: 4294967295"},
          {"Argon2-Passes: 2", "Argon2-Passes: 100000"},
          {"Argon2-Parallelism: 1", "Argon2-Parallelism: 4000"}}) {
        QByteArray changed = v3;
        changed.replace(from, to);
        ASSERT_NE(changed, v3) << from.toStdString();
        derivationSteps = 0;
        EXPECT_EQ(loadKey(changed, "secret words"), nullptr) << to.toStdString();
        EXPECT_EQ(derivationSteps, 0) << to.toStdString();
    }
    // A cost past the client's bounds needs no passphrase: it fails as it is.
    EXPECT_TRUE(VeskPrivateKey::isEncryptedText(v3));
    for (const auto& [from, to] : {std::pair<QByteArray, QByteArray>{"Argon2-Memory: 8192", "Argon2-Memory: 262145"},
                                   {"Argon2-Passes: 2", "Argon2-Passes: 1000"}}) {
        QByteArray changed = v3;
        changed.replace(from, to);
        EXPECT_FALSE(VeskPrivateKey::isEncryptedText(changed)) << to.toStdString();
    }
}

int givePassphrase(char* buf, int size, int, void* data) {
    auto* state = static_cast<std::pair<QByteArray, int>*>(data);
    ++state->second;
    const int n = std::min(int(state->first.size()), size);
    std::memcpy(buf, state->first.constData(), size_t(n));
    return n;
}

// The armour and the body's layout of an unencrypted OpenSSH file: the
// armour lines in any case and blank lines are taken; no end line, KDF
// options without a KDF, two keys or an unknown key type fail.
TEST_F(VeskKeyReaderFiles, AnOpensshFileNeedsItsArmourAndOneKeyOfAKnownType) {
    const QByteArray text = ssh({"-t", "ed25519", "-N", ""}, "plain");
    // The magic, the cipher and KDF names "none", then the options' length.
    constexpr int OPTIONS_AT = 15 + 8 + 8;
    expectLoads({
        {"as written", text, true},
        {"armour in lower case, blank lines",
         "\n" + QByteArray(text).toLower().left(text.indexOf('\n') + 1) + "\n" +
             text.mid(text.indexOf('\n') + 1)
                 .replace("-----END OPENSSH PRIVATE KEY-----", "-----end openssh private key-----"),
         true},
        {"no end line", text.left(text.indexOf("-----END")), false},
        {"options without a KDF",
         withBody(text, [](QByteArray& b) { b = b.left(OPTIONS_AT) + be32(4) + "abcd" + b.mid(OPTIONS_AT + 4); }),
         false},
        {"two keys", withBody(text, [](QByteArray& b) { b.replace(OPTIONS_AT + 4, 4, be32(2)); }), false},
        {"unknown key type",
         withBody(text, [](QByteArray& b) { b.replace(b.lastIndexOf("ssh-ed25519"), 11, "ssh-ed25518"); }), false},
    });
}

// Without a passphrase argument the callback is asked once; a passphrase
// of 255 bytes is taken, one of 256 refused, from either source.
TEST_F(VeskKeyReaderFiles, ThePassphraseComesFromTheCallbackOnceAndIsShorterThan256Bytes) {
    const QByteArray text = ssh({"-t", "ed25519", "-N", "secret words"}, "ssh");
    std::pair<QByteArray, int> state{"secret words", 0};
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(text, nullptr, givePassphrase, &state));
    EXPECT_NE(key, nullptr);
    EXPECT_EQ(state.second, 1);
    // An empty passphrase argument with an encrypted PEM file asks too.
    const QString pem = dir.filePath("pem");
    ssh({"-t", "ecdsa", "-N", "secret words", "-m", "PKCS8"}, "pem");
    state.second = 0;
    key.reset(VeskPrivateKey::load(keytools::readAll(pem), "", givePassphrase, &state));
    EXPECT_NE(key, nullptr);
    EXPECT_GE(state.second, 1);

    for (int length : {255, 256}) {
        const QByteArray passphrase(length, 'p');
        VeskSecretBytes out;
        EXPECT_EQ(VeskPrivateKey::_obtainPassphrase(passphrase.constData(), nullptr, nullptr, out), length == 255);
        std::pair<QByteArray, int> given{passphrase, 0};
        EXPECT_EQ(VeskPrivateKey::_obtainPassphrase(nullptr, givePassphrase, &given, out), length == 255);
        EXPECT_EQ(given.second, 1);
    }
}

TEST(VeskKeyReaders, CbcNeedsWholeBlocksAndCtrTakesAnyLength) {
    const unsigned char data[33] = {0};
    for (size_t length : {size_t(16), size_t(32), size_t(17), size_t(33)}) {
        for (int cipher : {int(VeskPrivateKey::CIPHER_AES256_CBC), int(VeskPrivateKey::CIPHER_AES256_CTR)}) {
            size_t plainLength = 0;
            unsigned char* plain =
                VeskPrivateKey::_decrypt(data, length, "pass", cipher, VeskPrivateKey::KDF_PUTTY2, nullptr, 0, 0,
                                         VeskPrivateKey::ARGON2_UNSET, 0, 0, true, &plainLength);
            const bool expected = cipher == VeskPrivateKey::CIPHER_AES256_CTR || length % 16 == 0;
            EXPECT_EQ(plain != nullptr, expected) << cipher << " " << length;
            if (plain != nullptr) {
                EXPECT_EQ(plainLength, length);
            }
            std::free(plain);
        }
    }
    size_t keyLength = 0;
    EXPECT_EQ(VeskPrivateKey::_createKey("pass", VeskPrivateKey::KDF_NONE, nullptr, 0, 0, -1, 0, 0, &keyLength),
              nullptr);
    EXPECT_EQ(VeskPrivateKey::_createPuTTYArgon2Key("pass", nullptr, 0, 1, 3, 8192, 1, &keyLength), nullptr);
}

// The names and strengths of each kind of key, in both forms; a curve the
// client does not know has neither.
TEST(VeskKeyReaders, EachKindOfKeyHasItsNameAndStrength) {
    struct Case {
        EVP_PKEY* key;
        const char* name;
        const char* family;
        int bits;
    };
    for (const Case& c : {Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048)), "rsa", "rsa", 2048},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), "ecdsa-nistp256", "ecdsa", 256},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"), "ecdsa-nistp384", "ecdsa", 384},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-521"), "ecdsa-nistp521", "ecdsa", 521},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), "ed25519", "eddsa", 255},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "secp256k1"), "", "", -1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.key, nullptr);
        VeskPrivateKey key(c.key);
        EXPECT_EQ(key.algorithmName(), QLatin1String(c.name));
        EXPECT_EQ(key.algorithmName(true), QLatin1String(c.family));
        EXPECT_EQ(key.strengthBits(), c.bits);
        EXPECT_EQ(key.isRSA(), c.bits == 2048);
        EXPECT_EQ(key.isEcurve(), c.bits != 2048);
        EXPECT_EQ(key.bitsRSA(), c.bits == 2048 ? 2048 : 0);
    }
}

TEST(VeskKeyReaders, AKeyWithoutAKeyObjectHasNoNameOrStrength) {
    VeskPrivateKey empty;
    EXPECT_EQ(empty.strengthBits(), -1);
    EXPECT_TRUE(empty.algorithmName().isEmpty());
    EXPECT_EQ(empty.publicKey(), nullptr);
    EXPECT_TRUE(empty.dump("x").isEmpty());
    EXPECT_FALSE(empty.isRSA());
    EXPECT_FALSE(empty.isEcurve());
}

}  // namespace

namespace {

QStringList* logged = nullptr;

void collect(QtMsgType, const QMessageLogContext&, const QString& message) {
    if (logged != nullptr) logged->append(message);
}

// Loading, failing and writing keys logs its steps, never the passphrase
// or any line of the key text.
TEST_F(VeskKeyReaderFiles, NeitherPassphraseNorKeyTextReachesTheLog) {
    const QByteArray openssh = ssh({"-t", "ecdsa", "-N", "secret words"}, "ssh");
    keytools::write(dir.filePath("pass"), "secret words\n");
    const QString ppk = dir.filePath("ppk");
    ASSERT_EQ(run({"puttygen", "-q", "-t", "rsa", "-b", "2048", "-o", ppk, "--ppk-param", "memory=8192,passes=1",
                   "--new-passphrase", dir.filePath("pass")})
                  .status,
              0);
    QStringList messages;
    logged = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(collect);
    const QByteArray putty = keytools::readAll(ppk);
    for (const QByteArray& text : {openssh, putty}) {
        for (const char* passphrase : {"secret words", "secret wordz"}) {
            std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(text, passphrase, nullptr, nullptr));
            if (key) key->dump("secret words");
        }
        std::unique_ptr<VeskPrivateKey>(
            VeskPrivateKey::load(text.left(text.size() / 2), "secret words", nullptr, nullptr));
    }
    qInstallMessageHandler(previous);
    logged = nullptr;
    ASSERT_FALSE(messages.isEmpty());
    for (const QString& m : messages) {
        EXPECT_FALSE(m.contains("secret")) << m.toStdString();
        for (const QByteArray& text : {openssh, putty}) {
            for (const QByteArray& line : text.split('\n')) {
                if (line.size() > 16) {
                    EXPECT_FALSE(m.contains(QString::fromLatin1(line))) << m.toStdString();
                }
            }
        }
    }
}

}  // namespace

namespace {

QByteArray der(unsigned char tag, const QByteArray& body) {
    QByteArray out(1, char(tag));
    if (body.size() < 128) {
        out.append(char(body.size()));
    } else {
        out.append(char(0x82)).append(char(body.size() >> 8)).append(char(body.size()));
    }
    return out + body;
}

// An encrypted PKCS#8 block whose PBKDF2 asks for the given iterations; its
// ciphertext is never reached.
QByteArray pkcs8WithIterations(quint32 iterations) {
    const QByteArray pbes2 = QByteArray::fromHex("06092a864886f70d01050d");
    const QByteArray pbkdf2 = QByteArray::fromHex("06092a864886f70d01050c");
    const QByteArray aes = QByteArray::fromHex("060960864801650304012a");
    QByteArray count;
    for (quint32 n = iterations; n != 0; n >>= 8) count.prepend(char(n & 0xff));
    if (count.isEmpty() || (quint8(count[0]) & 0x80) != 0) count.prepend('\0');
    const QByteArray kdf = der(0x30, pbkdf2 + der(0x30, der(0x04, QByteArray(16, 's')) + der(0x02, count)));
    const QByteArray cipher = der(0x30, aes + der(0x04, QByteArray(16, 'i')));
    const QByteArray algorithm = der(0x30, pbes2 + der(0x30, kdf + cipher));
    const QByteArray info = der(0x30, algorithm + der(0x04, QByteArray(64, 'c')));
    return "-----BEGIN ENCRYPTED PRIVATE KEY-----\n" + info.toBase64() + "\n-----END ENCRYPTED PRIVATE KEY-----\n";
}

// An encrypted PKCS#8 file's iteration count is bounded before OpenSSL
// derives anything: a count of 2^31 - 1 is refused as it stands, while a
// count of 2048 goes on to the derivation (and fails at the ciphertext).
TEST(VeskKeyReaders, Pkcs8IterationsAreBounded) {
    for (const auto& [iterations, refused] : {std::pair<quint32, bool>{0x7fffffff, true}, {2048, false}}) {
        SCOPED_TRACE(iterations);
        QStringList messages;
        logged = &messages;
        const QtMessageHandler previous = qInstallMessageHandler(collect);
        EXPECT_EQ(loadKey(pkcs8WithIterations(iterations), "pass"), nullptr);
        qInstallMessageHandler(previous);
        logged = nullptr;
        EXPECT_EQ(messages.join('\n').contains("[kdf_params_refused]"), refused) << messages.join('\n').toStdString();
    }
}

// A file at the bound loads; past it (the counts a hostile file gave, up
// to the reader's old limit) it is no encrypted key we would ask a
// passphrase for and fails at once. So do a file with a cipher we do not
// read and damaged copies of a good one.
TEST_F(VeskKeyReaderFiles, OnlyReadableBoundedOpensshFilesAskForAPassphrase) {
    const QByteArray atBound =
        ssh({"-t", "ed25519", "-N", "words", "-a", QString::number(VeskPrivateKey::MAX_BCRYPT_ROUNDS)}, "bound");
    EXPECT_TRUE(VeskPrivateKey::isEncryptedText(atBound));
    EXPECT_NE(loadKey(atBound, "words"), nullptr);

    const QByteArray text = ssh({"-t", "ed25519", "-N", "words", "-a", "16"}, "ssh");
    for (quint32 rounds : {VeskPrivateKey::MAX_BCRYPT_ROUNDS + 1, 2049u, 32833u, 65536u}) {
        SCOPED_TRACE(rounds);
        const QByteArray costly = withBody(text, [rounds](QByteArray& body) {
            ASSERT_EQ(body.mid(ROUNDS_AT, 4), be32(16));
            body.replace(ROUNDS_AT, 4, be32(rounds));
        });
        EXPECT_FALSE(VeskPrivateKey::isEncryptedText(costly));
        EXPECT_EQ(loadKey(costly, "words"), nullptr);
    }

    const QByteArray aes128 = ssh({"-t", "ed25519", "-N", "words", "-Z", "aes128-ctr"}, "aes128");
    ASSERT_TRUE(aes128.startsWith("-----BEGIN OPENSSH PRIVATE KEY-----"));
    const QByteArray truncated = withBody(text, [](QByteArray& body) { body.chop(body.size() / 3); });
    for (const auto& [name, bytes] :
         {std::pair<const char*, QByteArray>{"aes128-ctr", aes128}, {"truncated", truncated}}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(VeskPrivateKey::isEncryptedText(bytes));
        EXPECT_EQ(loadKey(bytes, "words"), nullptr);
    }
}

// A load stopped while it derives fails, whether its future is cancelled
// (a window's Cancel) or the program ends (stopAndWait, which the end of
// the application runs): without the stop, the file below takes seconds
// and then loads.
TEST_F(VeskKeyReaderFiles, AStoppedDerivationEndsTheLoadWithoutAKey) {
    const QByteArray text =
        ssh({"-t", "ed25519", "-N", "words", "-a", QString::number(VeskPrivateKey::MAX_BCRYPT_ROUNDS)}, "bound");
    QFuture<VeskPrivateKeyPointer> quitting = VeskPrivateKeyTasks::load(text, "words");
    VeskPrivateKeyTasks::stopAndWait();
    ASSERT_TRUE(quitting.isFinished());
    ASSERT_EQ(quitting.resultCount(), 1);
    EXPECT_EQ(quitting.result(), nullptr);

    QFuture<VeskPrivateKeyPointer> cancelled = VeskPrivateKeyTasks::load(text, "words");
    cancelled.cancel();
    cancelled.waitForFinished();
    ASSERT_TRUE(cancelled.isFinished());
    EXPECT_EQ(cancelled.resultCount(), 0);

    // The pool works on after a stop.
    QFuture<VeskPrivateKeyPointer> again =
        VeskPrivateKeyTasks::load(ssh({"-t", "ed25519", "-N", "words"}, "quick"), "words");
    again.waitForFinished();
    EXPECT_NE(again.result(), nullptr);
}

// An RSA key's numbers must agree (any one of them changed is refused),
// and an import knows a key shorter than OpenSSH
// takes.
TEST_F(VeskKeyReaderFiles, RsaKeysAreJudgedByTheirNumbersAndTheirLength) {
    if (!keytools::have("openssl")) GTEST_SKIP() << "openssl is missing";
    for (int bits : {512, 1024}) {
        SCOPED_TRACE(bits);
        const QString path = dir.filePath(QString::number(bits));
        ASSERT_EQ(run({"openssl", "genrsa", "-traditional", "-out", path, QString::number(bits)}).status, 0);
        auto key = loadKey(keytools::readAll(path), nullptr);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->isShortRSA(), bits < VeskPrivateKey::MIN_RSA_BITS);
    }
    const QString path = dir.filePath("crt");
    ASSERT_EQ(run({"openssl", "genrsa", "-traditional", "-out", path, "2048"}).status, 0);
    auto good = loadKey(keytools::readAll(path), nullptr);
    ASSERT_NE(good, nullptr);
    // The same numbers with one of them 2 larger.
    const char* names[8] = {OSSL_PKEY_PARAM_RSA_N,         OSSL_PKEY_PARAM_RSA_E,
                            OSSL_PKEY_PARAM_RSA_D,         OSSL_PKEY_PARAM_RSA_FACTOR1,
                            OSSL_PKEY_PARAM_RSA_FACTOR2,   OSSL_PKEY_PARAM_RSA_EXPONENT1,
                            OSSL_PKEY_PARAM_RSA_EXPONENT2, OSSL_PKEY_PARAM_RSA_COEFFICIENT1};
    for (int changed = 0; changed < 8; ++changed) {
        SCOPED_TRACE(names[changed]);
        OSSL_PARAM_BLD* bld = OSSL_PARAM_BLD_new();
        std::vector<BIGNUM*> numbers;
        for (int i = 0; i < 8; ++i) {
            BIGNUM* n = nullptr;
            ASSERT_EQ(EVP_PKEY_get_bn_param(good->key(), names[i], &n), 1);
            if (i == changed) BN_add_word(n, 2);
            numbers.push_back(n);
            OSSL_PARAM_BLD_push_BN(bld, names[i], n);
        }
        OSSL_PARAM* params = OSSL_PARAM_BLD_to_param(bld);
        EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
        EVP_PKEY* bad = nullptr;
        ASSERT_EQ(EVP_PKEY_fromdata_init(ctx), 1);
        ASSERT_EQ(EVP_PKEY_fromdata(ctx, &bad, EVP_PKEY_KEYPAIR, params), 1);
        EXPECT_FALSE(veskCheckPrivateKey(bad));
        EVP_PKEY_free(bad);
        EVP_PKEY_CTX_free(ctx);
        OSSL_PARAM_free(params);
        OSSL_PARAM_BLD_free(bld);
        for (BIGNUM* n : numbers) BN_clear_free(n);
    }
    EXPECT_TRUE(veskCheckPrivateKey(const_cast<EVP_PKEY*>(good->key())));
}

}  // namespace
