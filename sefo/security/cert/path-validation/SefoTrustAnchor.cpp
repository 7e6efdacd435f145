/*
 * Keeps deep copies of whatever describes a trusted CA, so that an anchor outlives the objects it
 * was made from. The three constructors that take a CA each fill a different set of fields and
 * leave the others null or empty, and the getters go by that. _setNameConstraints and _copyInDeep
 * write into empty fields without freeing, so _destruct has to come before them on an anchor
 * already in use, as in the assignment.
 */
#include "sefo/security/cert/path-validation/SefoTrustAnchor.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoPublicKey.h"
#include "sefo/security/cert/names/SefoX500Principal.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::cert {

using sefo::security::auth::x500::SefoX500Principal;
using sefo::security::key::SefoPublicKey;

namespace {

const char* const CLAZZ = "sefo::security::cert::SefoTrustAnchor";

// A certificate copy seen through its X.509 interface; the clone of an X.509
// certificate is one by construction.
SefoX509Certificate* cloneX509(const SefoX509Certificate& certificate, int line) {
    // createClone answers the base type, so the cast is checked while the unique_ptr still owns
    // the copy and can free it on failure.
    std::unique_ptr<SefoCertificate> copy(certificate.createClone());
    auto* x509 = dynamic_cast<SefoX509Certificate*>(copy.get());
    if (x509 == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
    copy.release();
    return x509;
}

}  // namespace

SefoTrustAnchor::SefoTrustAnchor(const std::string& caName, const SefoPublicKey& publicKey, const void* nameConstraints,
                                 size_t nameConstraintsLength)
    : _caName(caName) {
    // The destructor does not run for a constructor that throws, so without the guard the key
    // clone would leak when the constraints are refused.
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _publicKey = publicKey.createClone();
    _setNameConstraints(nameConstraints, nameConstraintsLength);
    undo.dismiss();
}

// _caName stays empty here, so getCAName answers an empty string rather than the principal's name.
SefoTrustAnchor::SefoTrustAnchor(const SefoX500Principal& caPrincipal, const SefoPublicKey& publicKey,
                                 const void* nameConstraints, size_t nameConstraintsLength) {
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _caPrincipal = caPrincipal.createClone();
    _publicKey = publicKey.createClone();
    _setNameConstraints(nameConstraints, nameConstraintsLength);
    undo.dismiss();
}

SefoTrustAnchor::SefoTrustAnchor(const SefoX509Certificate& trustedCert, const void* nameConstraints,
                                 size_t nameConstraintsLength) {
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _trustedCert = cloneX509(trustedCert, __LINE__);
    // The certificate's subject, not its issuer, names the CA. _publicKey stays null, which sends
    // getPublicKey to the certificate.
    _caPrincipal = trustedCert.getSubjectX500Principal().createClone();
    _setNameConstraints(nameConstraints, nameConstraintsLength);
    undo.dismiss();
}

SefoTrustAnchor::SefoTrustAnchor(const SefoTrustAnchor& other) {
    sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
    _copyInDeep(other);
    undo.dismiss();
}

SefoTrustAnchor& SefoTrustAnchor::operator=(const SefoTrustAnchor& other) {
    // Without this test _destruct would wipe the source before it is read.
    if (this != &other) {
        _destruct();
        // The old content is already gone, so a copy that throws leaves an empty anchor, as if
        // default-constructed.
        sefo::_rt::SefoScopeGuard undo([&] { _destruct(); });
        _copyInDeep(other);
        undo.dismiss();
    }
    return *this;
}

SefoTrustAnchor::~SefoTrustAnchor() {
    _destruct();
}

SefoTrustAnchor* SefoTrustAnchor::createClone() const {
    try {
        return new SefoTrustAnchor(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

const SefoX500Principal& SefoTrustAnchor::getCA() const {
    // An anchor made from name text has no principal, so callers ask hasCA first.
    if (_caPrincipal == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_caPrincipal;
}

// An anchor made of a certificate answers with the certificate's own key,
// made when first asked for: most anchors of a store are never asked.
const SefoPublicKey& SefoTrustAnchor::getPublicKey() const {
    if (_publicKey == nullptr && _trustedCert != nullptr) {
        return _trustedCert->getPublicKey();
    }
    // Reached with neither key nor certificate, as in a default-constructed anchor.
    if (_publicKey == nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *_publicKey;
}

size_t SefoTrustAnchor::getNameConstraints(void* buffer, size_t capacity) const {
    if (_nameConstraintsLength == 0) {
        return 0;
    }
    // With 12 bytes stored, a capacity of 8 throws with the count 12 and leaves the buffer
    // untouched, so the caller can retry with enough room.
    if (buffer == nullptr || capacity < _nameConstraintsLength) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, _nameConstraintsLength);
    }
    std::memcpy(buffer, _nameConstraints, _nameConstraintsLength);
    return static_cast<size_t>(_nameConstraintsLength);
}

void SefoTrustAnchor::_setNameConstraints(const void* bytes, size_t length) {
    if (bytes == nullptr || length == 0) {
        return;
    }
    // The limit is 64 * 1024 = 65536 bytes: that length is accepted and 65537 is refused. A null
    // pointer has already returned above, whatever its length.
    if (length > MAX_NAME_CONSTRAINTS_LENGTH_) {
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    auto* block = static_cast<unsigned char*>(std::malloc(length));
    if (block == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    std::memcpy(block, bytes, length);
    // Both fields are set only after the copy is made, so a nonzero length comes with a block of
    // that size.
    _nameConstraints = block;
    _nameConstraintsLength = length;
}

void SefoTrustAnchor::_copyInDeep(const SefoTrustAnchor& other) {
    _caName = other._caName;
    if (other._caPrincipal != nullptr) {
        _caPrincipal = other._caPrincipal->createClone();
    }
    if (other._publicKey != nullptr) {
        _publicKey = other._publicKey->createClone();
    }
    if (other._trustedCert != nullptr) {
        _trustedCert = cloneX509(*other._trustedCert, __LINE__);
    }
    _setNameConstraints(other._nameConstraints, static_cast<size_t>(other._nameConstraintsLength));
}

void SefoTrustAnchor::_destruct() noexcept {
    // Nulling each pointer makes a repeated call harmless. The constraints came from malloc and so
    // go to free, not delete.
    delete _caPrincipal;
    _caPrincipal = nullptr;
    delete _publicKey;
    _publicKey = nullptr;
    delete _trustedCert;
    _trustedCert = nullptr;
    std::free(_nameConstraints);
    _nameConstraints = nullptr;
    _nameConstraintsLength = 0;
    _caName.clear();
}

}  // namespace sefo::security::cert
