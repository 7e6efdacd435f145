/*
 * Owns up to two keys through raw pointers and deletes them itself. Both filling constructors and
 * the assignment go through _load, which clones before it replaces anything. The header only
 * forward-declares the key classes; their full headers are needed here for delete and createClone.
 */
#include "sefo/security/key/SefoKeyPair.h"

#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPrivateKey.h"
#include "sefo/security/base/SefoPublicKey.h"

namespace sefo::security::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::key::SefoKeyPair";
}

SefoKeyPair::SefoKeyPair() noexcept = default;

SefoKeyPair::SefoKeyPair(const SefoPublicKey& publicKey, const SefoPrivateKey& privateKey) {
    // Both members are already null from their initializers, so the deletes in _load do nothing
    // here.
    _load(&publicKey, &privateKey);
}

SefoKeyPair::SefoKeyPair(const SefoKeyPair& other) {
    _load(other._public, other._private);
}

SefoKeyPair::~SefoKeyPair() {
    delete _public;
    delete _private;
}

SefoKeyPair& SefoKeyPair::operator=(const SefoKeyPair& other) {
    if (this != &other) {
        _load(other._public, other._private);
    }
    return *this;
}

// The caller owns the copy. A failed key clone arrives already wrapped by _load; this catch covers
// the pair object itself.
SefoKeyPair* SefoKeyPair::createClone() const {
    try {
        return new SefoKeyPair(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// The reference holds until the next _load, assignment or destruction of the pair.
const SefoPublicKey& SefoKeyPair::getPublic() const {
    if (_public == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No public key is loaded.");
    }
    return *_public;
}

const SefoPrivateKey& SefoKeyPair::getPrivate() const {
    if (_private == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__, "No private key is loaded.");
    }
    return *_private;
}

void SefoKeyPair::_load(const SefoPublicKey* publicKey, const SefoPrivateKey* privateKey) {
    // Clone both first, so that a failed clone leaves the pair as it was.
    std::unique_ptr<SefoPublicKey> pub;
    std::unique_ptr<SefoPrivateKey> priv;
    try {
        if (publicKey != nullptr) {
            pub.reset(publicKey->createClone());
        }
        if (privateKey != nullptr) {
            priv.reset(privateKey->createClone());
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    // Catches a clone that came back null for a key that was given; a key passed as null stays
    // absent.
    if ((publicKey != nullptr && !pub) || (privateKey != nullptr && !priv)) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    // Nothing after this point allocates, so the pair cannot end up half replaced. As the clones
    // already exist, even the pair's own keys may be passed in.
    delete _public;
    delete _private;
    _public = pub.release();
    _private = priv.release();
}

}  // namespace sefo::security::key
