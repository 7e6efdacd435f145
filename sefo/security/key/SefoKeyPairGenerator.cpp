/*
 * Generates key pairs with Crypto++ and returns them as the project's own key objects.
 * createKeyPair picks a routine by algorithm name; each routine makes the private key, derives the
 * public one from it, and DER-encodes both into a queue. _createPrivate and _createPublic pass
 * those bytes through createFromQueue and a SefoKeyFactory. Raw key pointers sit in GeneratedKeys
 * until both exist, so a failure midway frees the first. The final SefoKeyPair holds clones, and
 * the originals are deleted.
 */
#include "sefo/security/key/SefoKeyPairGenerator.h"

#include <cryptopp/eccrypto.h>
#include <cryptopp/ec2n.h>
#include <cryptopp/ecp.h>
#include <cryptopp/oids.h>
#include <cryptopp/osrng.h>
#include <cryptopp/rsa.h>
#include <cryptopp/sha.h>
#include <cryptopp/xed25519.h>
#include <openssl/crypto.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoFilterUtility.h"
#include "sefo/security/base/SefoInvalidKeyException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/key/SefoKeyFactory.h"
#include "sefo/security/key/SefoKeyPair.h"

namespace sefo::security::key {

namespace {

constexpr const char* CLAZZ = "sefo::security::key::SefoKeyPairGenerator";
// Used for a plain "EC" generator and for an empty curve name.
constexpr const char* DEFAULT_CURVE = "secp521r1";

using sefo::_rt::SefoStdException;
using sefo::crypto::_filter::impl::SefoFilterUtility;
using sefo::security::_pki::SefoPKIUtility;

// A random pool of the call's own, freshly reseeded.
struct ReseededPool {
    // The pool seeds itself from the operating system when built; Reseed then mixes in 32 more
    // bytes from the non-blocking source. Each generation has its own pool, so threads share no
    // generator state.
    CryptoPP::AutoSeededRandomPool rng;
    ReseededPool() { rng.Reseed(false, 32); }
};

// Both keys of a generation, deleted unless released to the caller.
struct GeneratedKeys {
    // Must not be copied, as both copies would delete the same keys. A routine gives the keys away
    // by copying the pointers out and then setting these fields to null.
    SefoPrivateKey* privateKey = nullptr;
    SefoPublicKey* publicKey = nullptr;
    ~GeneratedKeys() {
        delete privateKey;
        delete publicKey;
    }
};

// The caller passes its own __LINE__, so the exception points at the routine that got the null
// pointer and not at this helper.
void checkOut(SefoPrivateKey** privateKey, SefoPublicKey** publicKey, int line) {
    if (privateKey == nullptr || publicKey == nullptr) {
        throw sefo::_rt::SefoNullPointerException(CLAZZ, line);
    }
}

// Takes the queue's bytes into a wiped-on-release C buffer, makes the
// encoded key of them and turns it into a key through the key factory.
template <typename KeySpecType, typename Key, typename Make>
Key* createFromQueue(CryptoPP::ByteQueue& queue, const std::string& algorithm, Make make) {
    const size_t length = static_cast<size_t>(queue.MaxRetrievable());
    // malloc(0) may return null, which would look like lack of memory, so an empty queue still
    // asks for one byte.
    uint8_t* bytes = static_cast<uint8_t*>(std::malloc(length == 0 ? 1 : length));
    if (bytes == nullptr) {
        throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    std::memset(bytes, 0, length);
    // Runs on each way out, exceptions included, because the buffer may hold a private key.
    // OPENSSL_cleanse is used since a compiler may drop a plain memset just before free. keySpec
    // lives inside the try block and is therefore gone before its source bytes are wiped.
    struct Wipe {
        uint8_t* p;
        size_t n;
        ~Wipe() {
            OPENSSL_cleanse(p, n);
            std::free(p);
        }
    } wipe{bytes, length};
    try {
        // Get also removes the bytes from the queue.
        queue.Get(bytes, length);
        std::unique_ptr<KeySpecType> keySpec(new KeySpecType(bytes, length, algorithm));
        // The factory takes its algorithm from the key spec itself, so the algorithm check in
        // createFromSpec matches, and KeySpecType is the exact class it asks for.
        std::unique_ptr<SefoKeyFactory> factory(SefoKeyFactory::createInstance(keySpec->getAlgorithm()));
        return make(*factory, *keySpec);
    } catch (const sefo::security::SefoNoSuchAlgorithmException& e) {
        // The generator's algorithm was meant to be checked long before, so an unknown name here
        // counts as an internal error and not as bad input.
        throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__, &e);
    } catch (const SefoStdException&) {
        // Already in the form callers expect, so it goes on without a second wrapping.
        throw;
    } catch (const CryptoPP::Exception& e) {
        throw SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Generation over a prime (ECP) or binary (EC2N) field.
template <typename EC>
void generateEC(const CryptoPP::OID& oid, const char* field, SefoPrivateKey** privateKey, SefoPublicKey** publicKey,
                const std::string& algorithm, SefoPrivateKey* (*makePrivate)(CryptoPP::ByteQueue&, const std::string&),
                SefoPublicKey* (*makePublic)(CryptoPP::ByteQueue&, const std::string&)) {
    ReseededPool pool;
    const CryptoPP::DL_GroupParameters_EC<EC> params(oid);
    // The hash belongs to the signature scheme's type and does not become part of the encoded key;
    // the curve comes from params.
    typename CryptoPP::ECDSA<EC, CryptoPP::SHA256>::PrivateKey priv;
    priv.Initialize(pool.rng, params);
    // Level 3 is the most thorough check Crypto++ offers, so a faulty key is refused before it is
    // encoded.
    if (!priv.Validate(pool.rng, 3)) {
        throw sefo::security::SefoInvalidKeyException(
            CLAZZ, __LINE__,
            std::string("Validation of a private key in elliptic curve of a ") + field +
                " was failed on generating a key pair.");
    }
    CryptoPP::DL_PublicKey_EC<EC> pub;
    // Computes the public point from the private value and takes over the same curve parameters,
    // so the two keys belong together.
    priv.MakePublicKey(pub);
    // The second test checks the point itself again; nullptr means that no precomputed table takes
    // part.
    if (!pub.Validate(pool.rng, 3) || !pub.GetGroupParameters().ValidateElement(3, pub.GetPublicElement(), nullptr)) {
        throw sefo::security::SefoInvalidKeyException(
            CLAZZ, __LINE__,
            std::string("Validation of a public key in elliptic curve of a ") + field +
                " was failed on generating a key pair.");
    }
    GeneratedKeys keys;
    CryptoPP::ByteQueue queue;
    priv.DEREncode(queue);
    keys.privateKey = makePrivate(queue, algorithm);
    // One queue serves both encodings, so it must be empty before the public key is written.
    queue.Clear();
    pub.DEREncode(queue);
    keys.publicKey = makePublic(queue, algorithm);
    *privateKey = keys.privateKey;
    *publicKey = keys.publicKey;
    // Without these resets the destructor would delete the keys just handed to the caller.
    keys.privateKey = nullptr;
    keys.publicKey = nullptr;
}

bool isAcceptedCurve(const std::string& name) {
    bool primeField = false;
    bool f2m = false;
    const CryptoPP::OID oid = SefoPKIUtility::lookupOID(name, primeField, f2m);
    // Exactly one field kind must be set, since it selects ECP or EC2N later. True/false or
    // false/true passes; false/false and true/true are refused, as is an empty OID.
    return !oid.Empty() && primeField != f2m;
}

}  // namespace

SefoKeyPairGenerator* SefoKeyPairGenerator::createInstance(const std::string& algorithm) {
    // Stays empty for algorithms other than EC, and getCurveName() then returns an empty string.
    std::string curve;
    if (SefoPKIUtility::isECKeyAlg(algorithm)) {
        curve = DEFAULT_CURVE;
    } else if (!SefoPKIUtility::isRSAKeyAlg(algorithm) && !SefoPKIUtility::isEdDSAKeyAlg(algorithm) &&
               !SefoPKIUtility::isEd25519KeyAlg(algorithm) && !SefoPKIUtility::isXDHKeyAlg(algorithm) &&
               !SefoPKIUtility::isX25519KeyAlg(algorithm)) {
        throw sefo::security::SefoNoSuchAlgorithmException(CLAZZ, __LINE__, "The given algorithm is not supported.");
    }
    try {
        return new SefoKeyPairGenerator(algorithm, curve);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoKeyPairGenerator* SefoKeyPairGenerator::createInstanceEC(const std::string& curveName) {
    const std::string curve = curveName.empty() ? std::string(DEFAULT_CURVE) : curveName;
    // Checking the name now reports a bad curve to whoever chose it, and not only when the first
    // pair is made.
    if (!isAcceptedCurve(curve)) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__,
                                                      "The given elliptic curve's parameter name is unknown.");
    }
    try {
        return new SefoKeyPairGenerator("EC", curve);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

// The size starts at 2048 whatever the algorithm, so RSA works without a call to initialize.
// Neither name is checked here; the two createInstance functions do that.
SefoKeyPairGenerator::SefoKeyPairGenerator(const std::string& algorithm, const std::string& curveName)
    : _algorithm(algorithm), _keySize(RSA_KEY_SIZE), _curveName(curveName) {}

SefoKeyPairGenerator::~SefoKeyPairGenerator() {
    _keySize = 0;
}

void SefoKeyPairGenerator::initialize(size_t keySize) {
    // RSA keys below 2048 bits are no longer safe to make; 1024 is refused.
    if (keySize != RSA_KEY_SIZE) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__, "The given key size MUST be 2048 for RSA.");
    }
    _keySize = keySize;
}

SefoKeyPair* SefoKeyPairGenerator::createKeyPair() {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "create_key_pair algorithm=%s", _algorithm.c_str());
    GeneratedKeys keys;
    // "EdDSA" and "Ed25519" share one routine, as do "XDH" and "X25519"; the keys still carry the
    // name the generator was made with.
    if (SefoPKIUtility::isRSAKeyAlg(_algorithm)) {
        _createKeyPair_RSA(&keys.privateKey, &keys.publicKey);
    } else if (SefoPKIUtility::isECKeyAlg(_algorithm)) {
        _createKeyPair_EC(&keys.privateKey, &keys.publicKey);
    } else if (SefoPKIUtility::isEdDSAKeyAlg(_algorithm) || SefoPKIUtility::isEd25519KeyAlg(_algorithm)) {
        _createKeyPair_Ed25519(&keys.privateKey, &keys.publicKey);
    } else if (SefoPKIUtility::isXDHKeyAlg(_algorithm) || SefoPKIUtility::isX25519KeyAlg(_algorithm)) {
        _createKeyPair_X25519(&keys.privateKey, &keys.publicKey);
    }
    // Guards the dereferences below; both pointers are also still null when no branch matched the
    // algorithm.
    if (keys.privateKey == nullptr || keys.publicKey == nullptr) {
        throw SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    try {
        // The pair clones both keys, so keys keeps the originals and deletes them on return.
        return new SefoKeyPair(*keys.publicKey, *keys.privateKey);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(CLAZZ, __LINE__, e);
    }
}

void SefoKeyPairGenerator::_createKeyPair_RSA(SefoPrivateKey** privateKey, SefoPublicKey** publicKey) {
    checkOut(privateKey, publicKey, __LINE__);
    ReseededPool pool;
    // Holds the private and public numbers together. Both keys below are built from this one
    // object, which is what makes them a pair.
    CryptoPP::InvertibleRSAFunction function;
    try {
        function.GenerateRandomWithKeySize(pool.rng, static_cast<unsigned int>(_keySize));
    } catch (const CryptoPP::Exception& e) {
        throw SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    GeneratedKeys keys;
    CryptoPP::ByteQueue queue;
    try {
        const CryptoPP::RSA::PrivateKey priv(function);
        priv.DEREncode(queue);
    } catch (const CryptoPP::Exception& e) {
        throw SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    keys.privateKey = _createPrivate(queue, _algorithm);
    queue.Clear();
    try {
        // RSA::PublicKey is the base part of the function and takes only the modulus and public
        // exponent, so nothing private reaches the second encoding.
        const CryptoPP::RSA::PublicKey pub(function);
        pub.DEREncode(queue);
    } catch (const CryptoPP::Exception& e) {
        throw SefoStdException(CLAZZ, __LINE__, SefoFilterUtility::toExceptionMessage(e));
    }
    keys.publicKey = _createPublic(queue, _algorithm);
    *privateKey = keys.privateKey;
    *publicKey = keys.publicKey;
    keys.privateKey = nullptr;
    keys.publicKey = nullptr;
}

void SefoKeyPairGenerator::_createKeyPair_EC(SefoPrivateKey** privateKey, SefoPublicKey** publicKey) {
    bool primeField = false;
    bool f2m = false;
    const CryptoPP::OID oid = SefoPKIUtility::lookupOID(_curveName, primeField, f2m);
    // createInstanceEC has made the same test, so this one matters for a generator built directly
    // through the public constructor.
    if (oid.Empty() || primeField == f2m) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__,
                                                   "The given elliptic curve's parameter name is unknown.");
    }
    if (primeField) {
        _createKeyPair_EC_ECP(privateKey, publicKey, oid);
    } else {
        // The test above leaves f2m as the only other possibility.
        _createKeyPair_EC_EC2N(privateKey, publicKey, oid);
    }
}

void SefoKeyPairGenerator::_createKeyPair_EC_ECP(SefoPrivateKey** privateKey, SefoPublicKey** publicKey,
                                                 const CryptoPP::OID& oid) {
    checkOut(privateKey, publicKey, __LINE__);
    // _createPrivate and _createPublic are private members that the free template cannot name, so
    // they are passed as function pointers. The field text only serves the error messages.
    generateEC<CryptoPP::ECP>(oid, "prime field", privateKey, publicKey, _algorithm, &_createPrivate, &_createPublic);
}

void SefoKeyPairGenerator::_createKeyPair_EC_EC2N(SefoPrivateKey** privateKey, SefoPublicKey** publicKey,
                                                  const CryptoPP::OID& oid) {
    checkOut(privateKey, publicKey, __LINE__);
    generateEC<CryptoPP::EC2N>(oid, "binary field", privateKey, publicKey, _algorithm, &_createPrivate, &_createPublic);
}

void SefoKeyPairGenerator::_createKeyPair_Ed25519(SefoPrivateKey** privateKey, SefoPublicKey** publicKey) {
    checkOut(privateKey, publicKey, __LINE__);
    ReseededPool pool;
    CryptoPP::ed25519Signer signer;
    // The empty parameter set means that the key comes from the random pool alone.
    signer.AccessPrivateKey().GenerateRandom(pool.rng, CryptoPP::g_nullNameValuePairs);
    GeneratedKeys keys;
    CryptoPP::ByteQueue queue;
    signer.GetPrivateKey().Save(queue);
    keys.privateKey = _createPrivate(queue, _algorithm);
    queue.Clear();
    // Building the verifier from the signer takes over its public half, so the two encodings
    // match.
    const CryptoPP::ed25519Verifier verifier(signer);
    verifier.GetPublicKey().Save(queue);
    keys.publicKey = _createPublic(queue, _algorithm);
    *privateKey = keys.privateKey;
    *publicKey = keys.publicKey;
    keys.privateKey = nullptr;
    keys.publicKey = nullptr;
}

void SefoKeyPairGenerator::_createKeyPair_X25519(SefoPrivateKey** privateKey, SefoPublicKey** publicKey) {
    checkOut(privateKey, publicKey, __LINE__);
    ReseededPool pool;
    // SecByteBlock zeroes both values when they are released.
    CryptoPP::SecByteBlock secret(CryptoPP::x25519::SECRET_KEYLENGTH);
    // Receives the public value computed below. It must outlive the AssignFrom call, which is
    // given a pointer to these bytes and not a copy.
    CryptoPP::SecByteBlock element(CryptoPP::x25519::PUBLIC_KEYLENGTH);
    const CryptoPP::x25519 agreement;
    // Also clamps the random bytes to the form X25519 requires. It must run before
    // GeneratePublicKey, which computes the public value from this secret.
    agreement.GeneratePrivateKey(pool.rng, secret.data());
    agreement.GeneratePublicKey(pool.rng, secret.data(), element.data());
    GeneratedKeys keys;
    CryptoPP::ByteQueue queue;
    {
        // This object holds its own copy of the secret, so the inner block ends its life as soon
        // as the encoding is written.
        const CryptoPP::x25519 priv(secret.data());
        // Version 0 writes the plain PKCS#8 form, without the public key inside.
        priv.DEREncode(queue, 0);
    }
    keys.privateKey = _createPrivate(queue, _algorithm);
    queue.Clear();
    CryptoPP::ed25519PublicKey pub;
    // The Ed25519 class serves only as a carrier here, since both kinds of public key are 32 bytes
    // in the same X.509 structure. Setting GroupOID makes the encoding say X25519; without it the
    // key would be labelled Ed25519.
    pub.AssignFrom(CryptoPP::MakeParameters(
        CryptoPP::Name::PublicElement(),
        CryptoPP::ConstByteArrayParameter(element.data(), static_cast<size_t>(element.size()), false))(
        CryptoPP::Name::GroupOID(), CryptoPP::ASN1::X25519()));
    pub.DEREncode(queue);
    keys.publicKey = _createPublic(queue, _algorithm);
    *privateKey = keys.privateKey;
    *publicKey = keys.publicKey;
    keys.privateKey = nullptr;
    keys.publicKey = nullptr;
}

// Pairs the PKCS#8 key spec with createPrivate; another spec class would fail the exact class
// check in the factory. The caller owns the key, and the queue is drained.
SefoPrivateKey* SefoKeyPairGenerator::_createPrivate(CryptoPP::ByteQueue& queue, const std::string& algorithm) {
    return createFromQueue<sefo::security::keyspec::SefoPKCS8EncodedKeySpec, SefoPrivateKey>(
        queue, algorithm,
        [](const SefoKeyFactory& f, const sefo::security::keyspec::SefoKeySpec& s) { return f.createPrivate(s); });
}

// The X.509 counterpart of _createPrivate, for a queue that holds an encoded public key.
SefoPublicKey* SefoKeyPairGenerator::_createPublic(CryptoPP::ByteQueue& queue, const std::string& algorithm) {
    return createFromQueue<sefo::security::keyspec::SefoX509EncodedKeySpec, SefoPublicKey>(
        queue, algorithm,
        [](const SefoKeyFactory& f, const sefo::security::keyspec::SefoKeySpec& s) { return f.createPublic(s); });
}

}  // namespace sefo::security::key
