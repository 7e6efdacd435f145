/*
 * Exercises keys and encoded key specifications through their public interface, with one short
 * sample encoding as the material. Encodings are read back either by getEncoded into a buffer of
 * the test or through SefoKeyUtility::getEncoded, which hands out a block that the receiver
 * releases with std::free. Two local subclasses make hidden behaviour visible: one counts live
 * certificates to show who owns them, the other refuses every copy to reach an error path. The
 * certificate counter is shared static state, so the ownership test sets it to zero before
 * creating any object.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/security/base/SefoCertificate.h"
#include "sefo/security/base/SefoGeneralSecurityException.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/base/SefoKey.h"
#include "sefo/security/base/SefoKeyUtility.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/base/SefoX509PublicKey.h"
#include "sefo/security/key/SefoRSAPrivateKey.h"
#include "sefo/security/key/SefoRSAPublicKey.h"
#include "sefo/security/keyspec/SefoRFC4253EncodedKeySpec.h"

using namespace sefo::security::key;
using namespace sefo::security::key::_factory;
using namespace sefo::security::keyspec;
using sefo::_rt::SefoInsufficientBufferException;

namespace {

// Seven bytes with zeros among them, so a copy that stopped at a zero byte would be caught. Tests
// pass shorter lengths such as 1, 2 or 3 to get encodings that differ from the full one.
const uint8_t kDer[] = {0x30, 0x05, 0x02, 0x01, 0x00, 0x04, 0x00};

// Builds the string from pointer and length, so zero bytes inside the encoding survive and
// comparisons cover every byte. The block from the utility is released here, which leaves callers
// nothing to free.
std::string encodedOf(const SefoKey& key) {
    size_t length = 0;
    uint8_t* bytes = SefoKeyUtility::getEncoded(key, &length);
    std::string out(reinterpret_cast<const char*>(bytes), length);
    std::free(bytes);
    return out;
}

// Counts the live certificate objects, so that tests see who releases them.
class CountingCertificate : public sefo::security::cert::SefoCertificate {
public:
    static inline int live = 0;
    CountingCertificate() : SefoCertificate("X.509") { ++live; }
    // Has to count as well, because createClone goes through it. Without the increment the
    // destructor of a clone would lower the counter for an object that was never added.
    CountingCertificate(const CountingCertificate& other) : SefoCertificate(other) { ++live; }
    ~CountingCertificate() override { --live; }
    SefoCertificate* createClone() const override { return new CountingCertificate(*this); }
    bool equals(const SefoCertificate&) override { return false; }
    size_t getEncoded(void*, size_t) const override { return 0; }
    // Refers to a member, so the reference is valid only while this certificate lives.
    const SefoPublicKey& getPublicKey() const override { return _key; }
    void verify(const SefoPublicKey&) const override {}

private:
    SefoPublicKey _key;
};

// A key that sizes itself but then refuses every copy.
class RefusingKey : public SefoKey {
public:
    // Ignores its arguments and reports 4 required bytes each time. A caller that sizes first thus
    // learns a plausible length, allocates, and then fails again on the real copy.
    size_t getEncoded(void*, size_t) const override {
        throw SefoInsufficientBufferException("test", 1, uint64_t{4}, "no");
    }
};

}  // namespace

TEST(SefoKey, GetEncodedNeedsABufferOfTheEncodedLength) {
    SefoPrivateKey key(kDer, sizeof kDer, "PKCS#8", "RSA");
    uint8_t buffer[sizeof kDer + 1] = {};
    // The first case has ample capacity but no buffer, the second a real buffer one byte short (6
    // of 7). Both must report the full 7 bytes as required.
    for (auto [pointer, capacity] : {std::pair<void*, size_t>{nullptr, 100}, {buffer, sizeof kDer - 1}}) {
        try {
            key.getEncoded(pointer, capacity);
            ADD_FAILURE() << "no exception for capacity " << capacity;
        } catch (const SefoInsufficientBufferException& e) {
            EXPECT_EQ(e.getRequired(), sizeof kDer);
            EXPECT_EQ(e.getMessage(), "The given length is less than the length encoded.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::SefoKey");
        }
    }
    // The buffer has 8 bytes, so index 7 lies just behind the encoding and serves as a guard. It
    // must still hold 0xAA after a copy with the exact capacity of 7.
    buffer[sizeof kDer] = 0xAA;
    EXPECT_EQ(key.getEncoded(buffer, sizeof kDer), sizeof kDer);
    EXPECT_EQ(std::memcmp(buffer, kDer, sizeof kDer), 0);
    EXPECT_EQ(buffer[sizeof kDer], 0xAA);  // no terminator written

    SefoKey empty;
    try {
        // A null buffer is refused even when nothing would be copied. Code that sizes by catching
        // this exception therefore works for empty keys too and reads a required length of 0.
        empty.getEncoded(nullptr, 0);
        ADD_FAILURE() << "no exception for an empty key";
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), 0u);
    }
    // Starts at 99 so that the check for 0 proves the utility wrote the length. The pointer is not
    // null even for an empty encoding and still has to be freed.
    size_t length = 99;
    uint8_t* copy = SefoKeyUtility::getEncoded(empty, &length);
    EXPECT_NE(copy, nullptr);
    EXPECT_EQ(length, 0u);
    std::free(copy);
}

TEST(SefoKey, KeyUtilityCopiesEncodingsOfEveryLength) {
    // The lengths lie on both sides of 64 and go up to 4096, so an error of one byte around 64 or
    // a truncated long copy would show.
    for (size_t n : {size_t{1}, size_t{63}, size_t{64}, size_t{65}, size_t{300}, size_t{4096}}) {
        std::string bytes(n, '\0');
        // The factor 7 is odd, so the byte values repeat only after 256 positions and a shifted
        // block would differ. Zero occurs as well: at i = 73 the value is 512, which becomes 0 in
        // a byte.
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 + 1);
        SefoKey key(bytes.data(), n, "RAW", "AES");
        EXPECT_EQ(encodedOf(key), bytes) << n;
    }
}

TEST(SefoKey, KeyUtilityFailures) {
    SefoKey key(kDer, sizeof kDer, "X.509", "EC");
    try {
        SefoKeyUtility::getEncoded(key, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const sefo::_rt::SefoIllegalArgumentException& e) {
        EXPECT_EQ(e.getMessage(), "The given pointer for storing a length is null.");
    }
    size_t length = 0;
    try {
        // The refusal by the key comes out as SefoInvalidKeyException with an empty message of its
        // own. The original exception stays reachable as the cause, and getMessages yields the
        // text of that cause.
        SefoKeyUtility::getEncoded(RefusingKey(), &length);
        ADD_FAILURE() << "no exception";
    } catch (const sefo::security::SefoInvalidKeyException& e) {
        EXPECT_EQ(e.getMessage(), "");
        // The cast works on the address, so a cause of another class gives null instead of
        // throwing, and the assertion below ends the test before the pointer is used.
        const auto* cause = dynamic_cast<const SefoInsufficientBufferException*>(&e.getCause());
        ASSERT_NE(cause, nullptr);
        EXPECT_EQ(cause->getRequired(), 4u);
        EXPECT_EQ(e.getMessages(), "no");
    }
    SefoX509EncodedKeySpec keySpec(kDer, sizeof kDer, "RSA");
    const uint8_t* bytes = SefoKeyUtility::getEncoded(keySpec, &length);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), length),
              std::string(reinterpret_cast<const char*>(kDer), sizeof kDer));
    // The const_cast is needed because std::free takes a pointer to non-const memory.
    std::free(const_cast<uint8_t*>(bytes));
}

TEST(SefoKey, CopiesAndClonesKeepTheDynamicClass) {
    SefoPrivateKey privateKey(kDer, sizeof kDer, "PKCS#8", "RSA");
    SefoPublicKey publicKey(kDer, 3, "X.509", "EC");
    SefoPKCS8PrivateKey pkcs8(kDer, sizeof kDer, "PKCS#8", "EdDSA");
    SefoX509PublicKey x509(kDer, 2, "X.509", "RSA");
    SefoRSAPrivateKey rsaPrivate;
    SefoRSAPublicKey rsaPublic;
    // Holding the keys by base pointer makes createClone and typeid work on the dynamic class. A
    // subclass that inherited createClone from its base would return a base object and fail the
    // typeid comparison.
    const SefoKey* keys[] = {&privateKey, &publicKey, &pkcs8, &x509, &rsaPrivate, &rsaPublic};
    for (const SefoKey* key : keys) {
        SefoKey* clone = key->createClone();
        EXPECT_EQ(typeid(*clone), typeid(*key));
        EXPECT_EQ(encodedOf(*clone), encodedOf(*key));
        EXPECT_EQ(clone->getFormat(), key->getFormat());
        EXPECT_EQ(clone->getAlgorithm(), key->getAlgorithm());
        delete clone;
    }

    // The target begins with 1 byte and "EC", so the assignment has to replace a shorter encoding
    // as well as the algorithm.
    SefoPrivateKey assigned(kDer, 1, "PKCS#8", "EC");
    assigned = privateKey;
    EXPECT_EQ(encodedOf(assigned), encodedOf(privateKey));
    EXPECT_EQ(assigned.getAlgorithm(), "RSA");
    SefoPrivateKey& self = assigned;
    // An assignment that released its own buffer before copying would lose the bytes here.
    assigned = self;
    EXPECT_EQ(encodedOf(assigned), encodedOf(privateKey));
}

TEST(SefoKey, PublicKeyCertificateOwnership) {
    CountingCertificate::live = 0;
    {
        // Declared before the keys, hence destroyed after them, so the pointer they borrow stays
        // valid for their whole life.
        CountingCertificate borrowed;
        SefoPublicKey key(kDer, sizeof kDer, "X.509", "RSA");
        // Stores the caller's pointer without cloning: getCertificate returns the same address and
        // the counter stays at 1.
        key.setCertificate(&borrowed);
        EXPECT_EQ(key.getCertificate(), &borrowed);
        {
            SefoPublicKey copy(key);
            // Copying a key clones its certificate, so the copy owns an object at another address.
            // The count of 2 is the borrowed certificate plus this clone.
            ASSERT_NE(copy.getCertificate(), nullptr);
            EXPECT_NE(copy.getCertificate(), &borrowed);
            EXPECT_EQ(CountingCertificate::live, 2);

            SefoPublicKey* clone = key.createClone();
            EXPECT_EQ(CountingCertificate::live, 3);
            delete clone;
            EXPECT_EQ(CountingCertificate::live, 2);

            // Assignment releases the clone the target held and takes a new one.
            copy = key;
            EXPECT_EQ(CountingCertificate::live, 2);
            // Replacing an owned clone by null releases it, which leaves only the borrowed
            // certificate. The end of the scope then changes nothing.
            copy.setCertificate(nullptr);
            EXPECT_EQ(CountingCertificate::live, 1);
        }
        EXPECT_EQ(CountingCertificate::live, 1);
        SefoX509PublicKey x509;
        x509.setCertificate(&borrowed);
        SefoPublicKey base(kDer, 1, "X.509", "EC");
        // The target gets a clone of its own, which makes 2 with the borrowed object. The x509 key
        // adds nothing to the count because it only borrows.
        base = key;
        EXPECT_EQ(CountingCertificate::live, 2);
    }
    // The borrowed certificate was never deleted by a key (it died with its
    // scope), and every clone was released.
    EXPECT_EQ(CountingCertificate::live, 0);
}

TEST(SefoKey, KeysFromKeySpecsNormaliseTheAlgorithm) {
    // The names of the Ed and X curves map to the family name whatever their case. Other names
    // pass through unchanged, as "ec" keeps its lower case, and "Ed25519x" shows that the whole
    // name has to match, not just its beginning.
    const struct {
        const char* given;
        const char* expected;
    } cases[] = {
        {"Ed25519", "EdDSA"}, {"ed448", "EdDSA"}, {"X25519", "XDH"}, {"x448", "XDH"},
        {"RSA", "RSA"},       {"ec", "ec"},       {"", ""},          {"Ed25519x", "Ed25519x"},
    };
    for (const auto& c : cases) {
        SefoPKCS8EncodedKeySpec privateSpec(kDer, sizeof kDer, c.given);
        // The factory returns an object that the caller owns, hence the delete at the end of the
        // step.
        SefoPKCS8PrivateKey* privateKey = SefoPKCS8PrivateKey::createInstance(privateSpec);
        EXPECT_EQ(privateKey->getAlgorithm(), c.expected) << c.given;
        EXPECT_EQ(privateKey->getFormat(), "PKCS#8");
        EXPECT_EQ(encodedOf(*privateKey), std::string(reinterpret_cast<const char*>(kDer), sizeof kDer));
        delete privateKey;

        SefoX509EncodedKeySpec publicSpec(kDer, 4, c.given);
        SefoX509PublicKey* publicKey = SefoX509PublicKey::createInstance(publicSpec);
        EXPECT_EQ(publicKey->getAlgorithm(), c.expected) << c.given;
        EXPECT_EQ(publicKey->getFormat(), "X.509");
        EXPECT_EQ(encodedOf(*publicKey), std::string(reinterpret_cast<const char*>(kDer), 4));
        delete publicKey;
    }
}

TEST(SefoKey, KeysFromKeySpecsOfTheWrongFormatAreRefused) {
    try {
        // A default-constructed specification is of the right class but does not carry the format
        // 'PKCS#8'. The factory goes by the format and refuses it.
        SefoPKCS8PrivateKey::createInstance(SefoPKCS8EncodedKeySpec());
        ADD_FAILURE() << "no exception";
    } catch (const SefoInvalidKeySpecException& e) {
        EXPECT_EQ(e.getMessage(), "A key format of the given key specification is not 'PKCS#8'.");
        // Searching backwards from position 0 can only match at the start, so a result of 0 means
        // "begins with". The text stops at ":L" to keep the test independent of the line number
        // that follows.
        EXPECT_EQ(std::string(e.what()).rfind("sefo::security::SefoInvalidKeySpecException @ "
                                              "sefo::security::key::_factory::SefoPKCS8PrivateKey:L",
                                              0),
                  0u);
    }
    try {
        SefoX509PublicKey::createInstance(SefoX509EncodedKeySpec());
        // Catching the more general class shows that callers can handle this refusal together with
        // other security errors.
        ADD_FAILURE() << "no exception";
    } catch (const sefo::security::SefoGeneralSecurityException& e) {
        EXPECT_EQ(e.getMessage(), "A key format of the given key specification is not 'X.509'.");
    }
}

TEST(SefoEncodedKeySpec, FormatsCopiesAndTheSshBlob) {
    SefoPKCS8EncodedKeySpec pkcs8(kDer, sizeof kDer, "RSA");
    SefoX509EncodedKeySpec x509(kDer, sizeof kDer, "EC");
    SefoRFC4253EncodedKeySpec rfc(kDer, sizeof kDer, "Ed25519");
    EXPECT_EQ(pkcs8.getFormat(), "PKCS#8");
    EXPECT_EQ(x509.getFormat(), "X.509");
    EXPECT_EQ(rfc.getFormat(), "RFC#4253");

    const SefoEncodedKeySpec* keySpecs[] = {&pkcs8, &x509, &rfc};
    for (const SefoEncodedKeySpec* keySpec : keySpecs) {
        SefoEncodedKeySpec* clone = keySpec->createClone();
        EXPECT_EQ(typeid(*clone), typeid(*keySpec));
        EXPECT_EQ(clone->getAlgorithm(), keySpec->getAlgorithm());
        uint8_t buffer[sizeof kDer];
        EXPECT_EQ(clone->getEncoded(buffer, sizeof buffer), sizeof kDer);
        EXPECT_EQ(std::memcmp(buffer, kDer, sizeof kDer), 0);
        // Six bytes of capacity are refused and so is a null buffer with enough capacity, the same
        // rule the keys follow.
        EXPECT_THROW(clone->getEncoded(buffer, sizeof buffer - 1), SefoInsufficientBufferException);
        EXPECT_THROW(clone->getEncoded(nullptr, sizeof buffer), SefoInsufficientBufferException);
        delete clone;
    }

    SefoPKCS8EncodedKeySpec assigned;
    assigned = pkcs8;
    EXPECT_EQ(assigned.getAlgorithm(), "RSA");
    // The clone has to stand on its own, since the temporary it was made from is gone when the
    // statement ends.
    SefoKeySpec* plain = SefoKeySpec().createClone();
    EXPECT_EQ(typeid(*plain), typeid(SefoKeySpec));
    delete plain;

    // An SSH string: four bytes with the length 11, most significant first, then the 11 characters
    // of the name.
    const uint8_t blob[] = {0, 0, 0, 11, 's', 's', 'h', '-', 'e', 'd', '2', '5', '5', '1', '9'};
    SefoRFC4253EncodedKeySpec* ssh =
        SefoRFC4253EncodedKeySpec::createInstanceFromRFC4253PublicKeyInfo(blob, sizeof blob);
    EXPECT_EQ(ssh->getFormat(), "RFC#4253");
    // This factory takes the blob as it is and does not look for a name in it, so the algorithm
    // stays empty although the blob starts with one.
    EXPECT_EQ(ssh->getAlgorithm(), "");
    uint8_t out[sizeof blob];
    EXPECT_EQ(ssh->getEncoded(out, sizeof out), sizeof blob);
    EXPECT_EQ(std::memcmp(out, blob, sizeof blob), 0);
    delete ssh;

    try {
        SefoEncodedKeySpec().getEncoded(nullptr, 0);
        ADD_FAILURE() << "no exception";
    } catch (const SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getClazzName(), "sefo::security::spec::SefoEncodedKeySpec");
        EXPECT_EQ(e.getRequired(), 0u);
    }
}
