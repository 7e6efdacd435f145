#include "sefo/security/cert/certificates/SefoOpenSSLASN1Integer.h"

#include <new>
#include <typeinfo>

#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace sefo::security::_pki::openssl {

namespace {

constexpr const char* CLAZZ = "sefo::security::_pki::openssl::SefoOpenSSLASN1Integer";

ASN1_INTEGER* duplicate(const ASN1_INTEGER* value, int line) {
    if (value == nullptr) {
        return nullptr;
    }
    ASN1_INTEGER* copy = ASN1_INTEGER_dup(value);
    if (copy == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, line, std::bad_alloc());
    }
    return copy;
}

}  // namespace

SefoOpenSSLASN1Integer* SefoOpenSSLASN1Integer::createInstance(const ASN1_INTEGER* value) {
    auto* integer = new (std::nothrow) SefoOpenSSLASN1Integer();
    if (integer == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { delete integer; });
        integer->_integer = duplicate(value, __LINE__);
        undo.dismiss();
    }
    return integer;
}

SefoOpenSSLASN1Integer::SefoOpenSSLASN1Integer(const ASN1_INTEGER* value) : _integer(duplicate(value, __LINE__)) {}

SefoOpenSSLASN1Integer::SefoOpenSSLASN1Integer(const SefoOpenSSLASN1Integer& other)
    : SefoBigInteger(), _integer(duplicate(other._integer, __LINE__)) {}

SefoOpenSSLASN1Integer& SefoOpenSSLASN1Integer::operator=(const SefoOpenSSLASN1Integer& other) {
    if (this != &other) {
        ASN1_INTEGER* copy = duplicate(other._integer, __LINE__);
        ASN1_INTEGER_free(_integer);
        _integer = copy;
    }
    return *this;
}

SefoOpenSSLASN1Integer::~SefoOpenSSLASN1Integer() {
    ASN1_INTEGER_free(_integer);
}

sefo::_rt::SefoBigInteger* SefoOpenSSLASN1Integer::createClone() const {
    auto* clone = new (std::nothrow) SefoOpenSSLASN1Integer();
    if (clone == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    }
    {
        sefo::_rt::SefoScopeGuard undo([&] { delete clone; });
        clone->_copyInDeep(*this);
        undo.dismiss();
    }
    return clone;
}

int32_t SefoOpenSSLASN1Integer::compareTo(const SefoBigInteger& other) const {
    if (typeid(other) != typeid(SefoOpenSSLASN1Integer)) {
        return -1;
    }
    const auto& that = static_cast<const SefoOpenSSLASN1Integer&>(other);
    if (_integer == nullptr || that._integer == nullptr) {
        // Only default-made objects hold no integer: order them first.
        return (_integer != nullptr) - (that._integer != nullptr);
    }
    return ASN1_INTEGER_cmp(_integer, that._integer);
}

void SefoOpenSSLASN1Integer::_copyInDeep(const SefoOpenSSLASN1Integer& other) {
    if (other._integer != nullptr) {
        ASN1_INTEGER* copy = duplicate(other._integer, __LINE__);
        ASN1_INTEGER_free(_integer);
        _integer = copy;
    }
}

}  // namespace sefo::security::_pki::openssl
