/*
 * Checks the manager that holds a master key wrapped with RSA and a data key encrypted under that
 * master key. Keys enter it in one of two ways: generated for a peer's public key, or received in
 * two steps, master key first and data key second. The first two tests exchange keys with openssl
 * in both directions, so the formats are compared with an independent implementation. The last two
 * feed damaged input and check that a refusal leaves the manager's state as it was, which they
 * prove by loading the right key afterwards.
 */
#include "engine/protocol/security/ZyrpProtectedKeyManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/security/keys-and-certificates/ZyrsKeyFile.h"
#include "engine/protocol/security/tests/ZyrpTwoCallBytes.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::security::ZyrpProtectedKeyManager;

namespace {

// Compared word for word with the exception text. One message per step is all a caller gets,
// whichever check inside that step failed.
const char* const MASTER_FAILED = "Validation of protected key bytes for master encryption was failed.";
const char* const DATA_FAILED = "Validation of protected key bytes for data encryption was failed.";

// Returns the raw output, which may be binary. A failing command throws, so no test goes on with
// an empty or partial key.
std::string run(const std::vector<std::string>& argv, const std::string& input = "") {
    const auto r = zyrtest::runCommand(argv, input);
    if (r.status != 0) throw std::runtime_error(argv[0] + " " + argv[1] + ": " + r.err);
    return r.out;
}

// An RSA key pair made by openssl, in files and as our keys.
struct Peer {
    // The directory lives as long as the keys, because tests keep writing input files into it and
    // pass key.pem and pub.pem to openssl later.
    zyrtest::TempDir dir;
    std::unique_ptr<sefo::security::key::SefoPrivateKey> privateKey;
    std::unique_ptr<sefo::security::key::SefoPublicKey> publicKey;

    // The order is fixed: the public key is derived from key.pem, and both files must exist before
    // they are loaded.
    explicit Peer(int bits) {
        run({"openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:" + std::to_string(bits), "-out",
             dir.file("key.pem")});
        run({"openssl", "pkey", "-in", dir.file("key.pem"), "-pubout", "-out", dir.file("pub.pem")});
        privateKey.reset(dynamic_cast<sefo::security::key::SefoPrivateKey*>(load("key.pem")));
        publicKey.reset(dynamic_cast<sefo::security::key::SefoPublicKey*>(load("pub.pem")));
    }
    // Returns a raw pointer that the constructor hands straight to a unique_ptr; the file reader
    // itself is gone by then.
    sefo::security::key::SefoKey* load(const std::string& name) const {
        std::unique_ptr<_zyr::security::ZyrsKeyFile> file(
            _zyr::security::ZyrsKeyFile::createInstance(dir.file(name), ""));
        return file->createNextKey();
    }
};

// Generated on the first call and then shared, since making an RSA key is slow. Call it only after
// the check for openssl, because the constructor runs that program.
const Peer& peer2048() {
    static const Peer p(2048);
    return p;
}

struct Keys {
    std::string protectedMaster, masterDigest, protectedData, dataDigest, data;
};

// Reads everything the manager gives out into plain strings, so two states can be compared. It
// needs a manager with both keys loaded.
Keys keysOf(const ZyrpProtectedKeyManager& m) {
    Keys k;
    k.protectedMaster = zyrptest::twoCallBytes([&](void* b, size_t c) { return m.getProtectedKeyBytes(b, c); });
    k.masterDigest =
        zyrptest::twoCallBytes([&](void* b, size_t c) { return m.getDeprotectionKeyDigest("SHA-512", b, c); });
    // Starts at 9 so that the check for 0 below proves the call wrote the slot number.
    uint16_t slot = 9;
    k.protectedData =
        zyrptest::twoCallBytes([&](void* b, size_t c) { return m.getProtectedDataEncryptionKeyBytes(b, c, &slot); });
    EXPECT_EQ(slot, 0);
    k.dataDigest = zyrptest::twoCallBytes(
        [&](void* b, size_t c) { return m.getDeprotectionDataEncryptionKeyDigest("SHA-512", b, c); });
    k.data = zyrptest::twoCallBytes([&](void* b, size_t c) { return m.getDataEncryptionKeyBytes(b, c); });
    return k;
}

std::string sha512(const std::string& data) {
    return run({"openssl", "dgst", "-sha512", "-binary"}, data);
}

}  // namespace

TEST(ZyrpProtectedKeyManager, OurWrappedKeysUnwrapWithOpenssl) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    for (int bits : {2048, 3072, 4096}) {
        SCOPED_TRACE(bits);
        // Only 3072 and 4096 bits need a key pair of their own; own stays null for 2048 and the
        // shared one is used. The unique_ptr frees the extra pair at the end of each round.
        std::unique_ptr<Peer> own(bits == 2048 ? nullptr : new Peer(bits));
        const Peer& p = own ? *own : peer2048();
        std::unique_ptr<ZyrpProtectedKeyManager> m(ZyrpProtectedKeyManager::createInstance());
        EXPECT_FALSE(m->isProtectedKeyLoaded());
        ASSERT_TRUE(m->generateProctectedKeyBytes(*p.publicKey));
        EXPECT_TRUE(m->isProtectedKeyLoaded());
        const Keys k = keysOf(*m);
        // The wrapped master key follows the RSA size, 256, 384 or 512 bytes, while the data key
        // sizes below do not depend on it.
        EXPECT_EQ(k.protectedMaster.size(), static_cast<size_t>(bits / 8));
        // 16 bytes of IV, 256 of data key and a full 16-byte padding block.
        EXPECT_EQ(k.protectedData.size(), 288u);
        EXPECT_EQ(k.data.size(), 256u);

        const std::string wrapped = p.dir.write("master.bin", k.protectedMaster);
        const std::string master = run({"openssl", "pkeyutl", "-decrypt", "-inkey", p.dir.file("key.pem"), "-pkeyopt",
                                        "rsa_padding_mode:pkcs1", "-in", wrapped});
        ASSERT_EQ(master.size(), 64u);
        // The digest is taken over the unwrapped master key, so it can only be checked after
        // decryption.
        EXPECT_EQ(sha512(master), k.masterDigest);

        // Only the first 32 of the 64 master bytes serve as the AES-256 key; the IV is the first
        // 16 bytes of the protected data.
        const std::string data =
            run({"openssl", "enc", "-d", "-aes-256-cbc", "-K", zyrtest::toHex(master.substr(0, 32)), "-iv",
                 zyrtest::toHex(k.protectedData.substr(0, 16))},
                k.protectedData.substr(16));
        EXPECT_EQ(data, k.data);
        EXPECT_EQ(sha512(data), k.dataDigest);

        // A master key once present is never replaced.
        EXPECT_FALSE(m->generateProctectedKeyBytes(*p.publicKey));
        // PKCS #1 v1.5 encryption pads with random bytes, so even the same master key wrapped
        // again would look different. Equal bytes mean nothing was redone.
        EXPECT_EQ(keysOf(*m).protectedMaster, k.protectedMaster);
    }
}

TEST(ZyrpProtectedKeyManager, KeysWrappedByOpensslUnwrapHere) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    const Peer& p = peer2048();
    const std::string master = run({"openssl", "rand", "64"});
    const std::string data = run({"openssl", "rand", "256"});
    const std::string iv = run({"openssl", "rand", "16"});
    const std::string protectedMaster =
        run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey", p.dir.file("pub.pem"), "-pkeyopt",
             "rsa_padding_mode:pkcs1", "-in", p.dir.write("m.bin", master)});
    // Built in the layout the manager expects, IV first and ciphertext after it.
    const std::string protectedData = iv + run({"openssl", "enc", "-aes-256-cbc", "-K",
                                                zyrtest::toHex(master.substr(0, 32)), "-iv", zyrtest::toHex(iv)},
                                               data);
    std::unique_ptr<ZyrpProtectedKeyManager> m(ZyrpProtectedKeyManager::createInstance());
    const std::string masterDigest = sha512(master);
    // The master key has to come first, because the data key can only be decrypted with it. The
    // digest lets the manager check what it unwrapped.
    ASSERT_TRUE(m->notifyProtectedKeyBytes(protectedMaster.data(), protectedMaster.size(), "SHA-512",
                                           masterDigest.data(), masterDigest.size(), *p.privateKey));
    // Not loaded yet: the master key alone does not count, and the data key is still to come.
    EXPECT_FALSE(m->isProtectedKeyLoaded());
    const std::string dataDigest = sha512(data);
    ASSERT_TRUE(m->notifyProtectedDataEncryptionKeyBytes(protectedData.data(), protectedData.size(), "SHA-512",
                                                         dataDigest.data(), dataDigest.size(), 0));
    EXPECT_TRUE(m->isProtectedKeyLoaded());
    const Keys k = keysOf(*m);
    EXPECT_EQ(k.data, data);
    EXPECT_EQ(k.masterDigest, masterDigest);
    // The received wrapped bytes are kept and given back unchanged, not wrapped anew.
    EXPECT_EQ(k.protectedMaster, protectedMaster);
    EXPECT_EQ(k.protectedData, protectedData);
    // The encrypted-password token asks through its resolver interface.
    _zyr::auth::token::ZyrsaTokenDecryptionKeyResolver& resolver = *m;
    EXPECT_EQ(zyrptest::twoCallBytes(
                  [&](void* b, size_t c) { return resolver.queryTokenDecryptionKey(static_cast<uint8_t*>(b), c); }),
              data);
    // A second master key is not taken.
    EXPECT_FALSE(m->notifyProtectedKeyBytes(protectedMaster.data(), protectedMaster.size(), "SHA-512",
                                            masterDigest.data(), masterDigest.size(), *p.privateKey));
}

TEST(ZyrpProtectedKeyManager, EveryBadMasterKeyFailsTheSameWayAndLeavesTheManagerEmpty) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    const Peer& p = peer2048();
    std::unique_ptr<ZyrpProtectedKeyManager> sender(ZyrpProtectedKeyManager::createInstance());
    // A second manager produces valid material, so each case below can spoil a single thing and
    // leave the rest correct.
    sender->generateProctectedKeyBytes(*p.publicKey);
    const Keys k = keysOf(*sender);
    // A 32-byte secret wrapped correctly: a wrong length after unwrapping.
    const std::string shortMaster =
        run({"openssl", "pkeyutl", "-encrypt", "-pubin", "-inkey", p.dir.file("pub.pem"), "-pkeyopt",
             "rsa_padding_mode:pkcs1", "-in", p.dir.write("short.bin", std::string(32, 'k'))});
    std::string wrongDigest = k.masterDigest;
    wrongDigest[5] ^= 1;
    struct Bad {
        std::string wrapped;
        std::string digest;
    };
    // In order: a digest with one bit changed, a digest of 63 bytes, wrapped keys of 255, 257 and
    // 0 bytes, and the short secret with its matching digest.
    std::vector<Bad> bad = {{k.protectedMaster, wrongDigest},
                            {k.protectedMaster, k.masterDigest.substr(1)},
                            {k.protectedMaster.substr(1), k.masterDigest},
                            {k.protectedMaster + "x", k.masterDigest},
                            {"", k.masterDigest},
                            {shortMaster, sha512(std::string(32, 'k'))}};
    // Flips one bit per case, 22 cases for a 256-byte key. The step of 97 spreads them over the
    // whole key and moves one bit position further each time: bit 97 is bit 1 of byte 12, bit 194
    // is bit 2 of byte 24.
    for (size_t bit = 0; bit < k.protectedMaster.size() * 8; bit += 97) {
        std::string flipped = k.protectedMaster;
        flipped[bit / 8] ^= static_cast<char>(1 << (bit % 8));
        bad.push_back({flipped, k.masterDigest});
    }
    // One manager goes through all the cases, so anything a refused key left behind would show in
    // a later case or in the final load.
    std::unique_ptr<ZyrpProtectedKeyManager> m(ZyrpProtectedKeyManager::createInstance());
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            m->notifyProtectedKeyBytes(bad[i].wrapped.data(), bad[i].wrapped.size(), "SHA-512", bad[i].digest.data(),
                                       bad[i].digest.size(), *p.privateKey);
            ADD_FAILURE() << "accepted";
        } catch (const ZyrpException& e) {
            // Message and reason must be identical in every case. If padding, length and digest
            // errors differed, the answer would tell the sender how its bytes had decrypted.
            EXPECT_EQ(e.getMessage(), MASTER_FAILED);
            EXPECT_EQ(e.getReason(), 0);
        }
        EXPECT_FALSE(m->isProtectedKeyLoaded());
    }
    // The manager is still empty: the right key is taken now.
    EXPECT_TRUE(m->notifyProtectedKeyBytes(k.protectedMaster.data(), k.protectedMaster.size(), "SHA-512",
                                           k.masterDigest.data(), k.masterDigest.size(), *p.privateKey));
}

TEST(ZyrpProtectedKeyManager, BadDataKeysAreRefusedWithoutReadingPastThem) {
    if (!zyrtest::haveProgram("openssl")) GTEST_SKIP() << "openssl missing";
    const Peer& p = peer2048();
    std::unique_ptr<ZyrpProtectedKeyManager> sender(ZyrpProtectedKeyManager::createInstance());
    sender->generateProctectedKeyBytes(*p.publicKey);
    const Keys k = keysOf(*sender);
    std::unique_ptr<ZyrpProtectedKeyManager> m(ZyrpProtectedKeyManager::createInstance());
    // Before the data key: nothing to hand out.
    EXPECT_EQ(zyrptest::twoCallBytes(
                  [&](void* b, size_t c) { return m->queryTokenDecryptionKey(static_cast<uint8_t*>(b), c); }),
              "");
    // The data key tests need the master key in place; otherwise they would fail for that reason
    // and not for the damage.
    m->notifyProtectedKeyBytes(k.protectedMaster.data(), k.protectedMaster.size(), "SHA-512", k.masterDigest.data(),
                               k.masterDigest.size(), *p.privateKey);
    // Slot 1 is refused before anything changes.
    EXPECT_THROW(m->notifyProtectedDataEncryptionKeyBytes(k.protectedData.data(), k.protectedData.size(), "SHA-512",
                                                          k.dataDigest.data(), k.dataDigest.size(), 1),
                 sefo::_rt::SefoStdException);
    std::string flippedCipher = k.protectedData;
    // Byte 200 is byte 184 of the ciphertext. In CBC this spoils that block and one byte of the
    // next, but not the padding in the last block, so only the digest can reveal it.
    flippedCipher[200] ^= 0x40;
    std::string flippedLast = k.protectedData;
    // The last ciphertext block decrypts to nothing but padding, so this damages the padding and
    // leaves the 256 key bytes intact.
    flippedLast.back() ^= 0x01;
    std::string wrongDigest = k.dataDigest;
    wrongDigest[0] ^= 1;
    // The cut lengths sit around the format's limits: 0 and 15 bytes are too short for an IV, 16
    // is an IV without ciphertext, 17 leaves one byte of a block and 287 leaves 271, no multiple
    // of 16.
    const std::vector<std::pair<std::string, std::string>> bad = {{"", k.dataDigest},
                                                                  {k.protectedData.substr(0, 15), k.dataDigest},
                                                                  {k.protectedData.substr(0, 16), k.dataDigest},
                                                                  {k.protectedData.substr(0, 17), k.dataDigest},
                                                                  {k.protectedData.substr(0, 287), k.dataDigest},
                                                                  {flippedCipher, k.dataDigest},
                                                                  {flippedLast, k.dataDigest},
                                                                  {k.protectedData, wrongDigest}};
    for (size_t i = 0; i < bad.size(); ++i) {
        SCOPED_TRACE(i);
        try {
            m->notifyProtectedDataEncryptionKeyBytes(bad[i].first.data(), bad[i].first.size(), "SHA-512",
                                                     bad[i].second.data(), bad[i].second.size(), 0);
            ADD_FAILURE() << "accepted";
        } catch (const ZyrpException& e) {
            // As with the master key, length, padding and digest errors must all give the same
            // text.
            EXPECT_EQ(e.getMessage(), DATA_FAILED);
        }
        EXPECT_FALSE(m->isProtectedKeyLoaded());
    }
    // The master key stayed: the right data key is taken now.
    EXPECT_TRUE(m->notifyProtectedDataEncryptionKeyBytes(k.protectedData.data(), k.protectedData.size(), "SHA-512",
                                                         k.dataDigest.data(), k.dataDigest.size(), 0));
    EXPECT_EQ(keysOf(*m).data, k.data);
    // Export and import between processes are both expected to throw for a null filter.
    EXPECT_THROW(m->exportViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    EXPECT_THROW(m->importViaIPCIOFilter(nullptr), _zyr::ipc::ZyrInterProcessException);
    uint16_t* noSlot = nullptr;
    char buffer[512];
    // 512 bytes are more than the 288 needed, so the buffer size cannot be the cause; the null
    // slot pointer is.
    EXPECT_ANY_THROW(m->getProtectedDataEncryptionKeyBytes(buffer, sizeof buffer, noSlot));
}
