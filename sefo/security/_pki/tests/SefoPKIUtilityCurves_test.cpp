#include <gtest/gtest.h>

#include <cryptopp/oids.h>
#include <openssl/objects.h>

#include <cstring>
#include <sstream>
#include <string>

#include "sefo/security/base/SefoNamedCurveTable.h"
#include "sefo/security/base/SefoPKIUtility.h"

using sefo::security::_pki::SefoNamedCurveTable;
using sefo::security::_pki::SefoPKIUtility;

namespace {

std::string dotted(const CryptoPP::OID& oid) {
    std::ostringstream out;
    const char* sep = "";
    for (CryptoPP::word32 arc : oid.GetValues()) {
        out << sep << arc;
        sep = ".";
    }
    return out.str();
}

}  // namespace

TEST(PKIUtilityNames, SignatureAndKeyNamesMatchWholeIgnoringCase) {
    using Pred = bool (*)(const std::string&) noexcept;
    struct Case {
        Pred pred;
        const char* yes;
        const char* no;
    };
    const Case cases[] = {
        {&SefoPKIUtility::isEd25519KeyAlg, "ED25519", "Ed2551"},
        {&SefoPKIUtility::isEd448KeyAlg, "ed448", "Ed448 "},
        {&SefoPKIUtility::isXDHKeyAlg, "xdh", "X"},
        {&SefoPKIUtility::isX25519KeyAlg, "x25519", "X25519x"},
        {&SefoPKIUtility::isX448KeyAlg, "X448", "X44"},
        {&SefoPKIUtility::isRFC4253_Signatures, "RFC4253-Signatures", "rfc4253"},
        {&SefoPKIUtility::isRFC4253_RSASig, "SSH-RSA", "ssh-rsa-cert"},
        {&SefoPKIUtility::isRFC4253_RSA_SHA256Sig, "rsa-sha2-256", "rsa-sha2-512"},
        {&SefoPKIUtility::isRFC4253_RSA_SHA512Sig, "RSA-SHA2-512", "rsa-sha2-256"},
        {&SefoPKIUtility::isRFC4253_ECDSA_NISTP256Sig, "ecdsa-sha2-NISTP256", "ecdsa-sha2-nistp384"},
        {&SefoPKIUtility::isRFC4253_ECDSA_NISTP384Sig, "ecdsa-sha2-nistp384", "ecdsa-sha2-nistp38"},
        {&SefoPKIUtility::isRFC4253_ECDSA_NISTP521Sig, "ecdsa-sha2-nistp521", "ecdsa-sha2-nistp256"},
        {&SefoPKIUtility::isRFC4253_Ed25519Sig, "ssh-ed25519", "ssh-ed448"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yes);
        EXPECT_TRUE(c.pred(c.yes));
        EXPECT_FALSE(c.pred(c.no));
        EXPECT_FALSE(c.pred(""));
    }
    EXPECT_TRUE(SefoPKIUtility::isECKeyAlg("ec"));
    EXPECT_FALSE(SefoPKIUtility::isECKeyAlg("ECDSA"));
}

TEST(PKIUtilityNames, PEMFirstLinesMatchTheirBeginLineOnly) {
    EXPECT_EQ(SefoPKIUtility::BEGIN_PRIVATE_KEY_.size(), 27u);
    EXPECT_EQ(SefoPKIUtility::END_RSA_PUBLIC_KEY_, "-----END RSA PUBLIC KEY-----");
    EXPECT_EQ(SefoPKIUtility::END_EC_PRIVATE_KEY_.size(), 28u);

    EXPECT_TRUE(SefoPKIUtility::startsPrivateKeyPEMHeader("-----BEGIN PRIVATE KEY-----\nMIIE"));
    EXPECT_TRUE(SefoPKIUtility::startsPrivateKeyPEMHeader("-----begin private key-----"));
    EXPECT_FALSE(SefoPKIUtility::startsPrivateKeyPEMHeader("-----BEGIN PRIVATE KEY----"));
    EXPECT_FALSE(SefoPKIUtility::startsPrivateKeyPEMHeader("-----BEGIN RSA PRIVATE KEY-----"));
    EXPECT_FALSE(SefoPKIUtility::startsPrivateKeyPEMHeader(nullptr));
    EXPECT_FALSE(SefoPKIUtility::startsPrivateKeyPEMHeader(""));
    EXPECT_TRUE(SefoPKIUtility::startsRSAPrivateKeyPEMHeader("-----BEGIN RSA PRIVATE KEY-----\r\n"));
    EXPECT_TRUE(SefoPKIUtility::startsECPrivateKeyPEMHeader("-----BEGIN EC PRIVATE KEY-----"));
    EXPECT_FALSE(SefoPKIUtility::startsECPrivateKeyPEMHeader("-----END EC PRIVATE KEY-----"));
    EXPECT_TRUE(SefoPKIUtility::startsPublicKeyPEMHeader("-----BEGIN PUBLIC KEY-----"));
    EXPECT_FALSE(SefoPKIUtility::startsPublicKeyPEMHeader("-----BEGIN RSA PUBLIC KEY-----"));
    EXPECT_TRUE(SefoPKIUtility::startsRSAPublicKeyPEMHeader("-----BEGIN RSA PUBLIC KEY-----"));
}

TEST(PKIUtilityNames, ECSignatureSizeRoundsUpToWholeBytes) {
    const size_t cases[][2] = {{0, 0}, {1, 8}, {8, 8}, {256, 256}, {384, 384}, {521, 528}, {527, 528}};
    for (const auto& c : cases) {
        EXPECT_EQ(SefoPKIUtility::getECSigSize(c[0]), c[1]) << c[0];
    }
}

TEST(PKIUtilityCurves, LookupGivesOIDAndFamilyByCaseSensitivePrefix) {
    struct Case {
        const char* name;
        const char* oid;  // empty: unknown
        bool prime, f2m;
    };
    const Case cases[] = {
        {"secp256r1", "1.2.840.10045.3.1.7", true, false},
        {"nistp256", "1.2.840.10045.3.1.7", true, false},
        {"prime256v1", "1.2.840.10045.3.1.7", true, false},
        {"NISTP256", "1.2.840.10045.3.1.7", false, false},
        {"secp384r1", "1.3.132.0.34", true, false},
        {"nistp521", "1.3.132.0.35", true, false},
        {"prime192v1", "1.2.840.10045.3.1.1", true, false},
        {"secp112r1", "1.3.132.0.6", true, false},
        {"nistk163", "1.3.132.0.1", false, true},
        {"nistb233", "1.3.132.0.27", false, true},
        {"nistt571", "1.3.132.0.38", false, true},
        {"sect571r1", "1.3.132.0.39", false, true},
        {"secp999r1", "", true, false},
        {"nistb", "", false, true},
        {"sect283r1x", "", false, true},
        {"", "", false, false},
        {"brainpoolP256r1", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool prime = !c.prime;
        bool f2m = !c.f2m;
        const CryptoPP::OID oid = SefoPKIUtility::lookupOID(c.name, prime, f2m);
        EXPECT_EQ(dotted(oid), c.oid);
        EXPECT_EQ(prime, c.prime);
        EXPECT_EQ(f2m, c.f2m);
    }
}

// Every row agrees with OpenSSL's own object table: the OID, the NID and the
// short name, and every alias leads back to the same row.
TEST(PKIUtilityCurves, TableAgreesWithOpenSSL) {
    size_t count = 0;
    const SefoNamedCurveTable::Row* rows = SefoNamedCurveTable::rows(count);
    ASSERT_EQ(count, 33u);
    for (size_t i = 0; i < count; ++i) {
        const SefoNamedCurveTable::Row& row = rows[i];
        SCOPED_TRACE(row.names[0]);
        bool prime = false;
        bool f2m = false;
        const CryptoPP::OID oid = SefoPKIUtility::lookupOID(row.names[0], prime, f2m);
        ASSERT_FALSE(oid.Empty());
        EXPECT_EQ(prime, row.primeField);
        EXPECT_NE(prime, f2m);
        EXPECT_EQ(SefoPKIUtility::toNID(oid), row.nid);

        ASN1_OBJECT* obj = OBJ_nid2obj(row.nid);
        ASSERT_NE(obj, nullptr);
        char text[80];
        OBJ_obj2txt(text, sizeof text, obj, 1);
        EXPECT_EQ(dotted(oid), text);
        EXPECT_STREQ(OBJ_nid2sn(row.nid), row.shortName);
        EXPECT_STREQ(SefoNamedCurveTable::shortNameOfNID(row.nid), row.shortName);

        for (const char* alias : row.names) {
            if (alias != nullptr) {
                EXPECT_EQ(SefoNamedCurveTable::findByName(alias, std::strlen(alias)), &row) << alias;
            }
        }
    }
}

TEST(PKIUtilityCurves, ToNIDOfUnknownOrEmptyOIDIsZero) {
    bool prime = false;
    bool f2m = false;
    EXPECT_EQ(SefoPKIUtility::toNID(SefoPKIUtility::lookupOID("nistb409", prime, f2m)), 732);
    EXPECT_EQ(SefoPKIUtility::toNID(CryptoPP::OID()), 0);
    EXPECT_EQ(SefoPKIUtility::toNID(CryptoPP::ASN1::brainpoolP256r1()), 0);
    EXPECT_EQ(SefoPKIUtility::toNID(CryptoPP::ASN1::secp256r1() + 1), 0);
    EXPECT_EQ(SefoNamedCurveTable::shortNameOfNID(0), nullptr);
    EXPECT_EQ(SefoNamedCurveTable::findByName("secp256r1\0x", 11), nullptr);
}
