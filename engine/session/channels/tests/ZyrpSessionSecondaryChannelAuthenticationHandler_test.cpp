/*
 * Exercises the proof that one side of a session makes from the session key for a numbered
 * secondary channel: an IV with AES-CBC encrypted data, and an HMAC-SHA256 over the channel index
 * and the plain data. prove() takes a proof from one handler, and check() gives it to a handler
 * and turns the outcome into a short string, so that success, refusal and misuse compare in the
 * same way. A handler has to be set up with the key before it can make or judge a proof. The last
 * test sets Python's own implementation against the handler, once as judge and once as maker.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/channels/ZyrpSessionSecondaryChannelAuthenticationHandler.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpSessionSecondaryChannelAuthenticationHandler;
using Bytes = std::vector<uint8_t>;

namespace {

// Byte i is seed + 7 * i modulo 256, so seed 1 gives 1, 8, 15 and so on. A longer key begins with
// the shorter one of the same seed, while two different seeds below 256 differ at every position.
Bytes sessionKey(size_t length, uint8_t seed) {
    Bytes key(length);
    for (size_t i = 0; i < length; ++i) key[i] = static_cast<uint8_t>(seed + 7 * i);
    return key;
}

struct Proof {
    Bytes encrypted;
    Bytes mac;
};

// The lengths go in as the room in each buffer and come back as the bytes written. The buffers
// start larger than a proof needs and are cut to the returned lengths, because check() passes on
// size() as the length of the proof.
Proof prove(ZyrpSessionSecondaryChannelAuthenticationHandler& handler, uint16_t index) {
    Proof p{Bytes(256), Bytes(128)};
    uint64_t encryptedLength = p.encrypted.size();
    uint64_t macLength = p.mac.size();
    handler.queryMessageAuthenticationCode(index, p.encrypted.data(), &encryptedLength, p.mac.data(), &macLength);
    p.encrypted.resize(encryptedLength);
    p.mac.resize(macLength);
    return p;
}

// What a check of the proof answers: "ok", the MAC text, or the kind.
std::string check(ZyrpSessionSecondaryChannelAuthenticationHandler& handler, uint16_t index, const Proof& p) {
    // An exception of another type is not turned into an answer; it leaves check() and fails the
    // calling test.
    try {
        handler.validateMessageAuthenticationCode(index, p.encrypted.data(), p.encrypted.size(), p.mac.data(),
                                                  p.mac.size());
        return "ok";
    } catch (const ZyrpException& e) {
        return e.getMessages();
    } catch (const sefo::_rt::SefoIllegalArgumentException&) {
        return "IAE";
    } catch (const sefo::_rt::SefoIllegalStateException&) {
        return "ISE";
    }
}

std::string hexOf(const Bytes& b) {
    return zyrtest::toHex(std::string(b.begin(), b.end()));
}

Bytes bytesOfHex(const std::string& hex) {
    const std::string raw = zyrtest::fromHex(hex);
    return Bytes(raw.begin(), raw.end());
}

}  // namespace

TEST(SecondaryChannelAuthentication, SetupNeedsThirtyTwoKeyBytesAndUsesOnlyThose) {
    ZyrpSessionSecondaryChannelAuthenticationHandler handler;
    const Bytes shortKey = sessionKey(31, 1);
    EXPECT_THROW(handler.setup(shortKey.data(), shortKey.size(), 128), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_FALSE(handler.isReady());

    // Only the first 32 of these 48 bytes may count. The other key differs at byte 40, beyond that
    // limit, so the proof of one handler still has to hold for the other.
    Bytes longKey = sessionKey(48, 1);
    handler.setup(longKey.data(), longKey.size(), 128);
    Bytes otherTail = longKey;
    otherTail[40] ^= 0xFF;
    ZyrpSessionSecondaryChannelAuthenticationHandler accepting;
    accepting.setup(otherTail.data(), otherTail.size(), 128);
    EXPECT_EQ(check(accepting, 3, prove(handler, 3)), "ok");
}

TEST(SecondaryChannelAuthentication, ProofSizesAndShortBuffers) {
    ZyrpSessionSecondaryChannelAuthenticationHandler handler;
    Bytes encrypted(256), mac(128);
    uint64_t encryptedLength = encrypted.size();
    uint64_t macLength = mac.size();
    // Not ready: no proof, which the accepting side refuses.
    handler.queryMessageAuthenticationCode(1, encrypted.data(), &encryptedLength, mac.data(), &macLength);
    EXPECT_EQ(encryptedLength, 0u);
    EXPECT_EQ(macLength, 0u);

    const Bytes key = sessionKey(32, 9);
    handler.setup(key.data(), key.size(), 128);
    EXPECT_THROW(handler.queryMessageAuthenticationCode(1, encrypted.data(), nullptr, mac.data(), &macLength),
                 sefo::_rt::SefoIllegalArgumentException);
    // One byte short: a proof takes 16 bytes of IV, 128 bytes of data and 16 bytes of padding, 160
    // in all. PKCS7 adds a whole block here because 128 is already a multiple of 16.
    encryptedLength = 159;
    macLength = 32;
    try {
        handler.queryMessageAuthenticationCode(1, encrypted.data(), &encryptedLength, mac.data(), &macLength);
        FAIL() << "a 159-byte buffer was taken";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 160u);
    }
    // The refused call still writes the required sizes back, so a caller can allocate them and ask
    // again.
    EXPECT_EQ(encryptedLength, 160u);
    EXPECT_EQ(macLength, 32u);

    const Proof p = prove(handler, 1);
    EXPECT_EQ(p.encrypted.size(), 160u);
    EXPECT_EQ(p.mac.size(), 32u);
}

TEST(SecondaryChannelAuthentication, ProofBindsTheChannelIndexAndEveryByte) {
    const Bytes key = sessionKey(32, 5);
    ZyrpSessionSecondaryChannelAuthenticationHandler requesting, accepting, notReady;
    requesting.setup(key.data(), key.size(), 128);
    accepting.setup(key.data(), key.size(), 128);

    const Proof first = prove(requesting, 1);
    const Proof again = prove(requesting, 1);
    // The MAC covers the index and the plain data but not the IV, so two proofs for one index
    // share it although their encrypted parts differ.
    EXPECT_EQ(first.mac, again.mac);
    EXPECT_NE(first.encrypted, again.encrypted);  // a fresh IV each time
    EXPECT_EQ(check(accepting, 1, first), "ok");
    EXPECT_EQ(check(accepting, 1, again), "ok");
    EXPECT_EQ(check(notReady, 1, first), "ISE");

    // The encrypted data still decrypts and unpads correctly here; only the index that goes into
    // the MAC is different.
    EXPECT_EQ(check(accepting, 2, first), "MAC is invalid.");
    EXPECT_EQ(check(accepting, 0x0100, first), "MAC is invalid.");  // the index is little-endian

    // Each damage with its answer: a broken padding is answered like a wrong
    // MAC, so that the peer cannot tell the two apart.
    const struct {
        const char* what;
        // Byte 20 lies in the first cipher block after the 16-byte IV, so changing it spoils data
        // and leaves the padding whole, while changing the last byte garbles the padding block. A
        // length of 16 leaves nothing to decrypt, and 40 leaves 24 bytes, which is no whole number
        // of blocks.
        void (*damage)(Proof&);
        // The two IAE rows have impossible lengths, a MAC below 32 bytes and encrypted data too
        // short even for the IV. They count as wrong arguments and not as a failed proof.
        const char* answer;
    } damaged[] = {
        {"mac bit", [](Proof& p) { p.mac[31] ^= 1; }, "MAC is invalid."},
        {"padding", [](Proof& p) { p.encrypted.back() ^= 0x55; }, "MAC is invalid."},
        {"data bit", [](Proof& p) { p.encrypted[20] ^= 1; }, "MAC is invalid."},
        {"iv only", [](Proof& p) { p.encrypted.resize(16); }, "MAC is invalid."},
        {"unaligned", [](Proof& p) { p.encrypted.resize(40); }, "MAC is invalid."},
        {"short mac", [](Proof& p) { p.mac.resize(31); }, "IAE"},
        {"no data", [](Proof& p) { p.encrypted.resize(15); }, "IAE"},
    };
    for (const auto& d : damaged) {
        // Each case damages its own copy, so the damages do not add up and first stays valid for
        // the checks after the loop.
        Proof p = first;
        d.damage(p);
        EXPECT_EQ(check(accepting, 1, p), d.answer) << d.what;
    }

    const Bytes otherKey = sessionKey(32, 6);
    ZyrpSessionSecondaryChannelAuthenticationHandler otherSession;
    otherSession.setup(otherKey.data(), otherKey.size(), 128);
    // Under the wrong key the decrypted bytes are garbage. Whether the padding or the MAC shows it
    // first, the answer is the same text.
    EXPECT_EQ(check(otherSession, 1, first), "MAC is invalid.");
    // A failed check leaves the handler usable.
    EXPECT_EQ(check(accepting, 1, first), "ok");
}

// Python's cryptography and hmac judge our proof, and make one we must take.
TEST(SecondaryChannelAuthentication, PythonCryptographyAgreesBothWays) {
    if (!zyrtest::haveProgram("python3") || !zyrtest::havePythonModule("cryptography")) {
        GTEST_SKIP() << "python3 cryptography missing";
    }
    // The handler gets all 48 bytes, while the scripts cut the key to 32 themselves, so agreement
    // also confirms which bytes the handler uses.
    const Bytes key = sessionKey(48, 11);
    ZyrpSessionSecondaryChannelAuthenticationHandler handler;
    handler.setup(key.data(), key.size(), 128);
    // The two bytes of this index differ: it is packed as 03 02, and a swapped order would change
    // the MAC.
    const Proof ours = prove(handler, 0x0203);

    const std::string verify = R"(
import hmac, hashlib, struct, sys
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
key, index, enc, mac = sys.stdin.read().split()
key, enc, mac = bytes.fromhex(key)[:32], bytes.fromhex(enc), bytes.fromhex(mac)
d = Cipher(algorithms.AES(key), modes.CBC(enc[:16])).decryptor()
u = padding.PKCS7(128).unpadder()
data = u.update(d.update(enc[16:]) + d.finalize()) + u.finalize()
expected = hmac.new(key, struct.pack("<H", int(index)) + data, hashlib.sha256).digest()
print(len(data), hmac.compare_digest(expected, mac))
)";
    // The script splits its input at white space, so the order has to stay key, index, encrypted
    // data, MAC, with the index in decimal (515). Bad padding raises in Python and shows as a
    // non-zero status.
    auto judged = zyrtest::runCommand({"python3", "-c", verify}, hexOf(key) + " " + std::to_string(0x0203) + " " +
                                                                     hexOf(ours.encrypted) + " " + hexOf(ours.mac));
    ASSERT_EQ(judged.status, 0) << judged.err;
    EXPECT_EQ(judged.out, "128 True\n");

    const std::string make = R"(
import hmac, hashlib, os, struct, sys
from cryptography.hazmat.primitives import padding
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
key, index = sys.stdin.read().split()
key = bytes.fromhex(key)[:32]
data, iv = os.urandom(128), os.urandom(16)
p = padding.PKCS7(128).padder()
e = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
enc = iv + e.update(p.update(data) + p.finalize()) + e.finalize()
print(enc.hex(), hmac.new(key, struct.pack("<H", int(index)) + data, hashlib.sha256).hexdigest())
)";
    auto made = zyrtest::runCommand({"python3", "-c", make}, hexOf(key) + " 7");
    ASSERT_EQ(made.status, 0) << made.err;
    const size_t space = made.out.find(' ');
    ASSERT_NE(space, std::string::npos);
    // The output is the encrypted hex, a space, the MAC hex and a newline. With 320 and 64 digits
    // the size is 386 and the space is at 320, so 386 - 320 - 2 leaves the 64 digits without the
    // newline.
    const Proof theirs{bytesOfHex(made.out.substr(0, space)),
                       bytesOfHex(made.out.substr(space + 1, made.out.size() - space - 2))};
    EXPECT_EQ(theirs.encrypted.size(), 160u);
    // The script encrypts random data, so acceptance rests on key, index and MAC and not on data
    // this handler knows beforehand.
    EXPECT_EQ(check(handler, 7, theirs), "ok");
    EXPECT_EQ(check(handler, 8, theirs), "MAC is invalid.");
}
