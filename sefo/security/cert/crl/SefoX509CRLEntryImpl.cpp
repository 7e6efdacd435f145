#include "sefo/security/cert/crl/SefoX509CRLEntryImpl.h"

#include <cstdlib>
#include <new>

#include "sefo/security/cert/certificates/SefoEncodedEquality.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/security/cert/certificates/SefoEncodingCopy.h"

namespace sefo::security::_pki {

namespace {
constexpr const char* CLAZZ = "sefo::security::_pki::SefoX509CRLEntryImpl";
}

SefoX509CRLEntryImpl::SefoX509CRLEntryImpl(const SefoX509CRLEntryImpl& other) : SefoX509CRLEntry(other) {
    _copyInDeep(other);
}

SefoX509CRLEntryImpl& SefoX509CRLEntryImpl::operator=(const SefoX509CRLEntryImpl& other) {
    if (this != &other) {
        SefoX509CRLEntry::operator=(other);
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

SefoX509CRLEntryImpl::~SefoX509CRLEntryImpl() {
    _destruct();
}

void SefoX509CRLEntryImpl::_load(const unsigned char* der, uint64_t length) {
    if (length == 0) {
        return;
    }
    _der = sefo::security::cert::copyOfEncoding(der, length, CLAZZ, __LINE__);
    _derLength = length;
}

void SefoX509CRLEntryImpl::_store(const unsigned char* der, uint64_t length) {
    _destruct();
    _load(der, length);
}

void SefoX509CRLEntryImpl::_copyInDeep(const SefoX509CRLEntryImpl& other) {
    _load(other._der, other._derLength);
}

void SefoX509CRLEntryImpl::_destruct() noexcept {
    std::free(_der);
    _der = nullptr;
    _derLength = 0;
}

size_t SefoX509CRLEntryImpl::getEncoded(void* buffer, size_t capacity) const {
    return sefo::security::cert::copyEncodingInto(buffer, capacity, _der, _derLength, CLAZZ, __LINE__,
                                                  "The given length is less than the length encoded.");
}

bool SefoX509CRLEntryImpl::equals(const sefo::security::cert::SefoX509CRLEntry& other) const {
    return sefo::security::cert::hasEncoding(other, _der, _derLength, CLAZZ, __LINE__);
}

}  // namespace sefo::security::_pki
