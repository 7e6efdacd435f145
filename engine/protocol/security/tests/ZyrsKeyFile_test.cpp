/*
 * Drives the readers that walk through a file or a text block by block and turn the blocks into
 * keys, certificates and CRLs. Keys made by openssl and ssh-keygen are read back, and public ones
 * are compared by their DER encoding with what openssl derives. Both readers hold one pending
 * block: the hasNext calls look ahead without using it up, and the create calls take it. They
 * differ after trouble, since the key reader gives up a block it cannot decode while the X.509
 * reader keeps it. The order of calls within a test therefore matters, as each create call decides
 * what the next question sees.
 */
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsEncoded.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsX509File.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/security/_pki/credentials/SefoPKITextEncodedCredential.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/cert/crl/SefoCRL.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/key/SefoKeyStore.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::security::ZyrsKeyFile;
using _zyr::security::ZyrsX509File;
using sefo::security::key::SefoKey;
using sefo::security::key::SefoKeyStore;
using zyrs_test::ZyrsTestPKI;

namespace {

// Turned into a string so that it can be compared directly with the captured output of a command.
std::string encoded(const SefoKey& key) {
    const auto bytes = _zyr::security::encodedOf(key);
    return std::string(bytes.begin(), bytes.end());
}

// The DER SubjectPublicKeyInfo that openssl reads from a key or certificate.
std::string opensslPublicDer(const std::string& path, bool certificate, const std::string& passphrase = "") {
    // A certificate takes two commands: x509 extracts the public key as PEM, and pkey rewrites
    // that PEM as DER from its standard input.
    if (certificate) {
        const auto pem = zyrtest::runCommand({"openssl", "x509", "-in", path, "-pubkey", "-noout"});
        return zyrtest::runCommand({"openssl", "pkey", "-pubin", "-outform", "DER"}, pem.out).out;
    }
    // With -pubout a private key file yields only its public half, so one RSA private key supplies
    // the expected value for the public files made from it.
    std::vector<std::string> argv = {"openssl", "pkey", "-in", path, "-pubout", "-outform", "DER"};
    if (!passphrase.empty()) {
        argv.push_back("-passin");
        argv.push_back("pass:" + passphrase);
    }
    return zyrtest::runCommand(argv).out;
}

// Takes ownership of the raw pointer; a null result becomes an empty pointer, which the callers
// assert on before using the key.
std::unique_ptr<SefoKey> nextKey(ZyrsKeyFile& file) {
    return std::unique_ptr<SefoKey>(file.createNextKey());
}

}  // namespace

TEST(ZyrsKeyFile, EveryKeyKindYieldsTheKeyOpensslSees) {
    if (!ZyrsTestPKI::haveOpenssl() || !zyrtest::haveProgram("ssh-keygen")) GTEST_SKIP() << "openssl/ssh-keygen";
    zyrtest::TempDir dir;
    const std::string rsa = dir.file("rsa.pem");
    // The next four commands rewrite this one key in other containers: traditional, encrypted,
    // public, and PKCS#1 public. The two public files must therefore give identical encodings.
    ZyrsTestPKI::run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", rsa});
    ZyrsTestPKI::run({"openssl", "rsa", "-in", rsa, "-traditional", "-out", dir.file("rsa-trad.pem")});
    ZyrsTestPKI::run({"openssl", "rsa", "-in", rsa, "-traditional", "-aes128", "-passout", "pass:secret", "-out",
                      dir.file("rsa-enc.pem")});
    ZyrsTestPKI::run({"openssl", "rsa", "-in", rsa, "-pubout", "-out", dir.file("rsa-pub.pem")});
    ZyrsTestPKI::run({"openssl", "rsa", "-in", rsa, "-RSAPublicKey_out", "-out", dir.file("rsa-pkcs1.pem")});
    ZyrsTestPKI::run({"openssl", "ecparam", "-genkey", "-name", "prime256v1", "-noout", "-out", dir.file("ec.pem")});
    // The empty -N argument means no passphrase and keeps ssh-keygen from prompting. It writes the
    // private key to the given name and the public key beside it with .pub added.
    ZyrsTestPKI::run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", dir.file("ed"), "-C", "test"});
    ZyrsTestPKI::run({"ssh-keygen", "-q", "-t", "rsa", "-b", "2048", "-N", "", "-f", dir.file("ssh-rsa")});
    // Without -m, ssh-keygen -e prints the RFC 4716 form on standard output, so the text has to be
    // stored by hand.
    dir.write("ssh-rsa.rfc4716", zyrtest::runCommand({"ssh-keygen", "-e", "-f", dir.file("ssh-rsa.pub")}).out);
    // What ssh-keygen calls PKCS8 is, for a public key, a PEM SubjectPublicKeyInfo. Passing it
    // through openssl gives the DER that both SSH public key files must match.
    const std::string sshRsaSpki =
        zyrtest::runCommand({"openssl", "pkey", "-pubin", "-outform", "DER"},
                            zyrtest::runCommand({"ssh-keygen", "-e", "-m", "PKCS8", "-f", dir.file("ssh-rsa.pub")}).out)
            .out;

    struct Case {
        std::string file;
        std::string passphrase;
        bool isPrivate;
        std::string algorithm;
        std::string publicDer;  // empty: only the kind and algorithm are checked
    };
    const std::vector<Case> cases = {
        {rsa, "", true, "RSA", ""},
        {dir.file("rsa-trad.pem"), "", true, "RSA", ""},
        {dir.file("rsa-enc.pem"), "secret", true, "RSA", ""},
        {dir.file("rsa-pub.pem"), "", false, "RSA", opensslPublicDer(rsa, false)},
        {dir.file("rsa-pkcs1.pem"), "", false, "RSA", opensslPublicDer(rsa, false)},
        {dir.file("ec.pem"), "", true, "EC", ""},
        {dir.file("ed"), "", true, "EdDSA", ""},
        {dir.file("ssh-rsa"), "", true, "RSA", ""},
        {dir.file("ssh-rsa.pub"), "", false, "RSA", sshRsaSpki},
        {dir.file("ssh-rsa.rfc4716"), "", false, "RSA", sshRsaSpki},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(c.file, c.passphrase));
        ASSERT_TRUE(file->hasNextKey());
        // A true answer leaves the block pending, otherwise the key could not be created on the
        // next line.
        ASSERT_TRUE(file->verifyNextKeyLoadable());
        auto key = nextKey(*file);
        ASSERT_TRUE(key);
        EXPECT_EQ(SefoKeyStore::isPrivateKey(*key), c.isPrivate);
        // Checked as well as isPrivateKey, so that a key counted as both kinds, or as neither,
        // would fail.
        EXPECT_EQ(SefoKeyStore::isPublicKey(*key), !c.isPrivate);
        EXPECT_EQ(key->getAlgorithm(), c.algorithm);
        if (!c.publicDer.empty()) {
            // The PKCS#1 and SSH files store the key in layouts of their own, yet the encoding has
            // to come out as SubjectPublicKeyInfo.
            EXPECT_EQ(encoded(*key), c.publicDer);
        }
        EXPECT_FALSE(file->hasNextKey());
        // Creating past the last block returns null and does not throw.
        EXPECT_EQ(file->createNextKey(), nullptr);
    }
    // A wrong or missing passphrase fails in the decoder as an I/O failure,
    // and the block is gone.
    for (const std::string& wrong : {std::string("nope"), std::string()}) {
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(dir.file("rsa-enc.pem"), wrong));
        EXPECT_THROW(file->createNextKey(), sefo::io::SefoIOException);
        EXPECT_FALSE(file->hasNextKey());
    }
}

TEST(ZyrsKeyFile, BlocksInFileOrderAmongOtherText) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    // Text around and between the blocks, a CRL first, then a certificate,
    // then its private key; lines longer than the line buffer are joined.
    const std::string text = "comment line\n" + std::string(300, 'x') + "\n\n" + pki.read("inter.crl") + "between\r\n" +
                             pki.read("good.pem") + pki.read("good.key") + "trailing\n";
    const std::string path = dir.write("mixed.pem", text);
    // Both rounds must behave alike. The one-argument createInstance takes the text itself, the
    // two-argument one a path and a passphrase.
    for (bool inMemory : {false, true}) {
        SCOPED_TRACE(inMemory);
        std::unique_ptr<ZyrsKeyFile> file(inMemory ? ZyrsKeyFile::createInstance(text)
                                                   : ZyrsKeyFile::createInstance(path, ""));
        ASSERT_TRUE(file->hasNextKey());
        // False means that the pending block gives no key, not that the input has ended.
        EXPECT_FALSE(file->verifyNextKeyLoadable());
        EXPECT_TRUE(file->hasNextKey());  // the CRL is still pending
        // The null uses up the CRL. A caller looping over a mixed file must therefore stop on
        // hasNextKey, not on the first null.
        EXPECT_EQ(file->createNextKey(), nullptr);
        // verify, then create: the same block decoded twice, the key once.
        EXPECT_TRUE(file->verifyNextKeyLoadable());
        auto certificateKey = nextKey(*file);
        ASSERT_TRUE(certificateKey);
        EXPECT_TRUE(SefoKeyStore::isPublicKey(*certificateKey));
        // A certificate counts as a source of a key: its public key is returned, in the same
        // encoding that openssl extracts.
        EXPECT_EQ(encoded(*certificateKey), opensslPublicDer(pki.path("good.pem"), true));
        auto privateKey = nextKey(*file);
        ASSERT_TRUE(privateKey);
        EXPECT_TRUE(SefoKeyStore::isPrivateKey(*privateKey));
        EXPECT_FALSE(file->hasNextKey());
    }
}

TEST(ZyrsKeyFile, EdgesOfTheInput) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    {
        // Comment and blank lines form no block, so the three calls report the end without an
        // exception.
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(dir.write("c.txt", "# only\n\n  \n"), ""));
        EXPECT_FALSE(file->hasNextKey());
        EXPECT_EQ(file->createNextKey(), nullptr);
        EXPECT_EQ(file->createNextKeyAsPEM(), nullptr);
    }
    {
        // A missing file is no block, and no exception.
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(dir.file("missing"), ""));
        EXPECT_FALSE(file->hasNextKey());
        EXPECT_FALSE(file->verifyNextKeyLoadable());
    }
    {
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance("", ""));
        // An empty path is accepted at creation and fails on first use, unlike the path of a
        // missing file above, which just has no block.
        EXPECT_THROW(file->hasNextKey(), sefo::_rt::SefoIllegalStateException);
        EXPECT_THROW(file->createClone(), sefo::_rt::SefoRuntimeException);
    }
    {
        // The end line is missing: the block stays pending and goes to the
        // decoder incomplete.
        std::string key = pki.read("good.key");
        // Removes everything from the end marker onwards, leaving the begin line and the base64
        // body.
        key.erase(key.find("-----END"));
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(dir.write("cut.pem", key), ""));
        EXPECT_TRUE(file->hasNextKey());
        // Asked twice on purpose: the second call must answer from the block already held, since
        // nothing is left to read.
        EXPECT_TRUE(file->hasNextKey());
        EXPECT_THROW(file->createNextKey(), sefo::io::SefoIOException);
        EXPECT_FALSE(file->hasNextKey());
    }
    {
        // A block that refuses one of its lines (a PuTTY file whose MAC does
        // not match) is dropped as an I/O failure; the reading goes on after it.
        std::string putty = zyrtest::readFile(std::string(ZYR_SOURCE_DIR) + "/fuzz/corpus/text_credential/putty2.ppk");
        const size_t mac = putty.find("Private-MAC: ");
        ASSERT_NE(mac, std::string::npos);
        // The searched label is 13 characters long, so mac + 13 is the first digit of the MAC. A
        // '0' becomes '1' and anything else becomes '0', so the digit is sure to change.
        putty[mac + 13] = putty[mac + 13] == '0' ? '1' : '0';
        const std::string one =
            "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIBrDTZmpxbQ2ZlgvxZHa8JJ0GbD/2vKhDTSRodXmSngX a@b\n";
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(putty + one));
        // Here the look-ahead itself throws, because the block is refused while its lines are
        // read. The cut key above passed hasNextKey and failed only in createNextKey.
        EXPECT_THROW(file->hasNextKey(), sefo::io::SefoIOException);
        // The same object is used again after the exception and must find the SSH key that follows
        // the dropped block.
        ASSERT_TRUE(file->hasNextKey());
        auto key = nextKey(*file);
        ASSERT_TRUE(key);
        EXPECT_TRUE(SefoKeyStore::isPublicKey(*key));
        EXPECT_FALSE(file->hasNextKey());
    }
    {
        // A one-line OpenSSH key is complete with its line; the text after it
        // is not part of it.
        std::unique_ptr<ZyrsKeyFile> file(ZyrsKeyFile::createInstance(
            "ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIBrDTZmpxbQ2ZlgvxZHa8JJ0GbD/2vKhDTSRodXmSngX a@b\nnot a key\n"));
        // Returns the block undecoded, so its text can be examined to see where the reading
        // stopped.
        std::unique_ptr<sefo::security::SefoPKITextEncodedCredential> block(file->createNextKeyAsPEM());
        ASSERT_TRUE(block);
        EXPECT_EQ(block->getContent().find("not a key"), std::string::npos);
        EXPECT_FALSE(file->hasNextKey());
    }
}

TEST(ZyrsX509File, CertificatesAndCRLsInTurn) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    // The order is certificate, plain text, CRL, certificate, private key, CRL; the calls below
    // follow it step by step.
    const std::string path =
        dir.write("chain.pem", pki.read("inter.pem") + "text\n" + pki.read("inter.crl") + pki.read("root.pem") +
                                   pki.read("good.key") + pki.read("root.crl"));
    std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(path));
    EXPECT_TRUE(file->hasNextX509());
    EXPECT_TRUE(file->hasNextCertificate());
    EXPECT_FALSE(file->hasNextCRL());
    // Asking for the wrong kind returns null and leaves the certificate pending, as the successful
    // createNextCertificate afterwards shows.
    EXPECT_EQ(file->createNextCRL(), nullptr);
    std::unique_ptr<sefo::security::cert::SefoCertificate> first(file->createNextCertificate());
    ASSERT_TRUE(first);
    EXPECT_FALSE(file->hasNextCertificate());
    EXPECT_TRUE(file->hasNextCRL());
    EXPECT_EQ(file->createNextCertificate(), nullptr);  // the CRL stays pending
    std::unique_ptr<sefo::security::cert::SefoCRL> crl(file->createNextCRL());
    ASSERT_TRUE(crl);
    std::unique_ptr<sefo::security::cert::SefoCertificate> second(file->createNextCertificate());
    ASSERT_TRUE(second);
    // Guards against the same certificate being returned twice: the first came from inter.pem, the
    // second from root.pem.
    EXPECT_FALSE(first->equals(*second));
    // A key block is neither; it is stepped over as text.
    EXPECT_TRUE(file->hasNextX509());
    // hasNextX509 is true here while both specific questions are false, so it alone does not tell
    // that a certificate or a CRL comes next.
    EXPECT_FALSE(file->hasNextCertificate());
    EXPECT_FALSE(file->hasNextCRL());
    // Takes the pending block whatever its kind, which moves the reader past the key to the last
    // CRL.
    std::unique_ptr<sefo::security::SefoPKITextEncodedCredential> key(file->createNextAsPEM());
    ASSERT_TRUE(key);
    EXPECT_TRUE(key->hasSignature(sefo::security::SefoPKITextEncodedCredential::SIG_PRIVATE_KEY_));
    std::unique_ptr<sefo::security::cert::SefoCRL> rootCrl(file->createNextCRL());
    EXPECT_TRUE(rootCrl);
    EXPECT_FALSE(file->hasNextX509());
    EXPECT_EQ(file->createNextAsPEM(), nullptr);
    EXPECT_THROW(file->createClone(), sefo::_rt::SefoRuntimeException);
}

TEST(ZyrsX509File, ABrokenCertificateStaysPendingAndFailsAsIO) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const auto& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    std::string pem = pki.read("good.pem");
    // Done before the insertion below, which would otherwise shift the body by five characters and
    // put the change elsewhere.
    pem[pem.find('\n') + 10] ^= 0x01;  // a changed base64 letter
    // Four base64 A's decode to three zero bytes. Placed after the first line, they stand where a
    // DER certificate needs its opening tag 0x30.
    pem.insert(pem.find('\n') + 1, "AAAA\n");
    std::unique_ptr<ZyrsX509File> file(ZyrsX509File::createInstance(dir.write("bad.pem", pem)));
    EXPECT_THROW(file->createNextCertificate(), sefo::io::SefoIOException);
    // The failed block is not used up, in contrast to ZyrsKeyFile. A loop that catches the
    // exception and asks hasNextCertificate again would meet the same block each time.
    EXPECT_TRUE(file->hasNextCertificate());
    std::unique_ptr<ZyrsX509File> missing(ZyrsX509File::createInstance(dir.file("none.pem")));
    EXPECT_FALSE(missing->hasNextX509());
    // An empty path simply has no blocks here, whereas ZyrsKeyFile throws an illegal state
    // exception for it.
    std::unique_ptr<ZyrsX509File> empty(ZyrsX509File::createInstance(""));
    EXPECT_FALSE(empty->hasNextX509());
}
