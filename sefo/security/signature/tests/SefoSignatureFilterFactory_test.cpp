/*
 * Checks which signature names the factory accepts, which concrete filter each one yields, and
 * that other names end in one exception. The accepted names are tried in mixed case, and ECDSA
 * filters are also asked for their digest name, since one class serves all those digests.
 */
#include "sefo/security/signature/SefoSignatureFilterFactory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/signature/SefoECDSAFilter.h"
#include "sefo/security/signature/SefoEd25519Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA1Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA256Filter.h"
#include "sefo/security/signature/SefoRSA_PKCS1_SHA512Filter.h"

using sefo::security::_filter::SefoSignatureFilter;
using sefo::security::_filter::SefoSignatureFilterFactory;
using namespace sefo::security::_filter::impl;

namespace {

// createInstance hands over ownership through a raw pointer; wrapping it at once frees the filter
// however the test ends, including an early return from an ASSERT.
std::unique_ptr<SefoSignatureFilter> makeFilter(const std::string& name) {
    return std::unique_ptr<SefoSignatureFilter>(SefoSignatureFilterFactory::createInstance(name));
}

TEST(SignatureFilterFactory, NamesMakeTheirFilterInAnyCase) {
    struct Case {
        const char* name;
        // std::type_info cannot be copied, so the row keeps a reference. The objects behind typeid
        // live until the program ends.
        const std::type_info& type;
        // A row may set this only if its type is SefoECDSAFilter, because the loop casts the
        // filter on the strength of it. The value is the digest's standard spelling, whatever the
        // case of the name: "sHa3-256WiThEcDsA" still gives "SHA3-256".
        const char* digest;  // ECDSA only
    };
    const Case cases[] = {
        {"SHA1WithRSA", typeid(SefoRSA_PKCS1_SHA1Filter), nullptr},
        {"sha256withrsa", typeid(SefoRSA_PKCS1_SHA256Filter), nullptr},
        {"SHA256WITHRSA", typeid(SefoRSA_PKCS1_SHA256Filter), nullptr},
        {"SHA512WithRSA", typeid(SefoRSA_PKCS1_SHA512Filter), nullptr},
        {"EdDSA", typeid(SefoEd25519Filter), nullptr},
        {"ed25519", typeid(SefoEd25519Filter), nullptr},
        {"SHA1withECDSA", typeid(SefoECDSAFilter), "SHA-1"},
        {"SHA224withECDSA", typeid(SefoECDSAFilter), "SHA-224"},
        {"SHA256withECDSA", typeid(SefoECDSAFilter), "SHA-256"},
        {"SHA384WITHECDSA", typeid(SefoECDSAFilter), "SHA-384"},
        {"SHA512withECDSA", typeid(SefoECDSAFilter), "SHA-512"},
        {"SHA3-224withECDSA", typeid(SefoECDSAFilter), "SHA3-224"},
        {"sHa3-256WiThEcDsA", typeid(SefoECDSAFilter), "SHA3-256"},
        {"SHA3-384withECDSA", typeid(SefoECDSAFilter), "SHA3-384"},
        {"SHA3-512withECDSA", typeid(SefoECDSAFilter), "SHA3-512"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto filter = makeFilter(c.name);
        ASSERT_NE(filter, nullptr);
        const auto& made = *filter;
        // typeid on a reference to a polymorphic object gives the type it was created as, not
        // SefoSignatureFilter.
        EXPECT_EQ(typeid(made), c.type);
        if (c.digest != nullptr) {
            EXPECT_EQ(static_cast<SefoECDSAFilter&>(*filter).getDigestName(), c.digest);
        }
    }
}

TEST(SignatureFilterFactory, OtherNamesAreRefused) {
    // Near misses matter most here: RSA exists only with SHA-1, SHA-256 and SHA-512, and a
    // trailing space is not trimmed. The last name has an explicit length of 7 to keep its
    // embedded NUL; without it the string would end as plain "EdDSA", which is a valid name.
    const std::string names[] = {"Ed448", "ed448", "SHA224WithRSA",    "SHA384WithRSA", "RSA",
                                 "EC",    "",      "SHA256withECDSA ", "MD5withECDSA",  std::string("EdDSA\0x", 7)};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        try {
            makeFilter(name);
            ADD_FAILURE() << "accepted";
        } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
            EXPECT_EQ(e.getMessage(), "The given algorithm is not supported.");
            EXPECT_EQ(e.getClazzName(), "sefo::security::_filter::SefoSignatureFilterFactory");
        }
    }
}

}  // namespace
