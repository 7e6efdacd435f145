/*
 * Turns an encoded key into a key object, provided its class and algorithm fit the factory.
 * createInstance admits only known algorithm names, and the factory then carries that one name.
 * createPrivate and createPublic differ just in the two types they give createFromSpec, which does
 * the checks, works on a clone and calls the key class's own factory.
 */
#include "sefo/security/key/SefoKeyFactory.h"

#include <memory>
#include <new>
#include <strings.h>
#include <typeinfo>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoInvalidKeySpecException.h"
#include "sefo/security/base/SefoNoSuchAlgorithmException.h"
#include "sefo/security/base/SefoPKCS8EncodedKeySpec.h"
#include "sefo/security/base/SefoPKCS8PrivateKey.h"
#include "sefo/security/base/SefoPKIUtility.h"
#include "sefo/security/base/SefoX509EncodedKeySpec.h"
#include "sefo/security/base/SefoX509PublicKey.h"

namespace sefo::security::key {

namespace {

constexpr const char* CLAZZ = "sefo::security::key::SefoKeyFactory";

using sefo::security::_pki::SefoPKIUtility;
using sefo::security::keyspec::SefoInvalidKeySpecException;

// Steps shared by createPrivate and createPublic: exact encoded key class,
// a clone to work on, matching algorithm, then the key class's factory.
template <typename KeySpecType, typename Key>
Key* createFromSpec(const SefoKeyFactory& factory, const sefo::security::keyspec::SefoKeySpec& keySpec) {
    // typeid compares the exact class, so a class derived from KeySpecType is refused too. This
    // check is also what makes the static_cast below valid.
    if (typeid(keySpec) != typeid(KeySpecType)) {
        throw SefoInvalidKeySpecException(CLAZZ, __LINE__, "The given type of an encoded key is not supported.");
    }
    std::unique_ptr<KeySpecType> clone;
    try {
        clone.reset(static_cast<const KeySpecType&>(keySpec).createClone());
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // A null clone is reported the same way as a failed allocation.
    if (!clone) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    if (!factory._validateKeySpecAlgorithm(clone->getAlgorithm())) {
        throw SefoInvalidKeySpecException(
            CLAZZ, __LINE__,
            "A key algorithm of the given key specification does not match to one of this key factory.");
    }
    // The clone dies when this function returns, so the new key must not keep a reference to it.
    return Key::createInstance(*clone);
}

}  // namespace

SefoKeyFactory* SefoKeyFactory::createInstance(const std::string& algorithm) {
    if (!SefoPKIUtility::isRSAKeyAlg(algorithm) && !SefoPKIUtility::isECKeyAlg(algorithm) &&
        !SefoPKIUtility::isEdDSAKeyAlg(algorithm) && !SefoPKIUtility::isEd25519KeyAlg(algorithm) &&
        !SefoPKIUtility::isXDHKeyAlg(algorithm) && !SefoPKIUtility::isX25519KeyAlg(algorithm)) {
        throw sefo::security::SefoNoSuchAlgorithmException(CLAZZ, __LINE__,
                                                           "The given algorithm for key factory is unknown.");
    }
    try {
        return new SefoKeyFactory(algorithm);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Stores the name unchecked and in the caller's spelling; unknown names are refused in
// createInstance.
SefoKeyFactory::SefoKeyFactory(const std::string& algorithm) : _algorithm(algorithm) {}

SefoKeyFactory::~SefoKeyFactory() = default;

SefoPrivateKey* SefoKeyFactory::createPrivate(const sefo::security::keyspec::SefoKeySpec& keySpec) const {
    // A SefoX509EncodedKeySpec passed here fails the class check and throws
    // SefoInvalidKeySpecException, before its algorithm is looked at.
    return createFromSpec<sefo::security::keyspec::SefoPKCS8EncodedKeySpec, _factory::SefoPKCS8PrivateKey>(*this,
                                                                                                           keySpec);
}

SefoPublicKey* SefoKeyFactory::createPublic(const sefo::security::keyspec::SefoKeySpec& keySpec) const {
    return createFromSpec<sefo::security::keyspec::SefoX509EncodedKeySpec, _factory::SefoX509PublicKey>(*this, keySpec);
}

bool SefoKeyFactory::_validateKeySpecAlgorithm(const std::string& algorithm) const noexcept {
    // Names are compared by spelling without regard to case, not by meaning: "rsa" fits an "RSA"
    // factory, but "Ed25519" (7 characters) does not fit "EdDSA" (5). The size test comes first,
    // so strncasecmp stays inside both strings and a mere prefix cannot match.
    return algorithm.size() == _algorithm.size() &&
           ::strncasecmp(algorithm.data(), _algorithm.data(), algorithm.size()) == 0;
}

}  // namespace sefo::security::key
