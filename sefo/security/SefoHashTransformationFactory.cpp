/*
 * Turns an algorithm name into a hash object, or into a MAC object that still has to be keyed.
 * make upper-cases the name, looks up its Kind and builds either an own-kind object or a wrapper
 * around a library hash; makeMac matches the name without regard to case and wraps a library MAC.
 * Where both libraries are candidates, OpenSSL is used if the digest can be fetched and Crypto++
 * otherwise, a choice made once and kept in function statics. Unknown names throw
 * SefoNoSuchAlgorithmException, and the caller owns the returned object.
 */
#include "sefo/security/SefoHashTransformationFactory.h"

#include <strings.h>

#include <memory>
#include <new>

#include <cryptopp/adler32.h>
#include <cryptopp/aes.h>
#include <cryptopp/crc.h>
#include <cryptopp/hmac.h>
#include <cryptopp/md2.h>
#include <cryptopp/md4.h>
#include <cryptopp/md5.h>
#include <cryptopp/ripemd.h>
#include <cryptopp/sha.h>
#include <cryptopp/sha3.h>
#include <cryptopp/tiger.h>
#include <cryptopp/vmac.h>
#include <cryptopp/whrlpool.h>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/SefoKeyRequiredMac.h"
#include "sefo/security/SefoOpenSSLDigest.h"
#include "sefo/security/SefoOpenSSLHmac.h"
#include "sefo/security/SefoZLibChecksum.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"

namespace sefo::security::_hash {

// These hash names are compared with an upper-cased input, so each must itself be free of
// lower-case letters or it could not match. They are built during static initialisation, so make
// and makeMac must not be called from another source file's static initialisers, whose order
// relative to these is not fixed.
const std::string SefoHashTransformationFactory::MD2_("MD2");
const std::string SefoHashTransformationFactory::MD4_("MD4");
const std::string SefoHashTransformationFactory::MD5_("MD5");
const std::string SefoHashTransformationFactory::SHA_1_("SHA-1");
const std::string SefoHashTransformationFactory::SHA_224_("SHA-224");
const std::string SefoHashTransformationFactory::SHA_256_("SHA-256");
const std::string SefoHashTransformationFactory::SHA_384_("SHA-384");
const std::string SefoHashTransformationFactory::SHA_512_("SHA-512");
const std::string SefoHashTransformationFactory::SHA3_224_("SHA3-224");
const std::string SefoHashTransformationFactory::SHA3_256_("SHA3-256");
const std::string SefoHashTransformationFactory::SHA3_384_("SHA3-384");
const std::string SefoHashTransformationFactory::SHA3_512_("SHA3-512");
const std::string SefoHashTransformationFactory::Tiger_("TIGER");
const std::string SefoHashTransformationFactory::Whirlpool_("WHIRLPOOL");
const std::string SefoHashTransformationFactory::RIPEMD_128_("RIPEMD-128");
const std::string SefoHashTransformationFactory::RIPEMD_160_("RIPEMD-160");
const std::string SefoHashTransformationFactory::RIPEMD_256_("RIPEMD-256");
const std::string SefoHashTransformationFactory::RIPEMD_320_("RIPEMD-320");
const std::string SefoHashTransformationFactory::CRC32_("CRC32");
const std::string SefoHashTransformationFactory::Adler32_("ADLER32");
const std::string SefoHashTransformationFactory::MM_32_("MM-32");
const std::string SefoHashTransformationFactory::MM_128_("MM-128");
const std::string SefoHashTransformationFactory::XXH_3_("XXH-3");
const std::string SefoHashTransformationFactory::XXH_128_("XXH-128");
const std::string SefoHashTransformationFactory::XXH_64_("XXH-64");
const std::string SefoHashTransformationFactory::XXH_32_("XXH-32");

// The MAC names may keep their mixed case, because makeLibraryMac compares them without regard to
// case.
const std::string SefoHashTransformationFactory::HmacMD5("HmacMD5");
const std::string SefoHashTransformationFactory::HmacSHA1("HmacSHA1");
const std::string SefoHashTransformationFactory::HmacSHA224("HmacSHA224");
const std::string SefoHashTransformationFactory::HmacSHA256("HmacSHA256");
const std::string SefoHashTransformationFactory::HmacSHA384("HmacSHA384");
const std::string SefoHashTransformationFactory::HmacSHA512("HmacSHA512");
const std::string SefoHashTransformationFactory::VmacAES("VmacAES");
const std::string SefoHashTransformationFactory::VmacAES64("VmacAES64");

namespace {

constexpr const char* kClazz = "sefo::security::_hash::SefoHashTransformationFactory";

// Mm32 to Xxh32 are computed by SefoHashTransformation itself, and the kinds before them need a
// library object. None marks a name that was not found. A new enumerator needs a row in lookup and
// a case in exactly one of makeLibrary and ownKind.
enum class Kind {
    Sha512,
    Sha384,
    Sha256,
    Sha224,
    Sha1,
    Sha3_512,
    Sha3_384,
    Sha3_256,
    Sha3_224,
    Md5,
    Md4,
    Md2,
    Tiger,
    Whirlpool,
    Ripemd128,
    Ripemd160,
    Ripemd256,
    Ripemd320,
    Crc32,
    Adler32,
    Mm32,
    Mm128,
    Xxh3,
    Xxh128,
    Xxh64,
    Xxh32,
    None
};

// Expects a name already in upper case and matches it whole, punctuation included: "SHA-256" is
// found, while "SHA256" gives Kind::None. The table holds pointers to the name constants, so no
// strings are copied on a call.
Kind lookup(const std::string& upper) {
    using F = SefoHashTransformationFactory;
    // The order in which the names are tried.
    const std::pair<const std::string*, Kind> table[] = {
        {&F::SHA_512_, Kind::Sha512},
        {&F::SHA_384_, Kind::Sha384},
        {&F::SHA_256_, Kind::Sha256},
        {&F::SHA_224_, Kind::Sha224},
        {&F::SHA_1_, Kind::Sha1},
        {&F::SHA3_512_, Kind::Sha3_512},
        {&F::SHA3_384_, Kind::Sha3_384},
        {&F::SHA3_256_, Kind::Sha3_256},
        {&F::SHA3_224_, Kind::Sha3_224},
        {&F::MD5_, Kind::Md5},
        {&F::MD4_, Kind::Md4},
        {&F::MD2_, Kind::Md2},
        {&F::Tiger_, Kind::Tiger},
        {&F::Whirlpool_, Kind::Whirlpool},
        {&F::RIPEMD_128_, Kind::Ripemd128},
        {&F::RIPEMD_160_, Kind::Ripemd160},
        {&F::RIPEMD_256_, Kind::Ripemd256},
        {&F::RIPEMD_320_, Kind::Ripemd320},
        {&F::CRC32_, Kind::Crc32},
        {&F::Adler32_, Kind::Adler32},
        {&F::MM_32_, Kind::Mm32},
        {&F::MM_128_, Kind::Mm128},
        {&F::XXH_3_, Kind::Xxh3},
        {&F::XXH_128_, Kind::Xxh128},
        {&F::XXH_64_, Kind::Xxh64},
        {&F::XXH_32_, Kind::Xxh32},
    };
    // The names all differ, so at most one row can match and the order does not affect the result.
    for (const auto& [name, kind] : table) {
        if (*name == upper) {
            return kind;
        }
    }
    return Kind::None;
}

// The fast OpenSSL digest when the provider has it, else the Crypto++ class
// that computes the same bytes. Each Fallback class stands for one digest,
// so the fetched digest is kept per instantiation, without a lookup per object.
template <class Fallback>
CryptoPP::HashTransformation* openSSLOr(const char* opensslName, const char* algorithmName) {
    // Initialised on the first call for this Fallback and then fixed, including a null result. A
    // later call with the same Fallback but another opensslName would still get the first digest,
    // so each Fallback must always be paired with the same name.
    static const EVP_MD* const md = SefoOpenSSLDigest::fetchDigest(opensslName);
    if (md != nullptr) {
        return new SefoOpenSSLDigest(md, algorithmName);
    }
    return new Fallback();
}

CryptoPP::HashTransformation* makeLibrary(Kind kind) {
    using namespace CryptoPP;
    // In the openSSLOr calls the first string is the name used to fetch the digest from OpenSSL,
    // and the second is the algorithm name given to the resulting object. They often differ, as
    // with "SHA2-256" and "SHA-256", so they must not be swapped.
    switch (kind) {
        case Kind::Sha512:
            return openSSLOr<SHA512>("SHA2-512", "SHA-512");
        case Kind::Sha384:
            return openSSLOr<SHA384>("SHA2-384", "SHA-384");
        case Kind::Sha256:
            return openSSLOr<SHA256>("SHA2-256", "SHA-256");
        case Kind::Sha224:
            return openSSLOr<SHA224>("SHA2-224", "SHA-224");
        case Kind::Sha1:
            return openSSLOr<SHA1>("SHA1", "SHA-1");
        case Kind::Sha3_512:
            return openSSLOr<SHA3_512>("SHA3-512", "SHA3-512");
        case Kind::Sha3_384:
            return openSSLOr<SHA3_384>("SHA3-384", "SHA3-384");
        case Kind::Sha3_256:
            return openSSLOr<SHA3_256>("SHA3-256", "SHA3-256");
        case Kind::Sha3_224:
            return openSSLOr<SHA3_224>("SHA3-224", "SHA3-224");
        case Kind::Md5:
            return openSSLOr<Weak1::MD5>("MD5", "MD5");
        // From here on OpenSSL is not tried: these kinds have a single implementation each,
        // whatever the provider offers.
        case Kind::Md4:
            return new Weak1::MD4();
        case Kind::Md2:
            return new Weak1::MD2();
        case Kind::Tiger:
            return new CryptoPP::Tiger();
        case Kind::Whirlpool:
            return new CryptoPP::Whirlpool();
        case Kind::Ripemd128:
            return new RIPEMD128();
        case Kind::Ripemd160:
            return new RIPEMD160();
        case Kind::Ripemd256:
            return new RIPEMD256();
        case Kind::Ripemd320:
            return new RIPEMD320();
        // The checksums are built as hash transformations too, so the wrapper drives them through
        // the same library path as the digests.
        case Kind::Crc32:
            return new SefoZLibChecksum(SefoZLibChecksum::Kind::CRC32);
        case Kind::Adler32:
            return new SefoZLibChecksum(SefoZLibChecksum::Kind::ADLER32);
        // Reached for the own kinds and None. make asks ownKind first and rejects None, so it does
        // not come here with them. A kind missing from both switches would end up as a wrapper
        // without a library object, which throws on first use.
        default:
            return nullptr;
    }
}

// Zero means that the kind is not an own kind; it is free for this because the own kind numbers
// start at 1.
uint8_t ownKind(Kind kind) {
    switch (kind) {
        case Kind::Mm32:
            return SefoHashTransformation::KIND_MM_32;
        case Kind::Mm128:
            return SefoHashTransformation::KIND_MM_128;
        case Kind::Xxh3:
            return SefoHashTransformation::KIND_XXH_3;
        case Kind::Xxh128:
            return SefoHashTransformation::KIND_XXH_128;
        case Kind::Xxh64:
            return SefoHashTransformation::KIND_XXH_64;
        case Kind::Xxh32:
            return SefoHashTransformation::KIND_XXH_32;
        default:
            return 0;
    }
}

// Digest serves two purposes: it is the hash inside the Crypto++ HMAC, and it separates the
// instantiations so that each has its own availability flag. It must therefore name the same hash
// as opensslName, or the tag would depend on which branch is taken.
template <class Digest>
CryptoPP::MessageAuthenticationCode* hmacOr(const char* opensslName, const char* algorithmName) {
    // Only whether the fetch succeeded is kept, because SefoOpenSSLHmac is given the digest's name
    // and not the fetched digest. The answer is settled at the first request for this Digest.
    static const bool available = SefoOpenSSLDigest::fetchDigest(opensslName) != nullptr;
    if (available) {
        return new SefoOpenSSLHmac(opensslName, algorithmName);
    }
    return new SefoKeyRequiredMac(new CryptoPP::HMAC<Digest>());
}

// The library MAC of a name, or null when the name is none of the MAC names.
CryptoPP::MessageAuthenticationCode* makeLibraryMac(const std::string& name) {
    using F = SefoHashTransformationFactory;
    using namespace CryptoPP;
    const char* n = name.c_str();
    if (::strcasecmp(n, F::HmacMD5.c_str()) == 0) return hmacOr<Weak1::MD5>("MD5", "HMAC(MD5)");
    if (::strcasecmp(n, F::HmacSHA1.c_str()) == 0) return hmacOr<SHA1>("SHA1", "HMAC(SHA-1)");
    if (::strcasecmp(n, F::HmacSHA224.c_str()) == 0) return hmacOr<SHA224>("SHA2-224", "HMAC(SHA-224)");
    if (::strcasecmp(n, F::HmacSHA256.c_str()) == 0) return hmacOr<SHA256>("SHA2-256", "HMAC(SHA-256)");
    if (::strcasecmp(n, F::HmacSHA384.c_str()) == 0) return hmacOr<SHA384>("SHA2-384", "HMAC(SHA-384)");
    if (::strcasecmp(n, F::HmacSHA512.c_str()) == 0) return hmacOr<SHA512>("SHA2-512", "HMAC(SHA-512)");
    // The second template argument is the tag size in bits, so VmacAES yields 16-byte tags and
    // VmacAES64 yields 8-byte ones.
    if (::strcasecmp(n, F::VmacAES.c_str()) == 0) return new SefoKeyRequiredMac(new VMAC<AES, 128>());
    if (::strcasecmp(n, F::VmacAES64.c_str()) == 0) return new SefoKeyRequiredMac(new VMAC<AES, 64>());
    return nullptr;
}

}  // namespace

// Takes the name by value, so it can be upper-cased in place without changing the caller's string.
SefoHashTransformation* SefoHashTransformationFactory::make(std::string name) {
    // ASCII upper case, byte by byte, whatever the process locale.
    for (char& c : name) {
        // Only the 26 ASCII letters change: "sha3-256" becomes "SHA3-256", with digits, hyphens
        // and bytes above 127 left alone.
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    const Kind kind = lookup(name);
    // Settling this first means that the code below deals only with kinds that have a table row.
    if (kind == Kind::None) {
        throw SefoNoSuchAlgorithmException(kClazz, __LINE__,
                                           "No hash function for the given name as algorithm was not found.");
    }
    try {
        // Own kinds must be taken out first, because makeLibrary returns null for them. For
        // "mm-32" the value is 1, so the object is built directly, while "md5" gives 0 and goes on
        // to the library branch.
        if (const uint8_t own = ownKind(kind); own != 0) {
            return new SefoHashTransformation(own);
        }
        // The library object is held here until the wrapper exists, so it is deleted if allocating
        // the wrapper throws.
        std::unique_ptr<CryptoPP::HashTransformation> library(makeLibrary(kind));
        auto* result = new SefoHashTransformation(library.get());
        // Ownership has passed to the wrapper by now. Without the release, the library object
        // would be deleted here and again by the wrapper's destructor.
        library.release();
        return result;
    } catch (const std::bad_alloc& e) {
        // Allocation failures and Crypto++ exceptions both leave as SefoStdException, so callers
        // need not catch either library type.
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__,
                                          sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
    }
}

// The object returned has no key yet; its init must be called with a SefoSecretKey before it is
// used for a tag.
SefoAuthenticationMessageCode* SefoHashTransformationFactory::makeMac(std::string name) {
    try {
        std::unique_ptr<CryptoPP::MessageAuthenticationCode> mac(makeLibraryMac(name));
        // A null result means that the name matched none of the MAC names. Hash names such as
        // "SHA-256" end here too, since the two sets of names are separate.
        if (!mac) {
            throw SefoNoSuchAlgorithmException(kClazz, __LINE__,
                                               "No MAC function for the given name as algorithm was not found.");
        }
        // The wrapper keeps this one object under two pointers, as a hash in its base class and as
        // a MAC for keying. Only the base deletes it, so the local owner must let go once
        // construction has succeeded.
        auto* result = new SefoAuthenticationMessageCode(mac.get());
        mac.release();
        return result;
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    } catch (const CryptoPP::Exception& e) {
        throw sefo::_rt::SefoStdException(kClazz, __LINE__,
                                          sefo::crypto::_filter::impl::SefoFilterUtility::toExceptionMessage(e));
    }
}

}  // namespace sefo::security::_hash
