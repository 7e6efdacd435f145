/*
 * Keeps a principal's DER bytes in a heap block of its own and leaves decoding to the OpenSSL
 * principal. Pointer and length change together; null with zero means no encoding is held.
 */
#include "sefo/security/cert/names/SefoX500PrincipalImpl.h"

#include <cstdlib>
#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/names/SefoOpenSSLX500Principal.h"
#include "sefo/security/cert/certificates/SefoEncodingCopy.h"

namespace sefo::security::_pki {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoX500PrincipalImpl";
}

sefo::security::auth::x500::SefoX500Principal* SefoX500PrincipalImpl::createInstance(const void* der, size_t length) {
    return openssl::SefoOpenSSLX500Principal::createInstance(der, length);
}

SefoX500PrincipalImpl::~SefoX500PrincipalImpl() {
    _destruct();
}

size_t SefoX500PrincipalImpl::getEncoded(void* buffer, size_t capacity) const {
    return sefo::security::cert::copyEncodingInto(buffer, capacity, _bytes, _length, CLAZZ, __LINE__, nullptr);
}

// Overwrites the pointer without freeing it, so no block may be held yet; _store is the call that
// replaces one.
void SefoX500PrincipalImpl::_load(const void* bytes, uint64_t length) {
    if (length == 0) {
        return;
    }
    _bytes = sefo::security::cert::copyOfEncoding(bytes, length, CLAZZ, __LINE__);
    _length = length;
}

void SefoX500PrincipalImpl::_store(const void* bytes, uint64_t length) {
    // The old block goes first, so the source bytes must not lie inside it.
    _destruct();
    _load(bytes, length);
}

void SefoX500PrincipalImpl::_destruct() noexcept {
    // Clearing both fields makes a second run harmless, as when _load throws after this and the
    // destructor follows.
    std::free(_bytes);
    _bytes = nullptr;
    _length = 0;
}

void SefoX500PrincipalImpl::_copyInDeep(const SefoX500PrincipalImpl& other) {
    _setName(other.getName());
    if (other._length > 0) {
        _store(other._bytes, other._length);
    }
}

}  // namespace sefo::security::_pki
