#include "engine/session/properties/ZyrpProtectedString.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpString.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "testsupport/RunCommand.h"

using _zyr::proto::ZyrpException;
using _zyr::proto::ZyrpProtectedString;
using _zyr::proto::ZyrpString;

namespace {

using Bytes = std::vector<uint8_t>;

Bytes key(size_t n, uint8_t seed) {
    Bytes k(n);
    for (size_t i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(seed * 31 + i);
    return k;
}

Bytes protect(const std::string& text, const Bytes& k) {
    std::unique_ptr<ZyrpProtectedString> p(ZyrpProtectedString::createInstance(k.data(), k.size()));
    const ZyrpString s(static_cast<uint16_t>(text.size()), reinterpret_cast<const uint8_t*>(text.data()));
    p->setString(s);
    size_t needed = 0;
    try {
        p->getProetctedBytes(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        needed = e.getRequired();
    }
    Bytes out(needed);
    EXPECT_EQ(p->getProetctedBytes(out.data(), out.size()), needed);
    return out;
}

std::string readBack(const Bytes& form, const Bytes& k) {
    std::unique_ptr<ZyrpProtectedString> p(
        ZyrpProtectedString::createInstance(k.data(), k.size(), form.data(), form.size()));
    std::unique_ptr<ZyrpString> s(p->getString());
    return std::string(reinterpret_cast<const char*>(s->getBytesPtr()), s->getLength());
}

// The reason of the ZyrpException that reading back raises, or -1.
int readBackReason(const Bytes& form, const Bytes& k) {
    try {
        readBack(form, k);
    } catch (const ZyrpException& e) {
        return e.getReason();
    }
    return -1;
}

std::string loadFailure(const Bytes& form) {
    const Bytes k = key(32, 1);
    try {
        std::unique_ptr<ZyrpProtectedString> p(
            ZyrpProtectedString::createInstance(k.data(), k.size(), form.data(), form.size()));
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        return "IAE:" + e.getMessage();
    }
    return "<loaded>";
}

}  // namespace

TEST(ProtectedString, FormSizesAndRoundTrips) {
    const Bytes k = key(32, 2);
    struct Case {
        std::string text;
        size_t form;
        uint16_t encrypted;
    } cases[] = {{"", 104, 32}, {"alice", 104, 32}, {std::string(16, 'x'), 120, 48}, {std::string("a\0b", 3), 104, 32}};
    for (const Case& c : cases) {
        const Bytes form = protect(c.text, k);
        ASSERT_EQ(form.size(), c.form);
        EXPECT_EQ(Bytes(form.begin(), form.begin() + 8),
                  (Bytes{1, 1, 0, 32, 0, 0, 0, static_cast<uint8_t>(c.encrypted)}));
        EXPECT_EQ(readBack(form, k), c.text);
    }
    // Fresh IV and nonce every time; a longer key acts as its first 32 bytes.
    Bytes longKey = k;
    longKey.insert(longKey.end(), 40, 0xEE);
    const Bytes a = protect("bob", longKey);
    const Bytes b = protect("bob", k);
    EXPECT_NE(a, b);
    EXPECT_EQ(readBack(a, k), "bob");
    EXPECT_EQ(readBack(b, longKey), "bob");
    const std::string longest(ZyrpProtectedString::MAX_TEXT_LENGTH_, 'l');
    EXPECT_EQ(protect(longest, k).size(), 65528u);
    std::unique_ptr<ZyrpProtectedString> p(ZyrpProtectedString::createInstance(k.data(), k.size()));
    const std::string tooLong(ZyrpProtectedString::MAX_TEXT_LENGTH_ + 1, 'l');
    EXPECT_THROW(p->setString(ZyrpString(static_cast<uint16_t>(tooLong.size()),
                                         reinterpret_cast<const uint8_t*>(tooLong.data()))),
                 sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(p->getProetctedBytes(nullptr, 0), sefo::_rt::SefoIllegalStateException);
}

TEST(ProtectedString, OpensslDecryptsItAndHashlibAgreesWithTheDigest) {
    if (!zyrtest::haveProgram("openssl") || !zyrtest::haveProgram("python3")) GTEST_SKIP() << "tools missing";
    const Bytes k = key(32, 3);
    const std::string text = "user name";
    const Bytes form = protect(text, k);
    const std::string keyHex = zyrtest::toHex(std::string(k.begin(), k.end()));
    const std::string iv(form.begin() + 8, form.begin() + 24);
    const std::string ciphertext(form.begin() + 24, form.begin() + 40);
    const std::string nonce(form.begin() + 40, form.begin() + 72);
    const std::string digest(form.begin() + 72, form.end());
    auto dec = zyrtest::runCommand({"openssl", "enc", "-d", "-aes-256-cbc", "-K", keyHex, "-iv", zyrtest::toHex(iv)},
                                   ciphertext);
    ASSERT_EQ(dec.status, 0) << dec.err;
    EXPECT_EQ(dec.out, text);
    auto sha = zyrtest::runCommand(
        {"python3", "-c", "import hashlib,sys; print(hashlib.sha256(bytes.fromhex(sys.stdin.read())).hexdigest())"},
        zyrtest::toHex(nonce + std::string(k.begin(), k.end()) + text));
    ASSERT_EQ(sha.status, 0) << sha.err;
    EXPECT_EQ(sha.out.substr(0, 64), zyrtest::toHex(digest));
}

TEST(ProtectedString, RefusedFormsAndKeys) {
    const Bytes k = key(32, 4);
    const Bytes form = protect("carol", k);
    Bytes kind = form;
    kind[0] = 2;
    EXPECT_EQ(loadFailure(kind), "IAE:");
    Bytes noNonce = {1, 1, 0, 32, 0, 0, 0, 32};
    noNonce.resize(40);
    EXPECT_EQ(loadFailure(noNonce), "IAE:Insufficient length to read a nonce data.");
    EXPECT_EQ(loadFailure({1, 1, 0, 0, 0, 0, 0, 8, 1, 2, 3, 4, 5, 6, 7, 8}),
              "IAE:Insufficient length to read an encrypted data.");
    // Every cut of the form is refused at loading; nothing past it is read.
    for (size_t n = 1; n < form.size(); ++n) {
        EXPECT_NE(loadFailure(Bytes(form.begin(), form.begin() + static_cast<std::ptrdiff_t>(n))), "<loaded>") << n;
    }
    // A changed digest bit is a digest error; a wrong key fails in the
    // padding (reason 0) or at the digest.
    Bytes flipped = form;
    flipped.back() ^= 0x10;
    EXPECT_EQ(readBackReason(flipped, k), 0xA004);
    const int wrongKey = readBackReason(form, key(32, 5));
    EXPECT_TRUE(wrongKey == 0 || wrongKey == 0xA004) << wrongKey;
    for (size_t i = 8; i < form.size(); ++i) {
        Bytes changed = form;
        changed[i] ^= 0x01;
        const int reason = readBackReason(changed, k);
        EXPECT_TRUE(reason == 0 || reason == 0xA004) << i;
    }

    // An empty nonce is read like any other: the digest, not a null array,
    // decides (found by the fuzz target).
    const std::string emptyNonce = zyrtest::fromHex(
        "0101000000000030a957d7c163534f3b9afc5821d9d2544e3f22f37cf645d222119efbae52ac738d7f2a63e8c2e151"
        "c24cbe69ad113b84979d9cbc7e9c5279d518f68abccefe21dbebaa57560c3d2623517eb2378b6d2c1ea4a4d10e954e"
        "293670461044ab742d51b2c79c7e8915c7acad78de5ca560272d");
    Bytes counting(32);
    for (uint8_t i = 0; i < 32; ++i) counting[i] = i;
    const int emptyNonceReason = readBackReason(Bytes(emptyNonce.begin(), emptyNonce.end()), counting);
    EXPECT_TRUE(emptyNonceReason == 0 || emptyNonceReason == 0xA004) << emptyNonceReason;

    EXPECT_THROW(ZyrpProtectedString::createInstance(nullptr, 32), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(ZyrpProtectedString::createInstance(k.data(), 31), sefo::_rt::SefoIllegalArgumentException);
    std::unique_ptr<ZyrpProtectedString> empty(ZyrpProtectedString::createInstance(k.data(), k.size(), nullptr, 0));
    EXPECT_THROW(empty->getString(), sefo::_rt::SefoIllegalStateException);
}
