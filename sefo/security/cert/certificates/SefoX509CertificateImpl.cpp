/*
 * Manages the heap copy of a certificate's encoding and recognises PEM begin lines. The bytes and
 * their length form one state: null with 0 means no encoding. Construction goes through _load,
 * replacement through _store, which empties the object first, and destruction through _destruct.
 */
#include "sefo/security/cert/certificates/SefoX509CertificateImpl.h"

#include "sefo/security/cert/certificates/SefoEncodedEquality.h"

#include <strings.h>

#include <cstdlib>
#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoEncodingCopy.h"

namespace sefo::security::_pki {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::SefoX509CertificateImpl";

bool startsWith(const char* text, const std::string& header) noexcept {
    // At most the header's length is compared, so text after it does not matter, and a shorter
    // text fails at its terminating null: "-----BEGIN" differs at the 11th character, where the
    // header has a space.
    return text != nullptr && strncasecmp(text, header.c_str(), header.size()) == 0;
}

}  // namespace

const std::string SefoX509CertificateImpl::BEGIN_CERTIFICATE_ = "-----BEGIN CERTIFICATE-----";
const std::string SefoX509CertificateImpl::END_CERTIFICATE_ = "-----END CERTIFICATE-----";
const std::string SefoX509CertificateImpl::BEGIN_TRUSTED_CERTIFICATE_ = "-----BEGIN TRUSTED CERTIFICATE-----";
const std::string SefoX509CertificateImpl::END_TRUSTED_CERTIFICATE_ = "-----END TRUSTED CERTIFICATE-----";

bool SefoX509CertificateImpl::startsCertificatePEMHeader(const char* text) noexcept {
    return startsWith(text, BEGIN_CERTIFICATE_);
}

bool SefoX509CertificateImpl::startsTrustedCertificatePEMHeader(const char* text) noexcept {
    return startsWith(text, BEGIN_TRUSTED_CERTIFICATE_);
}

bool SefoX509CertificateImpl::startsAnyCertificatePEMHeader(const char* text) noexcept {
    // Neither header is a prefix of the other (the 12th character is C in one, T in the other), so
    // both have to be tried.
    return startsCertificatePEMHeader(text) || startsTrustedCertificatePEMHeader(text);
}

SefoX509CertificateImpl::SefoX509CertificateImpl(const void* bytes, size_t length) {
    _load(bytes, length);
}

SefoX509CertificateImpl::~SefoX509CertificateImpl() {
    _destruct();
}

bool SefoX509CertificateImpl::equals(const sefo::security::cert::SefoCertificate& other) {
    return sefo::security::cert::hasEncoding(other, _bytes, static_cast<size_t>(_length), CLAZZ, __LINE__);
}

size_t SefoX509CertificateImpl::getEncoded(void* buffer, size_t capacity) const {
    return sefo::security::cert::copyEncodingInto(buffer, capacity, _bytes, _length, CLAZZ, __LINE__,
                                                  "The given length is less than the length encoded.");
}

void SefoX509CertificateImpl::_load(const void* bytes, uint64_t length) {
    // Leaves the fields as they are, which is why _store empties the object beforehand. A block
    // still held would leak on the assignment below.
    if (length == 0) {
        return;
    }
    _bytes = sefo::security::cert::copyOfEncoding(bytes, length, CLAZZ, __LINE__);
    // Set after the copy, so a throw there leaves the length at its old value.
    _length = length;
}

void SefoX509CertificateImpl::_store(const void* bytes, uint64_t length) {
    // Frees the old block before the new bytes are read, so the argument must not point into this
    // object's own encoding.
    _destruct();
    _load(bytes, length);
}

void SefoX509CertificateImpl::_destruct() noexcept {
    std::free(_bytes);
    // Resetting makes a second call harmless, since free accepts null; the destructor runs this
    // again after any earlier call.
    _bytes = nullptr;
    _length = 0;
}

void SefoX509CertificateImpl::_copyInDeep(const SefoX509CertificateImpl& other) {
    // Copy construction and assignment are deleted in this class, so subclasses copy the base
    // state and the encoding through here.
    SefoCertificate::_copyInDeep(other);
    _store(other._bytes, other._length);
}

}  // namespace sefo::security::_pki
