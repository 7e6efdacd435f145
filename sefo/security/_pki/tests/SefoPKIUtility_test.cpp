#include "sefo/security/base/SefoPKIUtility.h"

#include <gtest/gtest.h>

#include <string>

using sefo::security::_pki::SefoPKIUtility;

TEST(PKIUtility, KeyAlgorithmNamesMatchWholeIgnoringCase) {
    struct Case {
        std::string name;
        bool rsa, ec, eddsa;
    };
    const Case cases[] = {
        {"RSA", true, false, false},
        {"rsa", true, false, false},
        {"EC", false, true, false},
        {"eC", false, true, false},
        {"EdDSA", false, false, true},
        {"EDDSA", false, false, true},
        {"Ed25519", false, false, false},
        {"RSA ", false, false, false},
        {"ECDSA", false, false, false},
        {"", false, false, false},
        {std::string("EC\0", 3), false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SefoPKIUtility::isRSAKeyAlg(c.name), c.rsa);
        EXPECT_EQ(SefoPKIUtility::isECKeyAlg(c.name), c.ec);
        EXPECT_EQ(SefoPKIUtility::isEdDSAKeyAlg(c.name), c.eddsa);
    }
}
