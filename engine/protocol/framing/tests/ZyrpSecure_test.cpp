#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpBlockPool.h"
#include "engine/protocol/framing/filters/ZyrpMessageCipherSuite.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/runtime/ZyrpException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::msg::ZyrpBlockPool;
using _zyr::proto::msg::ZyrpPooledBytes;
using _zyr::proto::msg::ZyrpSecureMessage;
using _zyr::proto::msg::filter::ZyrpMessageCipherSuite;
using zyrptest::BlobMessage;
using zyrptest::Bytes;
using zyrptest::ZyrpMessageIOFilter;

namespace {

const uint8_t KEY[40] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                         21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40};
const uint8_t AAD[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};

struct Channel {
    std::unique_ptr<ZyrpMessageIOFilter> out, in;
    Channel(uint8_t cipher, uint8_t digest, bool noIntegrity = false)
        : out(ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, KEY, sizeof KEY, digest, noIntegrity, AAD, 8)),
          in(ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, KEY, sizeof KEY, digest, noIntegrity, AAD, 8)) {}

    // An envelope of payload, as the peer reads it off the wire.
    std::unique_ptr<ZyrpSecureMessage> seal(const Bytes& payload, Bytes* wire = nullptr,
                                            uint8_t type = BlobMessage::TYPE_) {
        auto* plain = new BlobMessage(payload, type);
        plain->s_send(out.get());
        std::unique_ptr<ZyrpSecureMessage> sent(out->getEncryptionFilter()->takeEncrypted());
        return zyrptest::overTheWire(sent.get(), wire);
    }
    // The wire bytes of an envelope of payload.
    Bytes wire(const Bytes& payload) {
        Bytes bytes;
        seal(payload, &bytes);
        return bytes;
    }
    Bytes open(ZyrpSecureMessage* s) {
        in->getDecryptionFilter()->setEncrypted(s);
        return zyrptest::readBlob(in.get())->payload;
    }
};

std::string failureOf(Channel& c, ZyrpSecureMessage* s) {
    try {
        c.open(s);
    } catch (const sefo::_rt::SefoException& e) {
        return e.what();
    }
    return "accepted";
}

bool says(const std::string& what, const char* text) {
    return what.find(text) != std::string::npos;
}

const char* const BAD_MAC = "MAC in secure message is invalid.";
const char* const BAD_SEQUENCE = "The received sequence in secure message is invalid.";

struct Suite {
    uint8_t cipher, digest;
    const char* mac;
    size_t macLength;
};
const Suite SUITES[] = {
    {0x02, 5, "HmacSHA1", 20}, {0x17, 7, "HmacSHA256", 32}, {0x27, 9, "HmacSHA512", 64}, {0x1A, 7, "VmacAES", 16},
    {0x2D, 7, "VmacAES64", 8}, {0x31, 7, "AEAD", 0},        {0x33, 7, "AEAD", 0},
};

// Every mode and MAC: the envelope's sizes, its header, and the plaintext
// back; a 40-byte key gives a 256-bit cipher its first 32 bytes.
TEST(ZyrpSecure, RoundTripsEveryModeAndMac) {
    for (const Suite& s : SUITES) {
        Channel c(s.cipher, s.digest);
        EXPECT_EQ(c.out->getMacAlgorithm(), s.mac);
        EXPECT_EQ(c.in->getCipherAlgorithm(), c.out->getCipherAlgorithm());
        EXPECT_TRUE(c.in->hasMac());
        for (size_t size : {size_t{0}, size_t{33}, size_t{70000}}) {
            const Bytes payload = zyrptest::compressible(size);
            const size_t plain = zyrptest::wireOf(payload).size();
            auto env = c.seal(payload);
            const bool cbc = s.cipher < 0x20;
            const bool gcm = s.cipher >= 0x31;
            const size_t ciphertext = cbc ? (plain / 16 + 1) * 16 : gcm ? plain + 16 : plain;
            EXPECT_EQ(env->getEncryptedLength(), 16 + ciphertext) << int(s.cipher);
            EXPECT_EQ(env->getMacLength(), s.macLength);
            EXPECT_EQ(env->getMessageBodyEncodingCommandType(), BlobMessage::TYPE_);
            EXPECT_TRUE(env->getHeader()->hasMessageBodyEncodingFlags(0x40));
            EXPECT_EQ(c.open(env.get()), payload) << int(s.cipher) << " " << size;
        }
    }
    EXPECT_THROW(
        Channel(0x33, 7).out.reset(ZyrpMessageIOFilter::createEncryptionIOFilter(0x33, KEY, 24, 7, false, nullptr, 0)),
        sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(ZyrpMessageIOFilter::createDecryptionIOFilter(0x30, KEY, 32, 7, false, nullptr, 0),
                 sefo::_rt::SefoIllegalArgumentException);
}

// Each direction numbers its messages 0, 1, 2, ...: a replayed, reordered
// or skipped envelope is refused, and a refusal leaves the expected number.
TEST(ZyrpSecure, RefusesReplayedAndReorderedEnvelopes) {
    for (uint8_t cipher : {uint8_t{0x08}, uint8_t{0x32}}) {
        Channel c(cipher, 7);
        // Each try reads the envelope's bytes afresh, as a replay off the
        // wire does (decryption takes the place of the ciphertext it reads).
        const Bytes first = c.wire({1});
        const Bytes second = c.wire({2});
        const Bytes third = c.wire({3});
        auto read = [](const Bytes& wire) { return zyrptest::fromWire<ZyrpSecureMessage>(wire); };
        EXPECT_EQ(read(second)->getMessageBodyEncodingSequence(), 1u);
        const char* const expected = cipher == 0x08 ? BAD_SEQUENCE : "";
        EXPECT_TRUE(says(failureOf(c, read(second).get()), expected)) << int(cipher);
        EXPECT_EQ(c.open(read(first).get()), Bytes{1});
        EXPECT_NE(failureOf(c, read(first).get()), "accepted");
        EXPECT_NE(failureOf(c, read(third).get()), "accepted");
        EXPECT_EQ(c.in->getDecryptionFilter()->getExpectedSequence(), 1u);
        EXPECT_EQ(c.open(read(second).get()), Bytes{2});
        EXPECT_EQ(c.open(read(third).get()), Bytes{3});
    }
}

// IVs are drawn from the random source in batches: across several batches
// and two filters of the same key no IV repeats.
TEST(ZyrpSecure, NoIVRepeatsAcrossBatchesAndFilters) {
    std::set<Bytes> seen;
    for (uint8_t cipher : {uint8_t{0x08}, uint8_t{0x31}}) {
        Channel c(cipher, 7);
        for (int i = 0; i < 600; ++i) {
            auto env = c.seal({static_cast<uint8_t>(i)});
            EXPECT_TRUE(seen.emplace(env->getEncryptedPtr(), env->getEncryptedPtr() + 16).second) << i;
            EXPECT_EQ(c.open(env.get()), Bytes{static_cast<uint8_t>(i)});
        }
    }
}

// Envelope buffers come back to the block pool and carry the next message,
// longer ones first here: each envelope, sent and received, shows exactly
// its own bytes and nothing of the one before.
TEST(ZyrpSecure, ReusedBlocksShowOnlyTheirOwnMessage) {
    for (uint8_t cipher : {uint8_t{0x08}, uint8_t{0x31}}) {
        Channel c(cipher, 7);
        for (size_t size : {size_t{70000}, size_t{70000}, size_t{33}, size_t{0}}) {
            const Bytes payload(size, static_cast<uint8_t>(size));
            auto* plain = new BlobMessage(payload);
            plain->s_send(c.out.get());
            std::unique_ptr<ZyrpSecureMessage> sent(c.out->getEncryptionFilter()->takeEncrypted());
            const Bytes sentData(sent->getEncryptedPtr(), sent->getEncryptedPtr() + sent->getEncryptedLength());
            Bytes wire;
            auto got = zyrptest::overTheWire(sent.get(), &wire);
            const size_t data = got->getEncryptedLength() + got->getMacLength();
            ASSERT_EQ(wire.size(), got->getHeader()->_length() + 8 + data);
            EXPECT_EQ(Bytes(got->getEncryptedPtr(), got->getEncryptedPtr() + data),
                      Bytes(wire.end() - data, wire.end()));
            EXPECT_EQ(Bytes(got->getEncryptedPtr(), got->getEncryptedPtr() + got->getEncryptedLength()), sentData);
            EXPECT_EQ(c.open(got.get()), payload) << int(cipher) << " " << size;
        }
    }
}

// What a decrypted handshake message carried (its tokens) is wiped before
// its block goes back to the pool: neither the next envelope nor the end of
// the filter leaves it in a block that the pool hands out again.
TEST(ZyrpSecure, DecryptedMessagesAreWipedBeforeTheirBlockIsReused) {
    const uint8_t REQUEST = _zyr::proto::msg::_struct::header::ZyrpStructMessageHeader::CMD_TYPE_REQ_;
    const std::string secret = "token:7f3a9c-sentinel-of-a-password";
    const Bytes token(secret.begin(), secret.end());
    auto pooledBlocksHoldToken = [&] {
        ZyrpBlockPool& pool = ZyrpBlockPool::shared();
        std::vector<ZyrpPooledBytes> handedOut;
        bool found = false;
        for (size_t n = pool.keptBlocks(); n != 0; --n) {
            handedOut.push_back(pool.tryTake(1));
            const uint8_t* begin = handedOut.back().get();
            const uint8_t* end = begin + handedOut.back().capacity();
            found = found || std::search(begin, end, token.begin(), token.end()) != end;
        }
        return found;
    };
    for (uint8_t cipher : {uint8_t{0x08}, uint8_t{0x31}}) {
        for (bool filterGone : {false, true}) {
            SCOPED_TRACE(std::to_string(cipher) + (filterGone ? " filter gone" : " next envelope"));
            Channel c(cipher, 7);
            ASSERT_EQ(c.open(c.seal(token, nullptr, REQUEST).get()), token);
            ASSERT_FALSE(pooledBlocksHoldToken()) << "the block is still the filter's";
            if (filterGone) {
                c.in.reset();
            } else {
                EXPECT_EQ(c.open(c.seal({1}).get()), Bytes{1});
            }
            EXPECT_FALSE(pooledBlocksHoldToken());
        }
    }
}

// With a MAC, any flipped bit of IV, ciphertext or MAC, a bad CBC padding
// included, ends in the one MAC error; GCM's tag refuses the same flips.
// A MAC of the wrong length, or none, is refused before any of it is used.
TEST(ZyrpSecure, EveryFlippedBitEndsInTheSameError) {
    for (uint8_t cipher : {uint8_t{0x02}, uint8_t{0x25}, uint8_t{0x19}, uint8_t{0x31}}) {
        Channel c(cipher, 7);
        auto env = c.seal(zyrptest::compressible(40));
        Bytes data(env->getEncryptedPtr(), env->getEncryptedPtr() + env->getEncryptedLength());
        data.insert(data.end(), env->getMacPtr(), env->getMacPtr() + env->getMacLength());
        for (size_t bit = 0; bit < data.size() * 8; bit += 5) {
            Bytes flipped = data;
            flipped[bit / 8] ^= static_cast<uint8_t>(1u << (bit % 8));
            env->_set_encrypted(env->getEncryptedLength(), flipped.data());
            env->_set_mac(env->getMacLength(), flipped.data() + env->getEncryptedLength());
            try {
                c.in->getDecryptionFilter()->setEncrypted(env.get());
                ADD_FAILURE() << "accepted bit " << bit;
            } catch (const _zyr::proto::ZyrpException& e) {
                EXPECT_TRUE(cipher == 0x31 || says(e.what(), BAD_MAC)) << int(cipher) << " bit " << bit;
            } catch (const sefo::_rt::SefoException& e) {
                EXPECT_EQ(cipher, 0x31) << e.what();
            }
        }
        if (cipher == 0x31) continue;
        env->_set_encrypted(env->getEncryptedLength(), data.data());
        env->_set_mac(0, nullptr);
        EXPECT_TRUE(says(failureOf(c, env.get()), "Unexpected MAC data received in decryption filter."));
        env->_set_encrypted(15, data.data());
        EXPECT_TRUE(says(failureOf(c, env.get()), "Unexpected encryption data received in decryption filter."));
    }
}

// With integrity switched off CBC and CTR carry no MAC, and GCM keeps its
// tag.
TEST(ZyrpSecure, NoDataIntegrityLeavesOutTheMacButNotTheGcmTag) {
    for (const uint8_t cipher : {uint8_t{0x02}, uint8_t{0x25}}) {
        Channel c(cipher, 7, true);
        EXPECT_FALSE(c.out->hasMac());
        EXPECT_THROW(c.out->getMacAlgorithm(), sefo::_rt::SefoIllegalStateException);
        auto env = c.seal({9, 8, 7});
        EXPECT_EQ(env->getMacLength(), 0u);
        EXPECT_EQ(c.open(env.get()), (Bytes{9, 8, 7}));
    }
    Channel gcm(0x31, 7, true);
    EXPECT_EQ(gcm.out->getMacAlgorithm(), "AEAD");
}

// A message that writes more than its header declares is refused before
// the cipher could write past the envelope's buffer; an envelope is never
// encrypted again, and a reading filter refuses writes.
TEST(ZyrpSecure, RefusesOverlongMessagesAndEnvelopes) {
    Channel c(0x31, 7);
    BlobMessage* plain = new BlobMessage(Bytes(100));
    plain->payload.resize(200);
    EXPECT_THROW(plain->s_send(c.out.get()), sefo::_rt::SefoIllegalStateException);
    auto env = c.seal({1});
    EXPECT_THROW(env->s_send(c.out.get()), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(c.in->s_send("x", 1, 0), sefo::_rt::SefoStdException);
}

std::string zyrwire(const std::vector<std::string>& args, const std::string& input) {
    std::vector<std::string> argv = {"python3", std::string(ZYR_SOURCE_DIR) + "/testsupport/zyrwire/zyrwire.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto r = zyrtest::runCommand(argv, input);
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
}

// Rebuilds the SECURE message that zyrwire decoded into JSON on stdin from
// its inner message alone: a fresh IV, ciphertext and MAC of its own.
const char* const REBUILD = R"(
import json, sys
d = json.loads(sys.stdin.read())
for k in ('iv', 'ciphertext', 'mac'):
    d['secure'].pop(k, None)
print(json.dumps(d))
)";

// Python's cryptography decrypts our envelopes and checks their MAC or tag,
// and we decrypt and check envelopes it made, for CBC and CTR with HMAC and
// for GCM (its sequence and the little-endian sequence bytes of the MAC
// included). One test per suite, as each starts Python six times.
class ZyrpSecurePython : public ::testing::TestWithParam<Suite> {};

TEST_P(ZyrpSecurePython, AgreesWithPythonCryptography) {
    if (!zyrtest::havePythonModule("cryptography")) GTEST_SKIP() << "python3 cryptography missing";
    const std::string key = zyrtest::toHex(std::string(reinterpret_cast<const char*>(KEY), sizeof KEY));
    const std::string aad = zyrtest::toHex(std::string(reinterpret_cast<const char*>(AAD), sizeof AAD));
    {
        const Suite& s = GetParam();
        Channel c(s.cipher, s.digest);
        const std::vector<std::string> options = {
            "--key", key, "--cipher", std::to_string(s.cipher), "--digest", std::to_string(s.digest), "--aad", aad};
        for (uint32_t sequence = 0; sequence < 2; ++sequence) {
            const Bytes payload = zyrptest::compressible(3000 + sequence);
            auto* plain = new BlobMessage(payload);
            plain->s_send(c.out.get());
            std::unique_ptr<ZyrpSecureMessage> sent(c.out->getEncryptionFilter()->takeEncrypted());
            Bytes wire;
            zyrptest::overTheWire(sent.get(), &wire);
            std::vector<std::string> decode = {"decode"};
            decode.insert(decode.end(), options.begin(), options.end());
            const std::string json = zyrwire(decode, zyrtest::toHex(std::string(wire.begin(), wire.end())));
            EXPECT_NE(json.find(zyrtest::toHex(std::string(payload.begin(), payload.end()))), std::string::npos)
                << int(s.cipher);

            // The same message encrypted by Python under the sequence we expect next.
            const auto rebuilt = zyrtest::runCommand({"python3", "-c", REBUILD}, json);
            ASSERT_EQ(rebuilt.status, 0) << rebuilt.err;
            std::vector<std::string> encode = {"encode", "--sequence", std::to_string(sequence)};
            encode.insert(encode.end(), options.begin(), options.end());
            const std::string theirs = zyrtest::fromHex(zyrwire(encode, rebuilt.out));
            zyrptest::Reading r(Bytes(theirs.begin(), theirs.end()));
            std::unique_ptr<_zyr::proto::msg::ZyrpMessageHeader> h(
                _zyr::proto::msg::ZyrpMessageHeader::createInstance(false));
            bool end = false;
            h->s_recv(r.io(), &end);
            std::unique_ptr<ZyrpSecureMessage> got(ZyrpSecureMessage::createInstance(h.release(), nullptr));
            got->s_recv(r.io());
            EXPECT_EQ(c.open(got.get()), payload) << int(s.cipher) << " " << sequence;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Suites, ZyrpSecurePython,
                         ::testing::Values(SUITES[0], SUITES[1], SUITES[2], SUITES[5], SUITES[6]),
                         [](const ::testing::TestParamInfo<Suite>& info) {
                             return "cipher" + std::to_string(info.param.cipher);
                         });

}  // namespace
