/*
 * Exercises the OpenSSL principal through names built in memory: display text, equality, encoding,
 * copying and the refusal of bad DER. The helpers build an X509_NAME from field and value pairs,
 * wrap it in a principal and read the encoding back, so that each test states just its attributes
 * and the expected result.
 */
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"

namespace {

using sefo::security::_pki::SefoX500PrincipalImpl;
using sefo::security::_pki::openssl::SefoOpenSSLX500Principal;
using sefo::security::auth::x500::SefoX500Principal;

struct NameFree {
    void operator()(X509_NAME* n) const noexcept { X509_NAME_free(n); }
};
using Name = std::unique_ptr<X509_NAME, NameFree>;

// Location -1 with set 0 appends every pair as a new relative name at the end, so the order of the
// list is the order in the encoding. An empty list gives a name without attributes.
Name makeName(const std::vector<std::pair<std::string, std::string>>& entries, int type = MBSTRING_UTF8) {
    Name name(X509_NAME_new());
    for (const auto& [field, value] : entries) {
        X509_NAME_add_entry_by_txt(name.get(), field.c_str(), type,
                                   reinterpret_cast<const unsigned char*>(value.data()), static_cast<int>(value.size()),
                                   -1, 0);
    }
    return name;
}

// The principal duplicates the name, so a temporary Name may be freed as soon as the call ends.
std::unique_ptr<SefoX500Principal> principal(const Name& name) {
    return std::unique_ptr<SefoX500Principal>(SefoOpenSSLX500Principal::createInstance(name.get()));
}

// Reads the encoding in two calls: a null buffer raises the exception that carries the size, then
// a buffer of just that size must be filled completely.
std::string encoded(const SefoX500Principal& p) {
    size_t size = 0;
    try {
        p.getEncoded(nullptr, 0);
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        size = e.getRequired();
    }
    std::string out(size, '\0');
    EXPECT_EQ(p.getEncoded(out.data(), out.size()), size);
    return out;
}

// Of the eight attributes given, emailAddress and DC are left out of the text, and the other six
// keep their given order instead of being sorted.
TEST(OpenSSLX500Principal, DisplayNameShowsSixAttributesInEncodedOrder) {
    auto p = principal(makeName({{"C", "DE"},
                                 {"emailAddress", "a@b.test"},
                                 {"O", "Test Org"},
                                 {"DC", "example"},
                                 {"ST", "Bavaria"},
                                 {"L", "Munich"},
                                 {"OU", "Unit"},
                                 {"CN", "Host"}}));
    EXPECT_EQ(p->getName(), "C=DE, O=Test Org, ST=Bavaria, L=Munich, OU=Unit, CN=Host");
}

TEST(OpenSSLX500Principal, NameOfOtherAttributesOnlyIsStillShown) {
    // Names of domain components alone must not look empty to the checks
    // that refuse an issuer without a name.
    EXPECT_EQ(principal(makeName({{"DC", "test"}, {"DC", "example"}}))->getName(), "DC=test, DC=example");
    EXPECT_EQ(principal(makeName({{"emailAddress", "a@b.test"}}))->getName(), "emailAddress=a@b.test");
    // A name without attributes has nothing to fall back on and stays empty.
    EXPECT_EQ(principal(makeName({}))->getName(), "");
}

TEST(OpenSSLX500Principal, EqualityFollowsOpenSSLCanonicalForm) {
    auto base = principal(makeName({{"O", "Test Org"}, {"CN", "Host Name"}}));
    // Outer spaces are dropped, inner runs shrink to one and case is folded, so "  host   name "
    // matches "Host Name".
    EXPECT_TRUE(base->equals(*principal(makeName({{"O", "TEST org"}, {"CN", "  host   name "}}))));
    EXPECT_TRUE(base->equals(*principal(makeName({{"O", "Test Org"}, {"CN", "Host Name"}}, MBSTRING_ASC))));
    EXPECT_FALSE(base->equals(*principal(makeName({{"CN", "Host Name"}, {"O", "Test Org"}}))));
    EXPECT_FALSE(base->equals(*principal(makeName({{"O", "Test Org"}, {"CN", "Other"}}))));
    // A value that holds the separator is not two attributes.
    auto comma = principal(makeName({{"O", "A, O=B"}}));
    // Joined as plain text both names would read "O=A, O=B", so equality has to work on the
    // attributes and not on the display form.
    auto two = principal(makeName({{"O", "A"}, {"O", "B"}}));
    EXPECT_FALSE(comma->equals(*two));

    // A principal of an unrelated class holds no OpenSSL name to compare, and equals must answer
    // false for it instead of failing.
    class Foreign : public SefoX500Principal {
    public:
        SefoX500Principal* createClone() const override { return new Foreign(); }
        size_t getEncoded(void*, size_t) const override { return 0; }
        bool equals(const SefoX500Principal&) const override { return false; }
    };
    EXPECT_FALSE(base->equals(Foreign()));
}

TEST(OpenSSLX500Principal, DERRoundTripAndClone) {
    auto fromName = principal(makeName({{"C", "DE"}, {"CN", "Host"}}));
    const std::string der = encoded(*fromName);
    // The explicit length 2 is needed because the literal starts with a zero byte, which would
    // otherwise end the string at once.
    const std::string tail = der + std::string("\x00\x01", 2);
    std::unique_ptr<SefoX500Principal> fromDER(SefoX500PrincipalImpl::createInstance(tail.data(), tail.size()));
    EXPECT_EQ(fromDER->getName(), "");
    EXPECT_EQ(encoded(*fromDER), tail);  // all given bytes are kept
    EXPECT_TRUE(fromDER->equals(*fromName));

    std::unique_ptr<SefoX500Principal> clone(fromDER->createClone());
    // The source is destroyed before the clone is read, which shows that the clone shares no
    // memory with it. The clone has a display name and lacks the two extra bytes, so it is loaded
    // from the decoded name and not from the stored bytes.
    fromDER.reset();
    EXPECT_EQ(clone->getName(), "C=DE, CN=Host");
    EXPECT_EQ(encoded(*clone), der);  // re-encoded by OpenSSL

    SefoOpenSSLX500Principal copy(dynamic_cast<const SefoOpenSSLX500Principal&>(*fromName));
    SefoOpenSSLX500Principal other(makeName({{"CN", "x"}}).get());
    // The target already holds CN=x, so assignment must replace both the OpenSSL name and the
    // display text.
    other = copy;
    EXPECT_TRUE(other.equals(*fromName));
    EXPECT_EQ(other.getName(), "C=DE, CN=Host");

    // One byte too few must report the whole size needed, not the missing single byte.
    std::string buffer(der.size() - 1, '\0');
    try {
        fromName->getEncoded(buffer.data(), buffer.size());
        FAIL() << "no exception";
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        EXPECT_EQ(e.getRequired(), der.size());
    }
}

TEST(OpenSSLX500Principal, BadDERIsRefused) {
    // Besides empty and non-DER input, there is a header that announces five content bytes with
    // only two present, a four-byte length field with no content behind it, and a block of 71680
    // equal bytes. Explicit lengths keep the short binary inputs exact.
    const std::vector<std::string> inputs = {std::string(), "garbage", std::string("\x30\x05\x31\x03", 4),
                                             std::string("\x30\x84\xff\xff\xff\xff", 6),
                                             std::string(70 * 1024, '\x30')};
    for (const std::string& input : inputs) {
        EXPECT_THROW(SefoX500PrincipalImpl::createInstance(input.data(), input.size()), sefo::_rt::SefoStdException);
    }
}

}  // namespace
