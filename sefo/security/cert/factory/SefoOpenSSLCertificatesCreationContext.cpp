/*
 * Walks the certificates in one input, one per call, over a private copy of the bytes. The
 * constructor looks at the first bytes once and fixes the mode: a PEM label opens a memory stream,
 * anything else sets a cursor for DER. Both hasNext and createNextCertificate go through
 * _decodeAhead, which keeps at most one decoded certificate waiting in _next. When nothing more
 * decodes, _release drops the input, and a null _buffer then marks the walk as finished.
 */
#include "sefo/security/cert/factory/SefoOpenSSLCertificatesCreationContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoOpenSSLX509Certificate.h"
#include "sefo/security/cert/certificates/SefoX509CertificateImpl.h"

namespace sefo::security::_pki::openssl {

using sefo::_rt::SefoStdException;
using sefo::security::cert::SefoCertificateException;
using sefo::security::cert::SefoX509Certificate;

namespace {

constexpr const char* kClazz = "sefo::security::_pki::openssl::SefoOpenSSLCertificatesCreationContext";

// True when the bytes begin with either certificate label; never reads past
// the end of the input.
bool startsWithCertificateLabel(const uint8_t* bytes, uint64_t length) {
    for (const std::string* label :
         {&SefoX509CertificateImpl::BEGIN_CERTIFICATE_, &SefoX509CertificateImpl::BEGIN_TRUSTED_CERTIFICATE_}) {
        if (length < label->size()) continue;
        if (strncasecmp(reinterpret_cast<const char*>(bytes), label->c_str(), label->size()) == 0) return true;
    }
    return false;
}

struct X509Deleter {
    void operator()(X509* x) const noexcept { X509_free(x); }
};

}  // namespace

SefoOpenSSLCertificatesCreationContext* SefoOpenSSLCertificatesCreationContext::createInstance(const void* bytes,
                                                                                               size_t length) {
    try {
        return new SefoOpenSSLCertificatesCreationContext(bytes, length);
    } catch (const std::bad_alloc& e) {
        throw SefoStdException(kClazz, 40, e);
    }
}

SefoOpenSSLCertificatesCreationContext::SefoOpenSSLCertificatesCreationContext(const void* bytes, size_t length) {
    // _buffer stays null, which _decodeAhead takes as a finished walk, so hasNext is false from
    // the start.
    if (length == 0 || bytes == nullptr) return;  // nothing to walk
    _buffer = static_cast<uint8_t*>(std::malloc(length));
    if (_buffer == nullptr) throw SefoStdException(kClazz, 100, std::bad_alloc());
    std::memcpy(_buffer, bytes, length);
    _bufferLength = length;
    if (startsWithCertificateLabel(_buffer, _bufferLength)) {
        // OpenSSL takes the length as an int: larger PEM input is refused
        // rather than silently cut short.
        if (_bufferLength > static_cast<uint64_t>(INT_MAX)) {
            // A constructor that throws does not get its destructor run, so the copy has to be
            // freed by hand before the exception leaves.
            _release();
            throw SefoCertificateException(kClazz, __LINE__, "The PEM input is too large.");
        }
        // The stream reads from _buffer in place and makes no copy, so _buffer must stay allocated
        // for as long as _stream exists.
        _stream = BIO_new_mem_buf(_buffer, static_cast<int>(_bufferLength));
        if (_stream == nullptr) {
            _release();
            throw SefoStdException(kClazz, __LINE__, std::bad_alloc());
        }
    } else {
        _cursor = _buffer;
        _remaining = _bufferLength;
    }
}

SefoOpenSSLCertificatesCreationContext::~SefoOpenSSLCertificatesCreationContext() {
    _release();
}

void SefoOpenSSLCertificatesCreationContext::_release() noexcept {
    // The stream goes first because it points into _buffer. Every field is reset, so a second
    // call, such as the destructor's after the end of a walk, does nothing.
    if (_stream != nullptr) BIO_free(_stream);
    _stream = nullptr;
    std::free(_buffer);
    _buffer = nullptr;
    _bufferLength = 0;
    _cursor = nullptr;
    _remaining = 0;
}

void SefoOpenSSLCertificatesCreationContext::_decodeAhead() {
    // A waiting certificate is kept, so repeated hasNext calls do not skip any.
    if (_next || _buffer == nullptr) return;
    if (_stream != nullptr) {
        // The reader passes over text between blocks by itself, so blank lines or notes after the
        // first block do not end the walk.
        std::unique_ptr<X509, X509Deleter> x(PEM_read_bio_X509(_stream, nullptr, nullptr, nullptr));
        if (!x) {
            ERR_clear_error();  // the end of the input, not a failure
            _release();
            return;
        }
        _next.reset(SefoOpenSSLX509Certificate::createInstance(x.get()));
        return;
    }
    if (_remaining == 0) {
        _release();
        return;
    }
    const long available = _remaining > static_cast<uint64_t>(LONG_MAX) ? LONG_MAX : static_cast<long>(_remaining);
    const unsigned char* p = _cursor;
    // d2i_X509 moves p past the certificate it read. With certificates of 800 and 700 bytes,
    // _remaining goes 1500, 700, 0, and the call after that ends the walk.
    std::unique_ptr<X509, X509Deleter> x(d2i_X509(nullptr, &p, available));
    if (!x) {
        ERR_clear_error();
        _release();
        return;
    }
    const uint64_t consumed = static_cast<uint64_t>(p - _cursor);
    // Checked before the subtraction below, as _remaining is unsigned and would wrap round to a
    // huge value.
    if (consumed > _remaining) {
        throw SefoCertificateException(
            kClazz, 174,
            "Unexpected reading to decode a certificate from DER format (actual=" + std::to_string(_remaining) +
                ", buffer_size=" + std::to_string(consumed) + ").");
    }
    _cursor = p;
    _remaining -= consumed;
    _next.reset(SefoOpenSSLX509Certificate::createInstance(x.get()));
}

bool SefoOpenSSLCertificatesCreationContext::hasNext() {
    _decodeAhead();
    return _next != nullptr;
}

const SefoX509Certificate& SefoOpenSSLCertificatesCreationContext::createNextCertificate() {
    _decodeAhead();
    if (!_next) throw sefo::_rt::SefoIllegalStateException(kClazz, 88);
    // The move destroys the certificate returned before, so a returned reference holds only until
    // the next successful call. hasNext fills _next alone and leaves that reference valid.
    _current = std::move(_next);
    return *_current;
}

}  // namespace sefo::security::_pki::openssl
