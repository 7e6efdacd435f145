#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"

#include <openssl/bio.h>
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/params.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <new>
#include <strings.h>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLDERConverter";

struct CurveEntry {
    int nid;
    const char* name;
};

// The named curves the queries know, by OpenSSL NID.
constexpr CurveEntry CURVES[] = {
    {409, "prime192v1"}, {415, "prime256v1"}, {704, "secp112r1"}, {705, "secp112r2"},
    {706, "secp128r1"},  {707, "secp128r2"},  {708, "secp160k1"}, {709, "secp160r1"},
    {710, "secp160r2"},  {711, "secp192k1"},  {712, "secp224k1"}, {713, "secp224r1"},
    {714, "secp256k1"},  {715, "secp384r1"},  {716, "secp521r1"}, {717, "sect113r1"},
    {718, "sect113r2"},  {719, "sect131r1"},  {720, "sect131r2"}, {721, "sect163k1"},
    {722, "sect163r1"},  {723, "sect163r2"},  {724, "sect193r1"}, {725, "sect193r2"},
    {726, "sect233k1"},  {727, "sect233r1"},  {728, "sect239k1"}, {729, "sect283k1"},
    {730, "sect283r1"},  {731, "sect409k1"},  {732, "sect409r1"}, {733, "sect571k1"},
    {734, "sect571r1"},
};

// Order in which an unnamed (explicit-parameter) group is compared with the
// named curves: P-256, P-384 and P-521 first, as they are the likeliest.
constexpr int SUPPORTED_CURVES[] = {415, 715, 716, 704, 705, 706, 707, 708, 709, 710, 711,
                                    409, 712, 713, 714, 717, 718, 719, 720, 721, 722, 723,
                                    724, 725, 726, 727, 728, 729, 730, 731, 732, 733, 734};

const char* curveNameOfNid(int nid) {
    for (const CurveEntry& c : CURVES) {
        if (c.nid == nid) {
            return c.name;
        }
    }
    return nullptr;
}

// The NID of the supported named curve equal to the group, or 0.
int _getECurveNID_FromSupported(const EC_GROUP* group) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported ...");
    if (group == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported skipped [given_group_null].");
        return 0;
    }
    int index = 0;
    for (int nid : SUPPORTED_CURVES) {
        EC_GROUP* candidate = EC_GROUP_new_by_curve_name(nid);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported group = %p", (void*)candidate);
        if (candidate != nullptr) {
            const int cmp = EC_GROUP_cmp(group, candidate, nullptr);
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "get_ecurve_nid_from_supported cmp = %d, curve_name[a = %d, b = %d], "
                          "field_type[a = %d, b = %d]",
                          cmp, EC_GROUP_get_curve_name(group), EC_GROUP_get_curve_name(candidate),
                          EC_GROUP_get_field_type(group), EC_GROUP_get_field_type(candidate));
            EC_GROUP_free(candidate);
            if (cmp == 0) {
                _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported done (nid=%d, index=%d).",
                              nid, index);
                return nid;
            }
        }
        ++index;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported done (nid=%d).", 0);
    return 0;
}

// The curve NID of an EC key: its group's name when it has one, else the
// named curve its explicit parameters equal; 0 or less when neither.
int ecCurveNid(EVP_PKEY* pkey) {
    char name[80] = {0};
    size_t nameLength = 0;
    if (EVP_PKEY_get_group_name(pkey, name, sizeof(name), &nameLength) == 1 && nameLength > 0) {
        const int nid = OBJ_sn2nid(name);
        if (nid > 0) {
            return nid;
        }
    }
    OSSL_PARAM* params = nullptr;
    if (EVP_PKEY_todata(pkey, EVP_PKEY_KEY_PARAMETERS, &params) != 1) {
        return 0;
    }
    EC_GROUP* group = EC_GROUP_new_from_params(params, nullptr, nullptr);
    OSSL_PARAM_free(params);
    if (group == nullptr) {
        return 0;
    }
    int nid = EC_GROUP_get_curve_name(group);
    if (nid <= 0) {
        nid = _getECurveNID_FromSupported(group);
    }
    EC_GROUP_free(group);
    return nid;
}

[[noreturn]] void throwUnreadable(int line) {
    // Unreadable DER is reported like an allocation failure.
    throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
}

}  // namespace

SefoOpenSSLDERConverter::~SefoOpenSSLDERConverter() = default;

EVP_PKEY* SefoOpenSSLDERConverter::_X5092EVP_PKEY(const void* der, size_t length) {
    if (der == nullptr || length == 0 || length > LONG_MAX) {
        throwUnreadable(__LINE__);
    }
    const unsigned char* p = static_cast<const unsigned char*>(der);
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(length));
    if (cert == nullptr) {
        throwUnreadable(__LINE__);
    }
    EVP_PKEY* pkey = X509_get_pubkey(cert);
    X509_free(cert);
    return pkey;
}

EVP_PKEY* SefoOpenSSLDERConverter::_PKCS82PKEY(const void* der, unsigned long length) {
    if (der == nullptr || length == 0 || length > INT_MAX) {
        throwUnreadable(__LINE__);
    }
    BIO* bio = BIO_new_mem_buf(der, static_cast<int>(length));
    if (bio == nullptr) {
        throwUnreadable(__LINE__);
    }
    PKCS8_PRIV_KEY_INFO* info = d2i_PKCS8_PRIV_KEY_INFO_bio(bio, nullptr);
    BIO_free(bio);
    if (info == nullptr) {
        throwUnreadable(__LINE__);
    }
    EVP_PKEY* pkey = EVP_PKCS82PKEY(info);
    PKCS8_PRIV_KEY_INFO_free(info);
    return pkey;
}

EVP_PKEY* SefoOpenSSLDERConverter::_PKCSPrivateKeyInfo2EVP_PKEY(const void* der, size_t length) {
    EVP_PKEY* pkey = _PKCS82PKEY(der, length);
    if (pkey == nullptr) {
        throwUnreadable(__LINE__);
    }
    return pkey;
}

EVP_PKEY* SefoOpenSSLDERConverter::_PKCSPublicKeyInfo2EVP_PKEY(const void* der, size_t length) {
    if (der == nullptr || length == 0 || length > INT_MAX) {
        throwUnreadable(__LINE__);
    }
    BIO* bio = BIO_new_mem_buf(der, static_cast<int>(length));
    if (bio == nullptr) {
        throwUnreadable(__LINE__);
    }
    EVP_PKEY* pkey = d2i_PUBKEY_bio(bio, nullptr);
    BIO_free(bio);
    if (pkey == nullptr) {
        throwUnreadable(__LINE__);
    }
    return pkey;
}

EVP_PKEY* SefoOpenSSLDERConverter::_toEVP_PKEY(int type, const void* der, size_t length) {
    switch (type) {
        case 1:
            return _X5092EVP_PKEY(der, length);
        case 2:
            return _PKCSPrivateKeyInfo2EVP_PKEY(der, length);
        case 3:
            return _PKCSPublicKeyInfo2EVP_PKEY(der, length);
        default:
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                          "Unknown type of encoded data as DER.");
    }
}

std::string SefoOpenSSLDERConverter::_getECurveName_EVP_PKEY(EVP_PKEY* pkey) {
    switch (EVP_PKEY_get_base_id(pkey)) {
        case EVP_PKEY_EC: {
            const char* name = curveNameOfNid(ecCurveNid(pkey));
            return name != nullptr ? std::string(name) : std::string();
        }
        case EVP_PKEY_ED25519:
        case EVP_PKEY_X25519:
            return "Curve25519";
        case EVP_PKEY_ED448:
        case EVP_PKEY_X448:
            return "Curve448";
        default:
            return std::string();
    }
}

std::string SefoOpenSSLDERConverter::getECurveName(int type, const void* der, size_t length) {
    EVP_PKEY* pkey = _toEVP_PKEY(type, der, length);
    if (pkey == nullptr) {
        return std::string();
    }
    try {
        std::string name = _getECurveName_EVP_PKEY(pkey);
        EVP_PKEY_free(pkey);
        return name;
    } catch (...) {
        EVP_PKEY_free(pkey);
        throw;
    }
}

bool SefoOpenSSLDERConverter::hasECOverPrimeField(int type, const void* der, size_t length) {
    const std::string name = getECurveName(type, der, length);
    return name.rfind("secp", 0) == 0 || ::strcasecmp(name.c_str(), "prime192v1") == 0 ||
           ::strcasecmp(name.c_str(), "prime256v1") == 0;
}

bool SefoOpenSSLDERConverter::hasECOverBinaryField(int type, const void* der, size_t length) {
    return getECurveName(type, der, length).rfind("sect", 0) == 0;
}

}  // namespace sefo::security::_pki::openssl
