#include "client/sites-and-keys/keys/VeskPublicKey.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <memory>

#include "client/sites-and-keys/keys/VeskPrivateKey.h"

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};

std::unique_ptr<VeskPublicKey> publicOf(EVP_PKEY* key) {
    std::unique_ptr<EVP_PKEY, PkeyFree> owned(key);
    return std::unique_ptr<VeskPublicKey>(VeskPublicKey::load(key));
}

// The blob of each kind has the size its fields give, the line is "type
// base64 comment" and an empty comment leaves the line ending in a blank.
TEST(VeskPublicKey, EachKindWritesItsRfc4253Blob) {
    struct Case {
        EVP_PKEY* key;
        const char* type;
        int blobSize;
    };
    for (const Case& c : {Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"), "ecdsa-sha2-nistp256", 104},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"), "ecdsa-sha2-nistp384", 136},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-521"), "ecdsa-sha2-nistp521", 172},
                          Case{EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"), "ssh-ed25519", 51}}) {
        SCOPED_TRACE(c.type);
        auto pub = publicOf(c.key);
        ASSERT_NE(pub, nullptr);
        EXPECT_EQ(pub->rfc4253Blob().size(), c.blobSize);
        const QString line = pub->dumpAsRFC4253("");
        EXPECT_TRUE(line.startsWith(QString(c.type) + ' '));
        EXPECT_TRUE(line.endsWith(' '));
        EXPECT_EQ(QByteArray::fromBase64(line.section(' ', 1, 1).toLatin1()), pub->rfc4253Blob());
        EXPECT_TRUE(pub->dump().isEmpty());
    }
}

// An RSA modulus has its top bit set: it is written with a 0x00 in front,
// and the exponent 65537 as 00 00 00 03 01 00 01.
TEST(VeskPublicKey, RsaNumbersAreMpints) {
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::generate(2048));
    ASSERT_NE(key, nullptr);
    std::unique_ptr<VeskPublicKey> pub(key->publicKey());
    const QByteArray blob = pub->rfc4253Blob();
    EXPECT_EQ(blob.mid(0, 11), QByteArray("\x00\x00\x00\x07ssh-rsa", 11));
    EXPECT_EQ(blob.mid(11, 7), QByteArray("\x00\x00\x00\x03\x01\x00\x01", 7));
    EXPECT_EQ(blob.mid(18, 5), QByteArray("\x00\x00\x01\x01\x00", 5));
    EXPECT_EQ(blob.size(), 18 + 4 + 257);
    EXPECT_TRUE(pub->dump().startsWith("-----BEGIN PUBLIC KEY-----"));
}

TEST(VeskPublicKey, AnotherCurveCannotBeWritten) {
    auto pub = publicOf(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "secp256k1"));
    if (pub != nullptr) {
        EXPECT_TRUE(pub->dumpAsRFC4253("c").isEmpty());
    }
    EXPECT_EQ(VeskPublicKey::load(nullptr), nullptr);
}

TEST(VeskPublicKey, ReplacingTheCommentKeepsTypeAndKey) {
    struct Case {
        const char* line;
        const char* expected;
    };
    for (const Case& c : {Case{"ssh-ed25519 AAAAC3Nz old comment with blanks", "ssh-ed25519 AAAAC3Nz new"},
                          Case{"SSH-RSA AAAAB3Nz", "SSH-RSA AAAAB3Nz new"}, Case{"ssh-rsa  AAAAB3Nz x", ""},
                          Case{"ssh-rsa !!!!", ""}, Case{"ssh-rsa", ""}, Case{"ssh-dss AAAAB3Nz x", ""},
                          Case{"ecdsa-sha2-nistp384 AAAA c", "ecdsa-sha2-nistp384 AAAA new"}}) {
        EXPECT_EQ(VeskPublicKey::replaceRFC4253Comment(c.line, "new"), QString(c.expected)) << c.line;
    }
}

}  // namespace
