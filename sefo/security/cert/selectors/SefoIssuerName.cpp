#include "sefo/security/cert/selectors/SefoIssuerName.h"

#include <cstring>
#include <new>

#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace sefo::security::cert::_mod {

namespace {
constexpr const char* kClazz = "sefo::security::cert::_mod::SefoIssuerName";
}

SefoIssuerName* SefoIssuerName::createInstance(const void* der, size_t length) {
    if (der == nullptr) throw sefo::_rt::SefoNullPointerException(kClazz, __LINE__);
    if (length == 0) throw sefo::_rt::SefoIllegalArgumentException(kClazz, __LINE__);
    SefoIssuerName* holder = nullptr;
    try {
        holder = new SefoIssuerName();
        const auto* p = static_cast<const uint8_t*>(der);
        holder->_bytes.assign(p, p + length);
        return holder;
    } catch (const std::bad_alloc& e) {
        delete holder;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

SefoIssuerName::~SefoIssuerName() = default;

SefoIssuerName* SefoIssuerName::createClone() const {
    SefoIssuerName* copy = nullptr;
    try {
        copy = new SefoIssuerName();
        copy->_bytes = _bytes;
        return copy;
    } catch (const std::bad_alloc& e) {
        delete copy;
        throw sefo::_rt::SefoStdException(kClazz, __LINE__, e);
    }
}

size_t SefoIssuerName::getName(void* buffer, size_t capacity) const {
    if (buffer == nullptr || capacity < _bytes.size())
        throw sefo::_rt::SefoInsufficientBufferException(kClazz, __LINE__, _bytes.size());
    std::memcpy(buffer, _bytes.data(), _bytes.size());
    return _bytes.size();
}

}  // namespace sefo::security::cert::_mod
