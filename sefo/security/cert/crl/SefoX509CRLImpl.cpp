#include "sefo/security/cert/crl/SefoX509CRLImpl.h"

#include <cstdlib>
#include <new>

#include "sefo/security/cert/certificates/SefoEncodedEquality.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoEncodingCopy.h"

namespace sefo::security::_pki {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoX509CRLImpl";
}

SefoX509CRLImpl::SefoX509CRLImpl(const SefoX509CRLImpl& other) : SefoX509CRL(other) {
    _copyInDeep(other);
}

SefoX509CRLImpl& SefoX509CRLImpl::operator=(const SefoX509CRLImpl& other) {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoX509CRLImpl::~SefoX509CRLImpl() {
    _destruct();
}

void SefoX509CRLImpl::_load(const unsigned char* der, uint64_t length) {
    if (length == 0) {
        return;
    }
    _der = sefo::security::cert::copyOfEncoding(der, length, CLAZZ, __LINE__);
    _derLength = length;
}

void SefoX509CRLImpl::_store(const unsigned char* der, uint64_t length) {
    _destruct();
    _load(der, length);
}

void SefoX509CRLImpl::_copyInDeep(const SefoX509CRLImpl& other) {
    SefoCRL::_copyInDeep(other);
    _load(other._der, other._derLength);
}

void SefoX509CRLImpl::_destruct() noexcept {
    std::free(_der);
    _der = nullptr;
    _derLength = 0;
}

size_t SefoX509CRLImpl::getEncoded(void* buffer, size_t capacity) const {
    return sefo::security::cert::copyEncodingInto(buffer, capacity, _der, _derLength, CLAZZ, __LINE__,
                                                  "The given length is less than the length encoded.");
}

bool SefoX509CRLImpl::equals(const sefo::security::cert::SefoX509CRL& other) const {
    return sefo::security::cert::hasEncoding(other, _der, _derLength, CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki
