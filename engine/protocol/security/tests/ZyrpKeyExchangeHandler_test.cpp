/*
 * Checks the key exchange handler from both ends of a connection: the requesting side wraps a
 * master key and a data key into a HELLO, and the accepting side opens them and installs the data
 * key as the session's shared key. The openssl program acts as an independent peer, once
 * unwrapping what the handler produced and once producing what the handler must unwrap. Sides
 * builds the two ends; wrap() has to run before the client can fill a message. The last test
 * covers refusals, and its steps build on one another's state.
 */
#include "engine/protocol/security/auth-handlers/ZyrpKeyExchangeHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/framing/message-kinds/ZyrpHelloMessage.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"
#include "engine/protocol/security/auth-handlers/ZyrpServerSessionServerCertHandler.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsKeyStore.h"
#include "engine/protocol/security/tests/ZyrpTestSessionProperties.h"
#include "engine/protocol/security/tests/ZyrpTwoCallBytes.h"
#include "engine/protocol/security/tests/ZyrsTestPKI.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::msg::ZyrpHelloMessage;
using _zyr::proto::msg::ZyrpResponseMessage;
using _zyr::proto::security::ZyrpKeyExchangeHandler;
using _zyr::proto::security::ZyrpProtectedKeyManager;
using _zyr::proto::security::ZyrpServerSessionServerCertHandler;
using zyrs_test::ZyrsTestPKI;

namespace {

// Runs a program and returns its raw standard output. A non-zero exit status becomes an exception
// carrying the error output, so a failing openssl step ends the test there and its output is not
// compared. The message uses argv[1], so a command needs at least two entries.
std::string kxRun(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto r = zyrtest::runCommand(argv, input);
    if (r.status != 0) throw std::runtime_error(argv[0] + " " + argv[1] + ": " + r.err);
    return r.out;
}

std::string sha512Of(const std::string& data) {
    return kxRun({"openssl", "dgst", "-sha512", "-binary"}, data);
}

// The system key store holding the PKI's "good" server key with its
// certificate and the intermediate as chain.
void loadServerKeys() {
    // The key store is set up through a static call, so this replaces no member of Sides; it must
    // run before the certificate handler is created.
    const ZyrsTestPKI& pki = ZyrsTestPKI::get();
    _zyr::security::ZyrsKeyStore::setup(pki.path("good.key"), pki.path("good.pem"), pki.path("inter.pem"),
                                        pki.path("root.pem"), "");
}

// The accepting side's session public key as our key, decoded from the
// message by openssl.
std::unique_ptr<sefo::security::key::SefoPublicKey> sessionKeyOf(const std::string& message) {
    // The message is taken whole as a DER public key; openssl turns it into PEM text, and that
    // text, not a path, goes to the key file reader.
    const std::string pem = kxRun({"openssl", "pkey", "-pubin", "-inform", "DER"}, message);
    std::unique_ptr<_zyr::security::ZyrsKeyFile> file(_zyr::security::ZyrsKeyFile::createInstance(pem));
    return std::unique_ptr<sefo::security::key::SefoPublicKey>(
        dynamic_cast<sefo::security::key::SefoPublicKey*>(file->createNextKey()));
}

// One accepting side with its session key and the requesting side that
// wrapped keys for it.
struct Sides {
    // Declaration order matters. The handlers receive raw pointers to the certificate handler, the
    // properties and the key managers, and members are destroyed in reverse order, so both
    // handlers go before anything they point to.
    std::unique_ptr<ZyrpServerSessionServerCertHandler> cert;
    TestSessionProperties serverProps, clientProps;
    std::unique_ptr<ZyrpProtectedKeyManager> serverKeys{ZyrpProtectedKeyManager::createInstance()};
    std::unique_ptr<ZyrpProtectedKeyManager> clientKeys{ZyrpProtectedKeyManager::createInstance()};
    std::unique_ptr<ZyrpKeyExchangeHandler> server, client;
    std::string message;

    Sides() {
        loadServerKeys();
        // The first flag is what differs from the handler made with false further down, which
        // ignores an incomplete key exchange instead of refusing it.
        cert.reset(ZyrpServerSessionServerCertHandler::createInstance(true, false, false));
        server.reset(ZyrpKeyExchangeHandler::createInstance(&serverProps, serverKeys.get(), cert.get(), nullptr));
        // The client gets neither a server-certificate handler nor anything as last argument, so
        // it can wrap keys for the other side but has no private key of its own to open a
        // RESPONSE.
        client.reset(ZyrpKeyExchangeHandler::createInstance(&clientProps, clientKeys.get(), nullptr, nullptr));
        message = zyrptest::twoCallBytes([&](void* b, size_t c) { return cert->getMessage(b, c); });
    }
    // Fills only the client's key manager, using the public key found in the server's message.
    // Tests call it explicitly so that they can also look at a client without keys. A failed
    // ASSERT leaves just this method, not the calling test.
    void wrap() { ASSERT_TRUE(clientKeys->generateProctectedKeyBytes(*sessionKeyOf(message))); }
};

// Copies one of the two key bodies, the wrapped master key or the encrypted data key when second
// is true. The bytes are binary and may contain zeros, so the length is always passed along with
// the pointer.
std::string keyOf(const ZyrpHelloMessage& h, bool second) {
    return second ? std::string(reinterpret_cast<const char*>(h.get2ndKeyExchangeResponseKeyPtr()),
                                h.get2ndKeyExchangeResponseKeyLength())
                  : std::string(reinterpret_cast<const char*>(h.getKeyExchangeResponseKeyPtr()),
                                h.getKeyExchangeResponseKeyLength());
}

// Picks the digest that belongs to the body keyOf returns for the same flag. It covers the key in
// the clear, not the wrapped bytes.
std::string hashOf(const ZyrpHelloMessage& h, bool second) {
    return second ? std::string(reinterpret_cast<const char*>(h.get2ndKeyExchangeResponseKeyHashPtr()),
                                h.get2ndKeyExchangeResponseKeyHashLength())
                  : std::string(reinterpret_cast<const char*>(h.getKeyExchangeResponseKeyHashPtr()),
                                h.getKeyExchangeResponseKeyHashLength());
}

}  // namespace

TEST(ZyrpKeyExchangeHandler, HelloCarriesKeysThatOpensslUnwrapsAndTheAcceptingSideInstalls) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    Sides s;
    s.wrap();
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    // The HELLO goes in the first argument and the RESPONSE in the second; just one of them may be
    // given.
    s.client->setupResponse(hello.get(), nullptr);
    ASSERT_TRUE(hello->hasKeyExchangeResponse());
    ASSERT_TRUE(hello->has2ndKeyExchangeResponse());
    EXPECT_EQ(hello->getKeyExchangeResponseKeyFormat(), 0x80);
    EXPECT_EQ(hello->get2ndKeyExchangeResponseKeyFormat(), 0x40);
    EXPECT_EQ(hello->getKeyExchangeResponseKeyHashAlgorithm(), 9);
    EXPECT_EQ(hello->get2ndKeyExchangeResponseKeyHashAlgorithm(), 9);
    // The wrapped master key is as long as the RSA modulus: 2048 bits make 256 bytes.
    EXPECT_EQ(hello->getKeyExchangeResponseKeyLength(), 256);
    // 288 is a 16-byte IV, the 256-byte data key and 16 bytes of padding. CBC padding adds a whole
    // block when the input already ends on a block boundary, as 256 does.
    EXPECT_EQ(hello->get2ndKeyExchangeResponseKeyLength(), 288);
    // Wrapping also leaves the data key in the client's session properties, which is the value
    // both sides must end up sharing.
    ASSERT_EQ(s.clientProps.sharedKey.size(), 256u);

    // openssl, holding the accepting side's session private key, opens both.
    zyrtest::TempDir dir;
    const std::string sessionKey =
        zyrptest::twoCallBytes([&](void* b, size_t c) { return s.cert->getSessionPrivateKey().getEncoded(b, c); });
    const std::string keyFile = dir.write("session.der", sessionKey);
    const std::string master =
        kxRun({"openssl", "pkeyutl", "-decrypt", "-keyform", "DER", "-inkey", keyFile, "-pkeyopt",
               "rsa_padding_mode:pkcs1", "-in", dir.write("master.bin", keyOf(*hello, false))});
    // An ASSERT, because the next steps cut the AES key out of the master key and make no sense
    // with another length.
    ASSERT_EQ(master.size(), 64u);
    EXPECT_EQ(sha512Of(master), hashOf(*hello, false));
    const std::string protectedData = keyOf(*hello, true);
    // The AES-256 key is the first 32 of the 64 master bytes. The protected data starts with its
    // own IV, so bytes 0 to 15 go to -iv and decryption starts at byte 16.
    const std::string data = kxRun({"openssl", "enc", "-d", "-aes-256-cbc", "-K", zyrtest::toHex(master.substr(0, 32)),
                                    "-iv", zyrtest::toHex(protectedData.substr(0, 16))},
                                   protectedData.substr(16));
    EXPECT_EQ(data, s.clientProps.sharedKey);
    EXPECT_EQ(sha512Of(data), hashOf(*hello, true));

    // The server opens the same HELLO that openssl just opened, so a failure from here on lies in
    // the accepting side and not in the message.
    s.server->loadResponse(hello.get(), nullptr);
    EXPECT_TRUE(s.serverKeys->isProtectedKeyLoaded());
    EXPECT_EQ(s.serverProps.sharedKey, s.clientProps.sharedKey);

    // A second HELLO changes no key; the shared key is installed again.
    s.serverProps.sharedKey.clear();
    // The property was emptied first; otherwise the value left by the first load would satisfy the
    // comparison even if this call did nothing.
    s.server->loadResponse(hello.get(), nullptr);
    EXPECT_EQ(s.serverProps.sharedKey, s.clientProps.sharedKey);
}

TEST(ZyrpKeyExchangeHandler, KeysWrappedByOpensslAreInstalledByTheAcceptingSide) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    Sides s;
    zyrtest::TempDir dir;
    // The sizes mirror what the handler itself sends: 64 bytes of master key, 256 of data key and
    // a 16-byte IV.
    const std::string master = kxRun({"openssl", "rand", "64"});
    const std::string data = kxRun({"openssl", "rand", "256"});
    const std::string iv = kxRun({"openssl", "rand", "16"});
    // PKCS #1 v1.5 padding needs 11 bytes, so a 2048-bit key takes at most 245. The 64-byte master
    // key fits; the 256-byte data key would not and travels under AES instead.
    const std::string wrapped = kxRun({"openssl", "pkeyutl", "-encrypt", "-pubin", "-keyform", "DER", "-inkey",
                                       dir.write("session.pub.der", s.message), "-pkeyopt", "rsa_padding_mode:pkcs1",
                                       "-in", dir.write("master", master)});
    const std::string encrypted =
        kxRun({"openssl", "enc", "-aes-256-cbc", "-K", zyrtest::toHex(master.substr(0, 32)), "-iv", zyrtest::toHex(iv)},
              data);
    // The receiver looks for the IV in front of the ciphertext, giving 16 + 272 = 288 bytes.
    const std::string protectedData = iv + encrypted;
    const std::string masterHash = sha512Of(master), dataHash = sha512Of(data);

    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    // The digest argument is the hash of the unwrapped master key, 64 bytes for SHA-512, and goes
    // with hash algorithm 9.
    hello->setKeyExchangeResponse(0x80, 0, static_cast<uint16_t>(wrapped.size()), wrapped.data(), 9, 64,
                                  masterHash.data());
    hello->set2ndKeyExchangeResponse(0x40, 0, static_cast<uint16_t>(protectedData.size()), protectedData.data(), 9, 64,
                                     dataHash.data());
    s.server->loadResponse(hello.get(), nullptr);
    EXPECT_EQ(s.serverProps.sharedKey, data);

    // A wrong digest of the data key: the manager's refusal, no shared key.
    Sides t;
    std::unique_ptr<ZyrpHelloMessage> bad(ZyrpHelloMessage::createInstance(true));
    // The master key is the file written earlier in this test, wrapped again because t has its own
    // session key.
    const std::string wrappedForT =
        kxRun({"openssl", "pkeyutl", "-encrypt", "-pubin", "-keyform", "DER", "-inkey",
               dir.write("t.pub.der", t.message), "-pkeyopt", "rsa_padding_mode:pkcs1", "-in", dir.file("master")});
    // Hashing one extra byte gives a digest of the right length but the wrong value, so the
    // refusal has to come from comparing it.
    const std::string wrongHash = sha512Of(data + "x");
    bad->setKeyExchangeResponse(0x80, 0, static_cast<uint16_t>(wrappedForT.size()), wrappedForT.data(), 9, 64,
                                masterHash.data());
    bad->set2ndKeyExchangeResponse(0x40, 0, static_cast<uint16_t>(protectedData.size()), protectedData.data(), 9, 64,
                                   wrongHash.data());
    // The first body is valid, so only the data key can be the reason for the refusal.
    EXPECT_THROW(t.server->loadResponse(bad.get(), nullptr), ZyrpException);
    EXPECT_TRUE(t.serverProps.sharedKey.empty());
}

TEST(ZyrpKeyExchangeHandler, RefusesWrongArgumentsHashAlgorithmsAndMissingKeys) {
    if (!ZyrsTestPKI::haveOpenssl()) GTEST_SKIP() << "openssl missing";
    // wrap() is deliberately not called yet: the first half of this test needs a client without
    // keys.
    Sides s;
    std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(true));
    std::unique_ptr<ZyrpResponseMessage> response(ZyrpResponseMessage::createInstance(true));
    // Giving both messages or neither is an argument error, whatever keys are present.
    EXPECT_THROW(s.client->setupResponse(hello.get(), response.get()), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(s.client->setupResponse(nullptr, nullptr), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(s.server->loadResponse(hello.get(), response.get()), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(s.server->loadResponse(nullptr, nullptr), sefo::_rt::SefoIllegalArgumentException);

    // No keys made: no body is written and installing fails.
    EXPECT_THROW(s.client->setupResponse(hello.get(), nullptr), sefo::_rt::SefoRuntimeException);
    // The failed setup must leave the HELLO untouched, which also makes it the keyless message for
    // the next step.
    EXPECT_FALSE(hello->hasKeyExchangeResponse());
    EXPECT_FALSE(hello->has2ndKeyExchangeResponse());

    // An accepting side that proved its key refuses a HELLO without keys,
    // also with only one of the two bodies.
    try {
        s.server->loadResponse(hello.get(), nullptr);
        ADD_FAILURE() << "a HELLO without keys was accepted";
    } catch (const ZyrpException& e) {
        EXPECT_EQ(e.getReason(), _zyr::proto::msg::ZyrpReasonCodes::REASON_KEY_EXHG_REQUIRED);
    }
    s.wrap();
    // A complete and valid HELLO, kept as the source of good bodies for the cases below. It is
    // declared before the messages built from its pointers and so outlives them.
    std::unique_ptr<ZyrpHelloMessage> full(ZyrpHelloMessage::createInstance(true));
    s.client->setupResponse(full.get(), nullptr);
    std::unique_ptr<ZyrpHelloMessage> half(ZyrpHelloMessage::createInstance(true));
    half->setKeyExchangeResponse(0x80, 0, full->getKeyExchangeResponseKeyLength(), full->getKeyExchangeResponseKeyPtr(),
                                 9, 64, full->getKeyExchangeResponseKeyHashPtr());
    EXPECT_THROW(s.server->loadResponse(half.get(), nullptr), ZyrpException);
    // Without server-certificate security the same HELLO is simply ignored.
    TestSessionProperties plainProps;
    std::unique_ptr<ZyrpServerSessionServerCertHandler> off(
        ZyrpServerSessionServerCertHandler::createInstance(false, false, false));
    std::unique_ptr<ZyrpProtectedKeyManager> plainKeys(ZyrpProtectedKeyManager::createInstance());
    std::unique_ptr<ZyrpKeyExchangeHandler> plain(
        ZyrpKeyExchangeHandler::createInstance(&plainProps, plainKeys.get(), off.get(), nullptr));
    // Must return normally. The shared key staying empty shows that the lone body was skipped, not
    // partly used.
    plain->loadResponse(half.get(), nullptr);
    EXPECT_TRUE(plainProps.sharedKey.empty());
    // With both bodies but no session private key to open them.
    EXPECT_THROW(plain->loadResponse(full.get(), nullptr), ZyrpException);

    // Hash algorithm 8 in either body.
    for (bool second : {false, true}) {
        std::unique_ptr<ZyrpHelloMessage> h(ZyrpHelloMessage::createInstance(true));
        h->setKeyExchangeResponse(0x80, 0, full->getKeyExchangeResponseKeyLength(),
                                  full->getKeyExchangeResponseKeyPtr(), second ? 9 : 8, 64,
                                  full->getKeyExchangeResponseKeyHashPtr());
        h->set2ndKeyExchangeResponse(0x40, 0, full->get2ndKeyExchangeResponseKeyLength(),
                                     full->get2ndKeyExchangeResponseKeyPtr(), second ? 8 : 9, 64,
                                     full->get2ndKeyExchangeResponseKeyHashPtr());
        EXPECT_THROW(s.server->loadResponse(h.get(), nullptr), ZyrpException);
        // Also holds for the second round, where the first body on its own is acceptable: a
        // manager counts as loaded only once it has the data key too.
        EXPECT_FALSE(s.serverKeys->isProtectedKeyLoaded());
    }
    // From a RESPONSE the requesting side needs its client private key.
    response->setKeyExchangeResponse(0x80, 0, full->getKeyExchangeResponseKeyLength(),
                                     full->getKeyExchangeResponseKeyPtr(), 9, 64,
                                     full->getKeyExchangeResponseKeyHashPtr());
    response->set2ndKeyExchangeResponse(0x40, 0, full->get2ndKeyExchangeResponseKeyLength(),
                                        full->get2ndKeyExchangeResponseKeyPtr(), 9, 64,
                                        full->get2ndKeyExchangeResponseKeyHashPtr());
    // The bodies are complete and use algorithm 9. What the client lacks is a private key, since
    // it was created without any handler that could supply one.
    EXPECT_THROW(s.client->loadResponse(nullptr, response.get()), ZyrpException);
}
