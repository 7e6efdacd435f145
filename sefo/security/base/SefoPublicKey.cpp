#include "sefo/security/base/SefoPublicKey.h"

#include <new>

#include "sefo/rt/SefoStdException.h"
#include "sefo/security/base/SefoCertificate.h"

namespace sefo::security::key {

namespace {
constexpr const char* CLAZZ = "sefo::security::SefoPublicKey";
}

SefoPublicKey::SefoPublicKey() noexcept = default;

SefoPublicKey::SefoPublicKey(const void* bytes, size_t length, const std::string& format, const std::string& algorithm)
    : SefoKey(bytes, length, format, algorithm) {}

SefoPublicKey::SefoPublicKey(const SefoPublicKey& other) : SefoKey(other) {
    _copyInDeep(other);
}

SefoPublicKey::~SefoPublicKey() {
    _destruct();
}

SefoPublicKey& SefoPublicKey::operator=(const SefoPublicKey& other) {
    if (this != &other) {
        _destruct();
        SefoKey::operator=(other);
        _copyInDeep(other);
    }
    return *this;
}

SefoPublicKey* SefoPublicKey::createClone() const {
    try {
        return new SefoPublicKey(*this);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

void SefoPublicKey::setCertificate(const sefo::security::cert::SefoCertificate* certificate) {
    if (certificate == _certificate) {
        return;
    }
    _destruct();
    _certificate = certificate;
}

const sefo::security::cert::SefoCertificate* SefoPublicKey::getCertificate() const {
    return _certificate;
}

void SefoPublicKey::_copyInDeep(const SefoPublicKey& other) {
    if (other._certificate != nullptr) {
        try {
            _certificate = other._certificate->createClone();
        } catch (const std::bad_alloc& e) {
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
        }
        _ownsCertificate = _certificate != nullptr;
    }
}

void SefoPublicKey::_destruct() noexcept {
    if (_ownsCertificate) {
        delete _certificate;
    }
    _certificate = nullptr;
    _ownsCertificate = false;
}

}  // namespace sefo::security::key
