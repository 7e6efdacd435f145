/*
 * Holds an ordered list of X.509 certificates as raw pointers that the path owns. Certificates
 * enter as clones, from a creation parameter or from another path, and the destructor deletes
 * them. Readers get references that last as long as the path. Because the list does not free its
 * elements, each insertion keeps the clone in a unique_ptr until the list has taken the pointer.
 */
#include "sefo/security/cert/path-validation/SefoCertPathImpl.h"

#include <memory>
#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoRuntimeException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/string.h"
#include "sefo/security/cert/certificates/SefoCertificateException.h"
#include "sefo/security/cert/certificates/SefoX509Certificate.h"
#include "sefo/security/cert/factory/SefoCertificateFactoryCertPathCreationParameter.h"

namespace sefo::security::_pki {

using sefo::security::cert::SefoCertificate;
using sefo::security::cert::SefoX509Certificate;
using sefo::security::cert::param::SefoCertificateFactoryCertPathCreationParameter;

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoCertPathImpl";
}

const std::string SefoCertPathImpl::ENC_PKIPATH_ = "PkiPath";
const std::string SefoCertPathImpl::ENC_PKCS7_ = "PKCS7";

SefoCertPathImpl* SefoCertPathImpl::createInstance(const SefoCertificateFactoryCertPathCreationParameter& parameter) {
    // Turns a failed allocation into the library's own exception; other exceptions from loading
    // pass through unchanged.
    try {
        return new SefoCertPathImpl("X.509", parameter);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

SefoCertPathImpl* SefoCertPathImpl::createInstance(const void* bytes, size_t length) {
    try {
        return new SefoCertPathImpl("X.509", bytes, length);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

// Starts an empty path of the given type, which createClone then fills.
SefoCertPathImpl::SefoCertPathImpl(const std::string& type) : SefoCertPath(type) {}

SefoCertPathImpl::SefoCertPathImpl(const std::string& type,
                                   const SefoCertificateFactoryCertPathCreationParameter& parameter)
    : SefoCertPath(type) {
    // When a constructor throws, the destructor of its class does not run, so this guard deletes
    // the certificates loaded before the failure. It is dismissed only once all of them are in.
    sefo::_rt::SefoScopeGuard undo([&] { _destructCertificates(); });
    _load(parameter);
    undo.dismiss();
}

SefoCertPathImpl::SefoCertPathImpl(const std::string& type, const void*, size_t) : SefoCertPath(type) {}

SefoCertPathImpl::~SefoCertPathImpl() {
    _destructCertificates();
}

void SefoCertPathImpl::_destructCertificates() noexcept {
    for (SefoX509Certificate* certificate : _certificates) {
        delete certificate;
    }
    // Clearing the list leaves no dangling pointers, so a second call finds nothing to delete.
    _certificates.clear();
}

void SefoCertPathImpl::_load(const SefoCertificateFactoryCertPathCreationParameter& parameter) {
    const uint64_t count = parameter.getNumberOfCertificates();
    for (uint64_t i = 0; i < count; ++i) {
        // Cloning leaves the parameter's certificates with their owner and keeps the path valid
        // after the parameter is gone.
        std::unique_ptr<SefoCertificate> clone(parameter.getCertificate(i).createClone());
        auto* x509 = dynamic_cast<SefoX509Certificate*>(clone.get());
        // Both the type text and the class must fit. One misfit ends the whole load; it is not
        // skipped.
        if (sefo::_rt::tcscasecmp(clone->getType().c_str(), "X.509") != 0 || x509 == nullptr) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::security::cert::SefoCertificateException(CLAZZ, __LINE__,
                                                                 "A certificate not compatible for X.509 was found.");
        }
        try {
            _certificates.push_back(x509);
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
        // Ownership is given up only after push_back has succeeded. Released earlier, the clone
        // would leak if the list could not grow; not released at all, it would be deleted twice.
        clone.release();
    }
}

sefo::security::cert::SefoCertPath* SefoCertPathImpl::createClone() const {
    // The partial copy is owned here, so an exception midway destroys it together with the
    // certificates already added.
    std::unique_ptr<SefoCertPathImpl> copy;
    try {
        copy.reset(new SefoCertPathImpl(getType()));
        for (const SefoX509Certificate* certificate : _certificates) {
            if (certificate == nullptr) {
                continue;
            }
            std::unique_ptr<SefoCertificate> clone(certificate->createClone());
            auto* x509 = dynamic_cast<SefoX509Certificate*>(clone.get());
            if (x509 == nullptr) {
                continue;
            }
            copy->_certificates.push_back(x509);
            clone.release();
        }
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
    return copy.release();
}

bool SefoCertPathImpl::equals(const sefo::security::cert::SefoCertPath& other) const {
    // Comparing the counts first keeps getCertificate within range in the loop. The type text must
    // match exactly, including case.
    if (getType() != other.getType() || getNumberOfCertificates() != other.getNumberOfCertificates()) {
        return false;
    }
    for (uint64_t i = 0; i < _certificates.size(); ++i) {
        // Certificates are compared place by place, so the same ones in another order make a
        // different path.
        if (_certificates[i] == nullptr || !_certificates[i]->equals(other.getCertificate(i))) {
            return false;
        }
    }
    return true;
}

const SefoX509Certificate& SefoCertPathImpl::getCertificate(uint64_t index) const {
    // An index equal to the count is already out of range, so an empty path refuses every index.
    if (index >= _certificates.size()) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    const SefoX509Certificate* certificate = _certificates[index];
    if (certificate == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return *certificate;
}

size_t SefoCertPathImpl::getEncoded(void* buffer, size_t capacity) const {
    return getEncodedWithEncoding(buffer, capacity, ENC_PKIPATH_);
}

// Writes the certificate encodings one after another in list order, and switches to measuring once
// one does not fit. Example: encodings of 100, 200 and 300 bytes with a capacity of 250. The first
// is written and leaves 150; the second raises its need of 200; the third is only measured at 300.
// The exception then carries 100 + 500 = 600, the whole size, and the buffer already holds the
// first encoding.
size_t SefoCertPathImpl::getEncodedWithEncoding(void* buffer, size_t capacity, const std::string&) const {
    unsigned char* position = static_cast<unsigned char*>(buffer);
    size_t left = capacity;
    size_t written = 0;
    uint64_t shortfall = 0;
    // A null buffer measures from the start, so even an empty path then throws, with a size of 0;
    // with a buffer it returns 0.
    bool measuring = buffer == nullptr;
    for (const SefoX509Certificate* certificate : _certificates) {
        if (certificate == nullptr) {
            continue;
        }
        try {
            const size_t length = certificate->getEncoded(measuring ? nullptr : position, measuring ? 0 : left);
            position += length;
            left -= length;
            written += length;
        } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
            // A required size of zero would make the total too small, so it is treated as an
            // internal error and not added up.
            if (e.getRequired() == 0) {
                _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
                throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
            }
            shortfall += e.getRequired();
            // From here on nothing more is written, even if a later, smaller certificate would
            // still fit, so the output never has a gap.
            measuring = true;
        }
    }
    if (measuring) {
        throw sefo::_rt::SefoInsufficientBufferException(CLAZZ, __LINE__, written + shortfall);
    }
    return written;
}

const std::string& SefoCertPathImpl::getEncoding(uint64_t index) const {
    // Only one encoding is listed, so 0 is the sole valid index.
    if (index != 0) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
    return ENC_PKIPATH_;
}

}  // namespace sefo::security::_pki
