// The OpenSSL DER converter's queries of DER keys (algorithm, curve, sizes)
// and its reading of X.500 names.
#include <openssl/core_names.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/obj_mac.h>
#include <openssl/objects.h>
#include <openssl/x509.h>

#include <climits>
#include <cstring>
#include <string>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/string.h"
#include "sefo/security/_pki/SefoOpenSSLDERConverter.h"
#include "sefo/security/_pki/SefoOpenSSLOwners.h"
#include "sefo/security/base/SefoNamedCurveTable.h"
#include "sefo/security/base/SefoPKIUtility.h"

namespace sefo::security::_pki::openssl {

namespace {

// Answers questions about DER-encoded keys and turns X.500 names into readable text. A query that
// has to read the key first goes through _toEVP_PKEY, which picks a parser by the type number, and
// then hands the key to an _EVP_PKEY helper or to keyAlgorithmOf. Curve questions continue through
// ecGroupOf and curveNidOf to SefoNamedCurveTable, which decides the supported curves. OpenSSL
// objects made on the way sit in the owners of SefoOpenSSLOwners.h, so they are freed when an
// exception leaves a method. Failed OpenSSL calls leave entries in the thread's error queue, which
// is why it is cleared at so many exits.
constexpr const char* CLAZZ = DER_CONVERTER_CLASS;

// The NID of the supported named curve equal to the group, or 0. P-256,
// P-384 and P-521 are tried first, as they are the likeliest, then every
// other curve of the table in table order.
int _getECurveNID_FromSupported(const EC_GROUP* group) {
    // Rebuilds one candidate group after another and compares it with the given one, so the cost
    // grows with the table. It is meant for groups that carry no name of their own.
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported ...");
    if (group == nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported skipped [given_group_null].");
        return 0;
    }
    constexpr int FIRST[] = {NID_X9_62_prime256v1, NID_secp384r1, NID_secp521r1};
    size_t count = 0;
    // rows() also fills in count, which bounds the second loop.
    const SefoNamedCurveTable::Row* rows = SefoNamedCurveTable::rows(count);
    // Counts the tries for the log only: 0 to 2 are the three preferred curves, and 3 is the first
    // other row of the table.
    int index = 0;
    auto tryNid = [&](int nid) -> bool {
        // Null when this OpenSSL build does not offer the curve; the candidate then simply does
        // not match and the search goes on.
        Group candidate(EC_GROUP_new_by_curve_name(nid));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported group = %p",
                      static_cast<void*>(candidate.get()));
        bool equal = false;
        if (candidate) {
            // EC_GROUP_cmp gives 0 for equal, 1 for different and -1 for an error, so only 0 may
            // count as a match.
            const int cmp = EC_GROUP_cmp(group, candidate.get(), nullptr);
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "get_ecurve_nid_from_supported cmp = %d, curve_name[a = %d, b = %d], "
                          "field_type[a = %d, b = %d]",
                          cmp, EC_GROUP_get_curve_name(group), EC_GROUP_get_curve_name(candidate.get()),
                          EC_GROUP_get_field_type(group), EC_GROUP_get_field_type(candidate.get()));
            equal = cmp == 0;
        }
        if (equal) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported done (nid=%d, index=%d).", nid, index);
        }
        ++index;
        return equal;
    };
    for (int nid : FIRST) {
        if (tryNid(nid)) {
            // Earlier candidates that could not be built may have queued errors; left there, they
            // would look like the cause of a later, unrelated failure.
            ERR_clear_error();
            return nid;
        }
    }
    for (size_t i = 0; i < count; ++i) {
        const int nid = rows[i].nid;
        // These three were tried in the first loop, so a second comparison could not change the
        // answer.
        if (nid == FIRST[0] || nid == FIRST[1] || nid == FIRST[2]) {
            continue;
        }
        if (tryNid(nid)) {
            ERR_clear_error();
            return nid;
        }
    }
    ERR_clear_error();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_nid_from_supported done (nid=%d).", 0);
    return 0;
}

// The curve group of an EC key, owned by the caller; null when the key
// carries none.
Group ecGroupOf(EVP_PKEY* pkey) {
    // Exports only the domain parameters of the key, not its public or private part, and builds a
    // fresh group from them. This serves named curves and explicitly given parameters alike.
    OSSL_PARAM* raw = nullptr;
    if (EVP_PKEY_todata(pkey, EVP_PKEY_KEY_PARAMETERS, &raw) != 1) {
        ERR_clear_error();
        return nullptr;
    }
    // The exported array belongs to this function; the owner frees it once the group has been
    // built from it.
    Params params(raw);
    Group group(EC_GROUP_new_from_params(params.get(), nullptr, nullptr));
    ERR_clear_error();
    return group;
}

// The curve NID of a group: its own name when it has one, else the named
// curve its explicit parameters equal; 0 or less when neither.
int curveNidOf(const EC_GROUP* group) {
    int nid = EC_GROUP_get_curve_name(group);
    if (nid <= 0) {
        // Only a nameless group is searched for. A name the group already carries is returned
        // without a look at the table, so callers still have to check that the table knows the
        // NID.
        nid = _getECurveNID_FromSupported(group);
    }
    return nid;
}

// The signature key and the key-agreement key over the same field share one curve name and one
// size, so both ids are treated as one case.
bool isEdwardsOrMontgomery25519(int id) {
    return id == EVP_PKEY_ED25519 || id == EVP_PKEY_X25519;
}
bool isEdwardsOrMontgomery448(int id) {
    return id == EVP_PKEY_ED448 || id == EVP_PKEY_X448;
}

// The six attributes a readable name keeps.
bool isKeptAttribute(int nid) {
    // An attribute type OpenSSL does not know has NID_undef and falls to the default, so it is
    // dropped like the other unlisted ones.
    switch (nid) {
        case NID_commonName:
        case NID_countryName:
        case NID_localityName:
        case NID_stateOrProvinceName:
        case NID_organizationName:
        case NID_organizationalUnitName:
            return true;
        default:
            return false;
    }
}

}  // namespace

std::string SefoOpenSSLDERConverter::getX500Name(const void* der, size_t length) {
    // d2i functions take the length as a long; a larger size_t would change its value in the cast
    // below.
    if (der == nullptr || length == 0 || length > LONG_MAX) {
        throwUnreadable(__LINE__);
    }
    // d2i_X509_NAME moves the pointer it is given, so it works on a local copy.
    const unsigned char* cursor = static_cast<const unsigned char*>(der);
    std::unique_ptr<X509_NAME, NameFree> name(d2i_X509_NAME(nullptr, &cursor, static_cast<long>(length)));
    if (!name) {
        throwUnreadable(__LINE__);
    }
    // Only six attributes are shown: a name of just those entries, in their
    // encoded order and with multi-valued RDNs kept together.
    std::unique_ptr<X509_NAME, NameFree> kept(X509_NAME_new());
    if (!kept) {
        throwUnreadable(__LINE__);
    }
    int lastSet = -1;
    bool any = false;
    const int count = X509_NAME_entry_count(name.get());
    for (int i = 0; i < count; ++i) {
        const X509_NAME_ENTRY* entry = X509_NAME_get_entry(name.get(), i);
        if (!isKeptAttribute(OBJ_obj2nid(X509_NAME_ENTRY_get_object(entry)))) {
            continue;
        }
        // Entries of one RDN share a set number. Comparing with the last kept entry, not the last
        // one read, keeps an RDN together when a dropped attribute stood in its middle: for CN,
        // emailAddress and OU, all in set 2, OU still joins CN.
        const int set = X509_NAME_ENTRY_set(entry);
        const bool sameRdn = any && set == lastSet;
        // Location -1 appends at the end. Set -1 joins the entry to the RDN before it, while 0
        // opens a new RDN. The entry is copied, so name keeps its own.
        if (X509_NAME_add_entry(kept.get(), entry, -1, sameRdn ? -1 : 0) != 1) {
            throwUnreadable(__LINE__);
        }
        lastSet = set;
        any = true;
    }
    // With nothing kept, the answer is an empty string and not an error; a name that cannot be
    // parsed throws instead.
    if (!any) {
        return std::string();
    }
    // RFC 4514 text with each value escaped as OpenSSL's RFC 2253 form does,
    // kept in encoded order and joined by ", ".
    constexpr unsigned long FLAGS = (XN_FLAG_RFC2253 & ~(XN_FLAG_DN_REV | XN_FLAG_SEP_MASK)) | XN_FLAG_SEP_CPLUS_SPC;
    // Clearing XN_FLAG_DN_REV keeps the encoded order, which RFC 2253 form would reverse, and the
    // new separator puts ", " between RDNs and " + " inside one. A name encoded as C, O, CN prints
    // as "C=JP, O=Example, CN=host".
    Bio out = writeBio(__LINE__);
    if (X509_NAME_print_ex(out.get(), kept.get(), 0, FLAGS) < 0) {
        throwUnreadable(__LINE__);
    }
    BUF_MEM* memory = nullptr;
    // The BUF_MEM still belongs to the BIO, so it must not be freed here and is valid only as long
    // as out lives.
    BIO_get_mem_ptr(out.get(), &memory);
    if (memory == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // Copies by length because the BIO's bytes carry no terminating NUL.
    return std::string(memory->data, memory->length);
}

unsigned char* SefoOpenSSLDERConverter::createEncodedX500Name(const std::string& /*name*/, size_t* /*outLength*/) {
    return nullptr;
}

// Takes the public key out of a certificate. Unreadable DER throws, but a certificate whose key
// OpenSSL cannot decode gives null, so callers have to test the result.
EVP_PKEY* SefoOpenSSLDERConverter::_X5092EVP_PKEY(const void* der, size_t length) {
    if (der == nullptr || length == 0 || length > LONG_MAX) {
        throwUnreadable(__LINE__);
    }
    const unsigned char* p = static_cast<const unsigned char*>(der);
    std::unique_ptr<X509, X509Free> cert(d2i_X509(nullptr, &p, static_cast<long>(length)));
    if (!cert) {
        throwUnreadable(__LINE__);
    }
    // X509_get_pubkey hands out a reference of its own, so the key outlives cert, which is freed
    // on return. The caller must free the key.
    EVP_PKEY* pkey = X509_get_pubkey(cert.get());
    ERR_clear_error();
    return pkey;
}

// Turns the null of a failed PKCS#8 parse into an exception, so a returned key is not null. The
// caller owns it.
EVP_PKEY* SefoOpenSSLDERConverter::_PKCSPrivateKeyInfo2EVP_PKEY(const void* der, size_t length) {
    EVP_PKEY* pkey = _PKCS82PKEY(der, length);
    if (pkey == nullptr) {
        throwUnreadable(__LINE__);
    }
    return pkey;
}

EVP_PKEY* SefoOpenSSLDERConverter::_PKCSPublicKeyInfo2EVP_PKEY(const void* der, size_t length) {
    // readBio refuses null, empty and over-long input, so only the parse itself is left to check
    // here.
    Bio bio = readBio(der, length, __LINE__);
    EVP_PKEY* pkey = d2i_PUBKEY_bio(bio.get(), nullptr);
    if (pkey == nullptr) {
        throwUnreadable(__LINE__);
    }
    return pkey;
}

// Type 1 is a certificate, 2 a PKCS#8 private key and 3 a public key info; other numbers throw.
// The result belongs to the caller, who should put it in a Pkey at once. Only type 1 can give
// null.
EVP_PKEY* SefoOpenSSLDERConverter::_toEVP_PKEY(int type, const void* der, size_t length) {
    switch (type) {
        case 1:
            return _X5092EVP_PKEY(der, length);
        case 2:
            return _PKCSPrivateKeyInfo2EVP_PKEY(der, length);
        case 3:
            return _PKCSPublicKeyInfo2EVP_PKEY(der, length);
        default:
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "Unknown type of encoded data as DER.");
    }
}

std::string SefoOpenSSLDERConverter::getKeyAlgorithm(int type, const void* der, size_t length) {
    // For types 4, 5 and 7 the type number alone settles the algorithm. The bytes are not read, so
    // even a null der gets an answer; these types would be refused by _toEVP_PKEY.
    if (type == 4 || type == 5) {
        return "RSA";
    }
    if (type == 7) {
        return "EC";
    }
    const Pkey key(_toEVP_PKEY(type, der, length));
    return key ? keyAlgorithmOf(key.get()) : std::string();
}

// Maps the OpenSSL key id to the names the SefoPKIUtility tests compare with, so both sides must
// change together. A key of another kind gives an empty string.
std::string SefoOpenSSLDERConverter::keyAlgorithmOf(const EVP_PKEY* key) {
    switch (EVP_PKEY_get_base_id(key)) {
        case EVP_PKEY_RSA:
        case EVP_PKEY_RSA2:
            return "RSA";
        case EVP_PKEY_EC:
            return "EC";
        case EVP_PKEY_ED25519:
        case EVP_PKEY_ED448:
            return "EdDSA";
        case EVP_PKEY_X25519:
        case EVP_PKEY_X448:
            return "XDH";
        default:
            return std::string();
    }
}

bool SefoOpenSSLDERConverter::hasKeyAsAlgorithm(int type, const void* der, size_t length, int algorithm) {
    // The encoding is read before algorithm is looked at, so unreadable input throws even when the
    // algorithm constant is unknown.
    const std::string name = getKeyAlgorithm(type, der, length);
    if (name.empty()) {
        return false;
    }
    switch (algorithm) {
        case ALGORITHM_RSA:
            return SefoPKIUtility::isRSAKeyAlg(name);
        case ALGORITHM_EC:
            return SefoPKIUtility::isECKeyAlg(name);
        case ALGORITHM_EDDSA:
            return SefoPKIUtility::isEdDSAKeyAlg(name);
        case ALGORITHM_XDH:
            return SefoPKIUtility::isXDHKeyAlg(name);
        default:
            return false;
    }
}

// Reports an unknown curve as an empty string, whereas _getECurveSize_EVP_PKEY throws in the same
// case.
std::string SefoOpenSSLDERConverter::_getECurveName_EVP_PKEY(EVP_PKEY* pkey) {
    const int id = EVP_PKEY_get_base_id(pkey);
    if (id == EVP_PKEY_EC) {
        const Group group = ecGroupOf(pkey);
        if (!group) {
            return std::string();
        }
        const int nid = curveNidOf(group.get());
        // A NID may be valid for OpenSSL and yet be missing from the table; the null short name
        // then becomes an empty string too.
        const char* name = nid > 0 ? SefoNamedCurveTable::shortNameOfNID(nid) : nullptr;
        return name != nullptr ? std::string(name) : std::string();
    }
    if (isEdwardsOrMontgomery25519(id)) {
        return "Curve25519";
    }
    if (isEdwardsOrMontgomery448(id)) {
        return "Curve448";
    }
    return std::string();
}

std::string SefoOpenSSLDERConverter::getECurveName(int type, const void* der, size_t length) {
    // Pkey frees the parsed key on each way out, including an exception from the helper.
    const Pkey key(_toEVP_PKEY(type, der, length));
    if (!key) {
        return std::string();
    }
    return _getECurveName_EVP_PKEY(key.get());
}

// Gives the size in bits and not rounded to bytes: 256 for prime256v1 but 521 for secp521r1. A key
// that is not on a curve, or whose curve has no NID, is an illegal argument.
unsigned int SefoOpenSSLDERConverter::_getECurveSize_EVP_PKEY(EVP_PKEY* pkey) {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey ...");
    const int id = EVP_PKEY_get_base_id(pkey);
    if (id == EVP_PKEY_EC) {
        const Group group = ecGroupOf(pkey);
        if (!group) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey aborted [ec_group_not_found, std_exception].");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        const int nid = curveNidOf(group.get());
        if (nid <= 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey aborted [nid_not_found].");
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_from_nid %d ...", nid);
        // Every curve of the table is as large as its field's degree.
        const int degree = SefoNamedCurveTable::findByNID(nid) != nullptr ? EC_GROUP_get_degree(group.get()) : 0;
        if (degree <= 0) {
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_from_nid skipped [unknown].");
            _SEFOLogDebug(CLAZZ, 0, __LINE__,
                          "get_ecurve_size_evp_pkey aborted [size_not_found_from_nid, std_exception].");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey done (%d).", degree);
        return static_cast<unsigned int>(degree);
    }
    // These keys carry no EC_GROUP to measure, so the size is the fixed bit length of the field
    // prime, 255 here and 448 below.
    if (isEdwardsOrMontgomery25519(id)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey done (255, ed25519).");
        return 255;
    }
    if (isEdwardsOrMontgomery448(id)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey done (448, ed448).");
        return 448;
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "get_ecurve_size_evp_pkey aborted [not_supported].");
    throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

unsigned int SefoOpenSSLDERConverter::getECurveSize(int type, const void* der, size_t length) {
    const Pkey key(_toEVP_PKEY(type, der, length));
    // A certificate with an undecodable key ends here; a size has no empty value to return, so
    // this throws where getECurveName returns an empty string.
    if (!key) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return _getECurveSize_EVP_PKEY(key.get());
}

bool SefoOpenSSLDERConverter::hasECOverPrimeField(int type, const void* der, size_t length) {
    const std::string name = getECurveName(type, der, length);
    // Comparing the found position with the start of the name makes this a prefix test:
    // "secp384r1" passes, while a name with "secp" further in does not. The two prime names lack
    // that prefix and are compared whole.
    return sefo::_rt::tcsstr(name.c_str(), "secp") == name.c_str() ||
           sefo::_rt::tcscasecmp(name.c_str(), "prime192v1") == 0 ||
           sefo::_rt::tcscasecmp(name.c_str(), "prime256v1") == 0;
}

bool SefoOpenSSLDERConverter::hasECOverBinaryField(int type, const void* der, size_t length) {
    const std::string name = getECurveName(type, der, length);
    // The same prefix test; the names of the binary-field curves in question begin with "sect".
    return sefo::_rt::tcsstr(name.c_str(), "sect") == name.c_str();
}

int64_t SefoOpenSSLDERConverter::_getECMaximumDigestSize_EVP_PKEY(EVP_PKEY* pkey) {
    // -1 tells the caller that the key is not an EC key; a failure to get the size throws instead.
    if (EVP_PKEY_get_base_id(pkey) != EVP_PKEY_EC) {
        return -1;
    }
    // For an EC key the largest signature is the DER of an ECDSA signature.
    const int size = EVP_PKEY_get_size(pkey);
    if (size <= 0) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return size;
}

int64_t SefoOpenSSLDERConverter::getECDSAMaximumDigestSize(int type, const void* der, size_t length) {
    const Pkey key(_toEVP_PKEY(type, der, length));
    if (!key) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return _getECMaximumDigestSize_EVP_PKEY(key.get());
}

// Reads the modulus and returns its length in bits, so a 2048-bit key gives 2048 and not 256.
// RSA-PSS keys are accepted as well.
unsigned int SefoOpenSSLDERConverter::_getRSASignatureSize_EVP_PKEY(EVP_PKEY* pkey) {
    const int id = EVP_PKEY_get_base_id(pkey);
    if (id != EVP_PKEY_RSA && id != EVP_PKEY_RSA_PSS) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // Has to start as null: EVP_PKEY_get_bn_param then allocates the number, and n takes it over
    // to free it.
    BIGNUM* raw = nullptr;
    if (EVP_PKEY_get_bn_param(pkey, OSSL_PKEY_PARAM_RSA_N, &raw) != 1 || raw == nullptr) {
        ERR_clear_error();
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    const Bn n(raw);
    const int bits = BN_num_bits(n.get());
    if (bits <= 0) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return static_cast<unsigned int>(bits);
}

unsigned int SefoOpenSSLDERConverter::getRSASignatureSize(int type, const void* der, size_t length) {
    const Pkey key(_toEVP_PKEY(type, der, length));
    if (!key) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return _getRSASignatureSize_EVP_PKEY(key.get());
}

}  // namespace sefo::security::_pki::openssl
