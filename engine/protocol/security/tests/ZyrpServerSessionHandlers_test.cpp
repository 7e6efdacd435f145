/*
 * Tests the server's part of session setup: the handler that signs a session key with the server
 * key, the handler that passes client authentication to a back end, the split umask, and the
 * reserve of session key pairs. Signatures and encodings are checked with the openssl command
 * line, so an error in the engine's own crypto code can't confirm itself; tests that depend on it
 * are skipped where it is missing. The key store is set up through a static call and read when a
 * certificate handler is created, so setup has to come before createInstance.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/protocol/security/ZyrpAccessRights.h"
#include "engine/protocol/security/ZyrpPrivilegeSeparationUmask.h"
#include "engine/protocol/security/ZyrpSessionKeyPairReserve.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionClientAuthHandler.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "engine/protocol/security/tests/ZyrpTwoCallBytes.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrsaAuthException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/key/SefoKeyPair.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::proto::security::ZyrpAccessRights;
using _zyr::proto::security::ZyrpPrivilegeSeparationUmask;
using _zyr::proto::security::ZyrpServerAuthHandler;
using _zyr::proto::security::ZyrpServerSessionClientAuthHandler;
using _zyr::proto::security::ZyrpServerSessionServerCertHandler;
using _zyr::proto::security::ZyrpSessionKeyPairReserve;
using zyrs_test::ZyrsTestPKI;

namespace {

// The inputs go through files in a temporary directory that lasts until this function returns.
// Both the exit status and the printed verdict must agree, so a command that fails to run counts
// as not verified.
bool opensslVerifies(const std::string& publicKeyPem, const std::string& message, const std::string& signature) {
    zyrtest::TempDir dir;
    const auto r = zyrtest::runCommand({"openssl", "dgst", "-sha256", "-verify", dir.write("pub.pem", publicKeyPem),
                                        "-signature", dir.write("sig", signature), dir.write("msg", message)});
    return r.status == 0 && r.out.find("Verified OK") != std::string::npos;
}

// A back end whose answers the test sets.
class ScriptedBackEnd : public ZyrpServerAuthHandler {
public:
    bool accept = true;
    // When false, the back end may still say yes in respond but has no access rights to show for
    // it.
    bool identity = true;
    // Null until a test sets it. The back end keeps ownership, and getPublicKey lends out the bare
    // pointer.
    std::unique_ptr<sefo::security::key::SefoPublicKey> key;
    int responds = 0;

    bool open(const void*, size_t) override { return true; }
    bool querySchemes(bool& required) override {
        required = true;
        return true;
    }
    bool queryChallenge(const char*, uint8_t*, size_t& length, int&) override {
        // An empty challenge is a valid answer here: the call succeeds with a length of zero.
        length = 0;
        return true;
    }
    bool respond(const uint8_t*, size_t, _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver*) override {
        ++responds;
        return accept;
    }
    std::string getUsername() override { return "bob"; }
    std::string getUserHomeDirectory() override { return "/home/bob"; }
    uint16_t queryKelvCongestionModeFlags(uint16_t requested, uint16_t, uint16_t) override { return requested; }
    const ZyrpAccessRights* getAccessRightsToken() override {
        // Only null or non-null counts. The address is the back end's own and not that of a
        // ZyrpAccessRights, so it may be compared but not read through.
        return identity ? reinterpret_cast<const ZyrpAccessRights*>(this) : nullptr;
    }
    void queryUmask(ZyrpPrivilegeSeparationUmask& umask) override { umask.load(022); }
    const sefo::security::key::SefoPublicKey* getPublicKey() override { return key.get(); }
    std::string getAuthModuleName() override { return "test"; }
    void close() override {}
};

// The encoded key is returned as a string, so that two pairs can be compared by value and kept in
// a std::set.
std::string publicHalf(const sefo::security::key::SefoKeyPair& pair) {
    return zyrptest::twoCallBytes([&](void* p, size_t c) { return pair.getPublic().getEncoded(p, c); });
}

// Waits, at most three minutes (the spares are made at the lowest priority,
// on a loaded machine slowly), until count spares are ready.
bool readyWithin(ZyrpSessionKeyPairReserve& reserve, size_t count) {
    // The steady clock is not moved by changes to the system time, so the limit stays three
    // minutes.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    // The count is looked at before the deadline, so a reserve that is already full returns true
    // without sleeping.
    while (reserve.countReady() < count) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

TEST(ZyrpServerSessionServerCertHandler, SignsAFreshSessionKeyUnderTheServerKey) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const ZyrsTestPKI& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    // The chain file: the intermediate and the root behind the leaf.
    const std::string chain = dir.write("chain.pem", pki.read("inter.pem") + pki.read("root.pem"));
    // The store is static and keeps what the last setup gave it, so each test that creates a
    // certificate handler calls setup itself. createInstance takes no paths.
    _zyr::security::ZyrsKeyStore::setup(pki.path("good.key"), pki.path("good.pem"), chain, pki.path("root.pem"), "");
    std::unique_ptr<ZyrpServerSessionServerCertHandler> a(
        ZyrpServerSessionServerCertHandler::createInstance(true, true, false));
    std::unique_ptr<ZyrpServerSessionServerCertHandler> b(
        ZyrpServerSessionServerCertHandler::createInstance(true, true, false));
    EXPECT_TRUE(a->requireServerCertSecurity());
    ASSERT_TRUE(a->hasServerCertificate());
    ASSERT_TRUE(a->hasSessionPrivateKey());
    // The leaf is not counted: index 0 is the intermediate, index 1 the root, and index 2 is
    // already out of range.
    EXPECT_EQ(a->getNumberOfCertificatesInChain(), 2u);
    const std::string leafDer =
        zyrtest::runCommand({"openssl", "x509", "-in", pki.path("good.pem"), "-outform", "DER"}).out;
    // Compared byte for byte with what openssl writes for the same certificate in DER form.
    EXPECT_EQ(zyrptest::twoCallBytes([&](void* p, size_t c) { return a->getEncodedServerCertificate(p, c); }), leafDer);
    const std::string interDer =
        zyrtest::runCommand({"openssl", "x509", "-in", pki.path("inter.pem"), "-outform", "DER"}).out;
    EXPECT_EQ(zyrptest::twoCallBytes([&](void* p, size_t c) { return a->getEncodedServerCertificateInChain(0, p, c); }),
              interDer);
    EXPECT_NO_THROW(
        zyrptest::twoCallBytes([&](void* p, size_t c) { return a->getEncodedServerCertificateInChain(1, p, c); }));
    EXPECT_THROW(a->getEncodedServerCertificateInChain(2, nullptr, 0), sefo::_rt::SefoIllegalArgumentException);

    const std::string message = zyrptest::twoCallBytes([&](void* p, size_t c) { return a->getMessage(p, c); });
    // The signature covers exactly the bytes of getMessage and is made with the key behind the
    // leaf certificate, so the leaf's public key must verify it.
    const std::string signature = zyrptest::twoCallBytes([&](void* p, size_t c) { return a->getSignature(p, c); });
    const std::string leafPub =
        zyrtest::runCommand({"openssl", "x509", "-in", pki.path("good.pem"), "-pubkey", "-noout"}).out;
    EXPECT_TRUE(opensslVerifies(leafPub, message, signature));
    std::string tampered = message;
    // Flips one bit in the middle and keeps the length, so that only the content can make the
    // check fail.
    tampered[tampered.size() / 2] ^= 1;
    EXPECT_FALSE(opensslVerifies(leafPub, tampered, signature));
    // The message is a 2,048-bit RSA SubjectPublicKeyInfo, new per session.
    const std::string text =
        zyrtest::runCommand({"openssl", "pkey", "-pubin", "-inform", "DER", "-text", "-noout"}, message).out;
    EXPECT_NE(text.find("2048 bit"), std::string::npos) << text;
    // Both handlers come from the same store and the same flags, so the difference can only come
    // from a session key made for each handler.
    EXPECT_NE(message, zyrptest::twoCallBytes([&](void* p, size_t c) { return b->getMessage(p, c); }));
    // One byte short: the size query with the message's length.
    std::string shortBuffer(message.size() - 1, '\0');
    try {
        a->getMessage(shortBuffer.data(), shortBuffer.size());
        // Reached only when getMessage accepts the short buffer, which would otherwise pass
        // unnoticed.
        ADD_FAILURE();
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), message.size());
    }
}

TEST(ZyrpServerSessionServerCertHandler, BareServerKeyAndUseOff) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    const ZyrsTestPKI& pki = ZyrsTestPKI::get();
    zyrtest::TempDir dir;
    const std::string key = dir.write("server.key", pki.read("good.key"));
    // The public half is written beside the private key under the same name with .pub added. setup
    // below is given the private key's path only.
    zyrtest::runCommand({"openssl", "pkey", "-in", key, "-pubout", "-out", key + ".pub"});
    _zyr::security::ZyrsKeyStore::setup(key, "", "", pki.path("root.pem"), "");
    std::unique_ptr<ZyrpServerSessionServerCertHandler> h(
        ZyrpServerSessionServerCertHandler::createInstance(true, false, false));
    EXPECT_FALSE(h->hasServerCertificate());
    char one = 0;
    // Without a certificate, a buffer with room gives a length of zero, while the null buffer of
    // size zero on the next line still throws. A caller should therefore ask hasServerCertificate
    // first.
    EXPECT_EQ(h->getEncodedServerCertificate(&one, 1), 0u);
    EXPECT_THROW(h->getEncodedServerCertificate(nullptr, 0), sefo::_rt::SefoInsufficientBufferException);
    ASSERT_TRUE(h->hasServerPublicKey());
    const std::string spki =
        zyrptest::twoCallBytes([&](void* p, size_t c) { return h->getEncodedServerPublicKey(p, c); });
    // The handler gives the key in DER form, but opensslVerifies takes PEM, so openssl converts it
    // in between.
    const std::string pem = zyrtest::runCommand({"openssl", "pkey", "-pubin", "-inform", "DER"}, spki).out;
    EXPECT_TRUE(opensslVerifies(pem, zyrptest::twoCallBytes([&](void* p, size_t c) { return h->getMessage(p, c); }),
                                zyrptest::twoCallBytes([&](void* p, size_t c) { return h->getSignature(p, c); })));

    // The store still holds the server key from above. With the first flag false the handler
    // offers neither that key nor a session key, and asking for the session key throws instead of
    // returning null.
    std::unique_ptr<ZyrpServerSessionServerCertHandler> off(
        ZyrpServerSessionServerCertHandler::createInstance(false, false, false));
    EXPECT_FALSE(off->hasServerCertificate());
    EXPECT_FALSE(off->hasServerPublicKey());
    EXPECT_FALSE(off->hasSessionPrivateKey());
    EXPECT_THROW(off->getSessionPrivateKey(), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyrpServerSessionClientAuthHandler, AuthenticatesOnlyOnAnExplicitYesWithAnIdentity) {
    ScriptedBackEnd backEnd;
    // The handler gets a plain pointer to an object on the stack. backEnd is declared first and so
    // outlives it, and the handler must not delete it.
    std::unique_ptr<ZyrpServerSessionClientAuthHandler> h(ZyrpServerSessionClientAuthHandler::createInstance(&backEnd));
    EXPECT_EQ(h->getPublicKey(), nullptr);
    // The null arguments are harmless because the scripted respond ignores them and answers with
    // accept.
    EXPECT_TRUE(h->respond(nullptr, 0, nullptr));
    EXPECT_EQ(h->getPublicKey(), nullptr);
    EXPECT_EQ(h->getUsername(), "bob");
    EXPECT_EQ(h->queryKelvCongestionModeFlags(7, 0, 0), 7);

    if (ZyrsTestPKI::haveOpenssl()) {
        const ZyrsTestPKI& pki = ZyrsTestPKI::get();
        std::unique_ptr<_zyr::security::ZyrsKeyFile> file(
            _zyr::security::ZyrsKeyFile::createInstance(pki.path("good.pem"), ""));
        // createNextKey returns a more general type. The cast gives null if the first key in the
        // file is not a public key, and the assertion after it stops the test then.
        backEnd.key.reset(dynamic_cast<sefo::security::key::SefoPublicKey*>(file->createNextKey()));
        ASSERT_NE(backEnd.key, nullptr);
        EXPECT_TRUE(h->respond(nullptr, 0, nullptr));
        ASSERT_NE(h->getPublicKey(), nullptr);
        // The handler gives out a key object of its own, not the back end's pointer.
        EXPECT_NE(h->getPublicKey(), backEnd.key.get());
    }

    backEnd.accept = false;
    EXPECT_THROW(h->respond(nullptr, 0, nullptr), _zyr::auth::ZyrsaAuthException);
    // A failed attempt must also clear the key left by an earlier success, or the session would
    // still show the key of a client that was refused.
    EXPECT_EQ(h->getPublicKey(), nullptr);
    backEnd.accept = true;
    backEnd.identity = false;
    // The back end says yes here but returns no access rights, and that alone must be enough to
    // refuse.
    EXPECT_THROW(h->respond(nullptr, 0, nullptr), _zyr::auth::ZyrsaAuthException);

    // Creating a handler without a back end succeeds; the error comes with the first call that
    // needs one.
    std::unique_ptr<ZyrpServerSessionClientAuthHandler> none(
        ZyrpServerSessionClientAuthHandler::createInstance(nullptr));
    EXPECT_THROW(none->respond(nullptr, 0, nullptr), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(none->getUsername(), sefo::_rt::SefoIllegalStateException);
}

TEST(ZyrpPrivilegeSeparationUmask, FormsAndText) {
    // Each part is printed as a flag for whether it is set, followed by its octal value.
    EXPECT_EQ(ZyrpPrivilegeSeparationUmask().toString(), "ps_umask[0:0000, f=0:0000, d=0:0000]");
    EXPECT_EQ(ZyrpPrivilegeSeparationUmask(022).toString(), "ps_umask[1:0022, f=0:0000, d=0:0000]");
    const ZyrpPrivilegeSeparationUmask two(077, 022);
    // The first argument is for files, the second for directories. The common part is 077 & 022 =
    // 022; files keep the rest, 077 without 022 = 055, and nothing is left for directories.
    EXPECT_EQ(two.toString(), "ps_umask[1:0022, f=1:0055, d=1:0000]");
    EXPECT_FALSE(two.isStandard());
    const ZyrpPrivilegeSeparationUmask same(027, 027);
    EXPECT_EQ(same.getFileUmask(), 0);
    EXPECT_EQ(same.getDirectoryUmask(), 0);
    // Equal masks leave nothing extra for either kind, yet the object was built from two masks and
    // so does not count as standard.
    EXPECT_FALSE(same.isStandard());
    ZyrpPrivilegeSeparationUmask u = two;
    EXPECT_EQ(u.getUmask(), 022);
    // Loading a single mask drops the file and directory parts copied from two, so asking for the
    // file part now throws instead of giving zero.
    u.load(002);
    EXPECT_TRUE(u.isStandard());
    EXPECT_THROW(u.getFileUmask(), sefo::_rt::SefoIllegalStateException);
    u.clear();
    EXPECT_FALSE(u.isAvailable());
    EXPECT_THROW(u.getUmask(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(u.exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
}

// A bonded session's connections come all at once and each takes a pair:
// the reserve has as many ready as it was asked to keep, a smaller request
// later lowers nothing, and no pair is handed out twice, whether it was a
// spare or made on the spot once the spares ran out.
TEST(ZyrpSessionKeyPairReserve, KeepsAPairReadyForEveryConnectionAndHandsEachOutOnce) {
    ZyrpSessionKeyPairReserve& reserve = ZyrpSessionKeyPairReserve::getInstance();
    reserve.keepReady(4);
    reserve.keepReady(1);
    std::set<std::string> seen;
    std::unique_ptr<sefo::security::key::SefoKeyPair> first(reserve.createKeyPair());
    seen.insert(publicHalf(*first));
    // The first pair may have been taken before a spare was ready, so the loop starts only once
    // all four are there.
    ASSERT_TRUE(readyWithin(reserve, 4));
    // Five requests against four spares, so the last one can't come from the four that were ready
    // at the start.
    for (int connection = 0; connection < 5; ++connection) {
        std::unique_ptr<sefo::security::key::SefoKeyPair> pair(reserve.createKeyPair());
        ASSERT_TRUE(pair->hasPrivate());
        // insert reports false in second when the public key was seen before, which would mean a
        // pair handed out twice.
        EXPECT_TRUE(seen.insert(publicHalf(*pair)).second) << "connection " << connection;
    }
    EXPECT_EQ(seen.size(), 6u);
    // The loop has used up spares, so this shows that the reserve fills itself again without
    // another keepReady.
    EXPECT_TRUE(readyWithin(reserve, 4));
}
