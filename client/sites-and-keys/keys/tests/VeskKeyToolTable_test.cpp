// Key files made by the tools users have (ssh-keygen, puttygen, openssl),
// read by our readers: each key's public line equals the tool's own, a wrong
// passphrase fails every encrypted file, and truncated, bit-flipped and
// oversized copies of every file fail without a crash.
#include <gtest/gtest.h>

#include <QFile>
#include <memory>
#include <vector>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"

namespace {

using keytools::run;

// Must stay ASCII: sshJudge() widens it as Latin-1, QString(PASS) as UTF-8, and key.pass and
// load() take the raw bytes. All of these agree for ASCII alone.
const QByteArray PASS = "correct horse";

// One key file and what is expected of it. The name is also the file's name inside the temporary
// directory, and DamagedCopiesOfEveryKeyFail picks its Ed25519 exception by that name's prefix.
struct Row {
    QString name;
    QString file;
    bool encrypted;
    QStringList judge;  // prints the tool's public line
    // ssh-keygen reads no PKCS#8 Ed25519 key: openssl prints its
    // SubjectPublicKeyInfo, whose last 32 bytes are the key.
    bool derJudge = false;
};

// Builds the OpenSSH line by hand: each field goes into the blob behind its length as four
// big-endian bytes. The type name gives 00 00 00 0b and 11 bytes, the key 00 00 00 20 and 32
// bytes, so the blob is 51 bytes or 68 Base64 characters. The line ends there, with no key
// comment.
QByteArray ed25519LineOf(const QByteArray& spki) {
    QByteArray blob;
    // An Ed25519 SubjectPublicKeyInfo is 44 bytes, a 12-byte header and then the key. right(32)
    // cuts the header off without parsing it, so it fits no other key type.
    for (const QByteArray& field : {QByteArray("ssh-ed25519"), spki.right(32)}) {
        const quint32 n = quint32(field.size());
        blob.append(char(n >> 24)).append(char(n >> 16)).append(char(n >> 8)).append(char(n)).append(field);
    }
    return "ssh-ed25519 " + blob.toBase64();
}

// Makes the keys once for the whole suite, since generating them is slow, and shares them through
// two static pointers. The tests read the files and change copies in memory, so they don't depend
// on each other's order.
class VeskKeyToolTable : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir_ = new QTemporaryDir();
        rows_ = new std::vector<Row>();
        // This runs before SetUp() can skip a test, so each group checks for its own tools here.
        // The openssl group needs ssh-keygen too, because that prints the public line for its RSA
        // and ECDSA keys.
        if (keytools::have("ssh-keygen")) makeSsh();
        if (keytools::have("puttygen")) makePutty();
        if (keytools::have("openssl") && keytools::have("ssh-keygen")) makeOpenssl();
    }
    static void TearDownTestSuite() {
        delete rows_;
        // Deleting the QTemporaryDir also removes the key files from the disk.
        delete dir_;
    }
    // Runs before each test body; a skip or a failed assertion here keeps the body from running.
    // The makers drop a key silently when its tool fails, so the row count is what turns such a
    // loss into a failure.
    void SetUp() override {
        for (const char* tool : {"ssh-keygen", "puttygen", "openssl"}) {
            if (!keytools::have(tool)) GTEST_SKIP() << tool << " is missing";
        }
        QStringList names;
        for (const Row& r : *rows_) names << r.name;
        // 70 is 38 + 24 + 8. ssh-keygen: six kinds in six forms and Ed25519 in two. puttygen: five
        // kinds in four forms, plus two more for RSA and Ed25519. openssl: six RSA and ECDSA files
        // and two Ed25519. Change the number together with any kind or form.
        ASSERT_EQ(rows_->size(), 70U) << "a tool failed to make its keys: " << names.join(' ').toStdString();
    }

    static QString path(const QString& name) { return dir_->filePath(name); }

    static bool copy(const QString& from, const QString& to) {
        return keytools::write(path(to), keytools::readAll(path(from)));
    }

    // The passphrase is passed even when it is empty, which leaves ssh-keygen nothing to prompt
    // for.
    static QStringList sshJudge(const QString& file, bool encrypted) {
        return {"ssh-keygen", "-y", "-P", encrypted ? QString::fromLatin1(PASS) : QString(), "-f", path(file)};
    }

    // The file must already exist under this name. If a tool reported success but wrote nothing,
    // no row is added and the count in SetUp() comes out short. derJudge keeps its default, false.
    static void add(const QString& file, bool encrypted, const QStringList& judge) {
        if (QFile::exists(path(file))) rows_->push_back({file, path(file), encrypted, judge});
    }

    // Generates one plain key of each kind, then derives the other forms from copies of it, so all
    // forms of a kind hold the same key.
    static void makeSsh() {
        struct Kind {
            const char* name;
            QStringList args;
            // False limits the kind to OpenSSH's own format; the PEM and PKCS8 forms are then
            // passed over.
            bool pem;
        };
        const std::vector<Kind> kinds = {
            {"rsa2048", {"-t", "rsa", "-b", "2048"}, true}, {"rsa3072", {"-t", "rsa", "-b", "3072"}, true},
            {"rsa4096", {"-t", "rsa", "-b", "4096"}, true}, {"p256", {"-t", "ecdsa", "-b", "256"}, true},
            {"p384", {"-t", "ecdsa", "-b", "384"}, true},   {"p521", {"-t", "ecdsa", "-b", "521"}, true},
            {"ed25519", {"-t", "ed25519"}, false}};
        for (const Kind& k : kinds) {
            const QString base = QString("ssh_%1").arg(k.name);
            // The empty -N makes a plain key without a prompt. On failure the kind loses all its
            // rows, not just this one.
            if (run(QStringList{"ssh-keygen", "-q", "-N", "", "-C", "table", "-f", path(base)} + k.args).status != 0) {
                continue;
            }
            add(base, false, sshJudge(base, false));
            struct Form {
                const char* suffix;
                const char* format;  // null: OpenSSH's own
            };
            for (const Form& f : {Form{"", nullptr}, Form{"_pem", "PEM"}, Form{"_pkcs8", "PKCS8"}}) {
                if (f.format != nullptr && !k.pem) continue;
                for (bool enc : {false, true}) {
                    // The plain key in OpenSSH's own format is the base file, which already has
                    // its row.
                    if (f.format == nullptr && !enc) continue;
                    const QString name = base + f.suffix + (enc ? "_enc" : "");
                    // ssh-keygen -p rewrites the file in place, so it works on a copy; the base
                    // has to stay plain and unconverted for the next forms.
                    copy(base, name);
                    // -P is the old passphrase, empty because the base is plain, and -N the new
                    // one. With an empty -N the command changes the format alone.
                    QStringList args = {"ssh-keygen", "-q",      "-p", "-P", "", "-N", enc ? QString(PASS) : QString(),
                                        "-f",         path(name)};
                    if (f.format != nullptr) args << "-m" << f.format;
                    if (run(args).status == 0) add(name, enc, sshJudge(name, enc));
                }
            }
        }
    }

    // Generates a plain key of each kind and re-encrypts it into the listed PPK versions. The
    // first file is just the source and gets no row of its own.
    static void makePutty() {
        // puttygen takes its passphrases from files here. Plain keys need one as well, an empty
        // file, or the tool would ask at the terminal.
        keytools::write(path("empty.pass"), "");
        keytools::write(path("key.pass"), PASS + "\n");
        const std::vector<std::pair<const char*, QStringList>> kinds = {{"rsa2048", {"-t", "rsa", "-b", "2048"}},
                                                                        {"p256", {"-t", "ecdsa", "-b", "256"}},
                                                                        {"p384", {"-t", "ecdsa", "-b", "384"}},
                                                                        {"p521", {"-t", "ecdsa", "-b", "521"}},
                                                                        {"ed25519", {"-t", "ed25519"}}};
        for (const auto& [name, args] : kinds) {
            const QString base = QString("putty_%1").arg(name);
            if (run(QStringList{"puttygen", "-q", "-C", "table", "-o", path(base), "--new-passphrase",
                                path("empty.pass")} +
                    args)
                    .status != 0) {
                continue;
            }
            struct Form {
                const char* suffix;
                const char* params;
                bool enc;
            };
            // The key derivation parameters matter for encrypted version 3 files alone: version 2
            // has no Argon2, and a plain file derives no key. Fixed memory and passes keep the
            // cost of loading the same on every machine.
            std::vector<Form> forms = {{"_v2", "version=2", false},
                                       {"_v2_enc", "version=2", true},
                                       {"_v3", "version=3", false},
                                       {"_v3_argon2id", "version=3,kdf=argon2id,memory=8192,passes=3", true}};
            // The other two Argon2 variants are tried on two kinds only. That gives these kinds
            // six rows each and the three ECDSA kinds four.
            if (QString(name) == "rsa2048" || QString(name) == "ed25519") {
                forms.push_back({"_v3_argon2i", "version=3,kdf=argon2i,memory=8192,passes=3", true});
                forms.push_back({"_v3_argon2d", "version=3,kdf=argon2d,memory=8192,passes=3,parallelism=2", true});
            }
            for (const Form& f : forms) {
                const QString out = base + f.suffix;
                if (run({"puttygen", "-q", path(base), "--old-passphrase", path("empty.pass"), "-o", path(out), "-O",
                         "private", "--reencrypt", "--ppk-param", f.params, "--new-passphrase",
                         path(f.enc ? "key.pass" : "empty.pass")})
                        .status == 0) {
                    add(out, f.enc,
                        {"puttygen", path(out), "-O", "public-openssh", "--old-passphrase",
                         path(f.enc ? "key.pass" : "empty.pass")});
                }
            }
        }
    }

    static void makeOpenssl() {
        const QString pass = "pass:" + QString(PASS);
        // The name must match the file that args writes, since add() looks for path(name).
        auto make = [&](const QString& name, const QStringList& args, bool enc) {
            if (run(QStringList{"openssl"} + args).status == 0) add(name, enc, sshJudge(name, enc));
        };
        make("openssl_rsa_traditional_enc",
             {"genrsa", "-traditional", "-aes256", "-passout", pass, "-out", path("openssl_rsa_traditional_enc"),
              "2048"},
             true);
        // This and the next call read the file made by the call above, so the order matters. If
        // that one fails, all three rows are missing.
        make("openssl_rsa_pkcs8_enc",
             {"pkcs8", "-topk8", "-in", path("openssl_rsa_traditional_enc"), "-passin", pass, "-passout", pass, "-out",
              path("openssl_rsa_pkcs8_enc")},
             true);
        make("openssl_rsa_pkcs8",
             {"pkcs8", "-topk8", "-nocrypt", "-in", path("openssl_rsa_traditional_enc"), "-passin", pass, "-out",
              path("openssl_rsa_pkcs8")},
             false);
        make("openssl_p256_pkcs8",
             {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256", "-out", path("openssl_p256_pkcs8")},
             false);
        make("openssl_p384_pkcs8_enc",
             {"genpkey", "-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-384", "-aes-256-cbc", "-pass", pass,
              "-out", path("openssl_p384_pkcs8_enc")},
             true);
        // -noout leaves out the separate curve parameter block, so the file holds the SEC1 key
        // block alone.
        make("openssl_p521_sec1",
             {"ecparam", "-name", "secp521r1", "-genkey", "-noout", "-out", path("openssl_p521_sec1")}, false);
        // Plain comes first: the encrypted file is made from the plain one.
        for (bool enc : {false, true}) {
            const QString name = enc ? "openssl_ed25519_enc" : "openssl_ed25519";
            const QStringList args = enc ? QStringList{"pkcs8",    "-topk8", "-in",  path("openssl_ed25519"),
                                                       "-passout", pass,     "-out", path(name)}
                                         : QStringList{"genpkey", "-algorithm", "ed25519", "-out", path(name)};
            if (run(QStringList{"openssl"} + args).status != 0) continue;
            add(name, enc, {"openssl", "pkey", "-in", path(name), "-passin", pass, "-pubout", "-outform", "DER"});
            rows_->back().derJudge = true;
        }
    }

    static QTemporaryDir* dir_;
    static std::vector<Row>* rows_;
};

QTemporaryDir* VeskKeyToolTable::dir_ = nullptr;
std::vector<Row>* VeskKeyToolTable::rows_ = nullptr;

// The caller owns the key; a failed load gives a null pointer. constData() of a null QByteArray
// points to an empty C string, so the reader gets "" for a plain key, not a null pointer.
std::unique_ptr<VeskPrivateKey> load(const QByteArray& text, const QByteArray& passphrase) {
    return std::unique_ptr<VeskPrivateKey>(VeskPrivateKey::load(text, passphrase.constData(), nullptr, nullptr));
}

TEST_F(VeskKeyToolTable, EveryKeyLoadsWithThePublicLineOfItsTool) {
    for (const Row& row : *rows_) {
        SCOPED_TRACE(row.name.toStdString());
        const keytools::Run judged = run(row.judge);
        ASSERT_EQ(judged.status, 0) << judged.err.toStdString();
        const QByteArray text = keytools::readAll(row.file);
        // Asked of the text alone, before any passphrase is given.
        EXPECT_EQ(VeskPrivateKey::isEncryptedText(text), row.encrypted);
        auto key = load(text, row.encrypted ? PASS : QByteArray());
        ASSERT_NE(key, nullptr);
        std::unique_ptr<VeskPublicKey> pub(key->publicKey());
        ASSERT_NE(pub, nullptr);
        const QByteArray expected = row.derJudge ? ed25519LineOf(judged.out) : judged.out;
        // The comments differ ("x" here, "table" or none from the tools), so just the key type and
        // the blob are compared.
        EXPECT_EQ(keytools::typeAndBlob(pub->dumpAsRFC4253("x").toLatin1()), keytools::typeAndBlob(expected));
        // The key must keep the text it was read from, byte for byte.
        EXPECT_EQ(key->loadedText().toUtf8(), text);
        EXPECT_GT(key->strengthBits(), 0);
    }
}

TEST_F(VeskKeyToolTable, AWrongPassphraseFailsEveryEncryptedKey) {
    int encrypted = 0;
    for (const Row& row : *rows_) {
        if (!row.encrypted) continue;
        SCOPED_TRACE(row.name.toStdString());
        ++encrypted;
        const QByteArray text = keytools::readAll(row.file);
        // Differs from the right passphrase in the case of its last letter. The empty one below
        // must fail too, and not be taken for a plain key.
        EXPECT_EQ(load(text, "correct horsE"), nullptr);
        EXPECT_EQ(load(text, QByteArray()), nullptr);
    }
    // Keeps the test from passing on an empty loop. The full table has 37 encrypted rows: 19 from
    // ssh-keygen, 14 from puttygen and 4 from openssl.
    EXPECT_GE(encrypted, 30);
}

// A copy cut in half, one with a Base64 character changed in its middle and
// one grown past the size a key text may have: each fails, deterministically.
// The exception are Ed25519 PKCS#8 files, which hold the seed alone: any 32
// bytes are a key, so a change there (through CBC, in an encrypted one)
// can make another key, but never the original.
TEST_F(VeskKeyToolTable, DamagedCopiesOfEveryKeyFail) {
    for (const Row& row : *rows_) {
        SCOPED_TRACE(row.name.toStdString());
        const QByteArray text = keytools::readAll(row.file);
        const QByteArray passphrase = row.encrypted ? PASS : QByteArray();
        EXPECT_EQ(load(text.left(text.size() / 2), passphrase), nullptr) << "truncated";
        // The lowest bit of the 6-bit group of the Base64 character nearest
        // the middle: the same bit of the decoded bytes whatever the key.
        static const QByteArray alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        QByteArray flipped = text;
        // Starts at the middle and moves forward past line breaks, padding and other characters
        // outside the alphabet.
        int at = int(text.size() / 2);
        while (at < flipped.size() && alphabet.indexOf(flipped[at]) < 0) ++at;
        ASSERT_LT(at, flipped.size());
        // XOR with 1 swaps neighbours in the alphabet: A (0) becomes B (1), and / (63) becomes +
        // (62). The index stays within 0 to 63, so the text remains valid Base64 of the same
        // length and only the decoded bytes change.
        flipped[at] = alphabet[alphabet.indexOf(flipped[at]) ^ 1];
        auto changed = load(flipped, passphrase);
        if (row.name.startsWith("openssl_ed25519")) {
            // The bit lies in the seed (plain: another key) or, through CBC,
            // in a header bit of the decrypted structure that the reader
            // passes over (encrypted: the same key); an Ed25519 PKCS#8 key
            // has nothing that could tell a changed seed.
            ASSERT_NE(changed, nullptr);
            auto original = load(text, passphrase);
            std::unique_ptr<VeskPublicKey> a(changed->publicKey()), b(original->publicKey());
            EXPECT_EQ(a->dumpAsRFC4253("") == b->dumpAsRFC4253(""), row.encrypted);
        } else {
            EXPECT_EQ(changed, nullptr) << "flipped at " << at;
        }
        // The intact key stands in front, and the filler alone is as long as the limit, so the sum
        // exceeds it however short the key is.
        QByteArray grown = text + "\n" + QByteArray(VeskPrivateKey::MAX_KEY_TEXT, 'A');
        EXPECT_EQ(load(grown, passphrase), nullptr) << "oversized";
    }
}

}  // namespace
