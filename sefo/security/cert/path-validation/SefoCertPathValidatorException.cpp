#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"

#include <new>
#include <utility>

#include "sefo/security/cert/path-validation/SefoCertPath.h"

namespace sefo::security::cert {

using sefo::_rt::SefoException;
using sefo::security::SefoGeneralSecurityException;

SefoCertPathValidatorException::SefoCertPathValidatorException() noexcept = default;

SefoCertPathValidatorException::SefoCertPathValidatorException(const SefoCertPathValidatorException& other) noexcept
    : SefoGeneralSecurityException(other),
      _certPath(_copyOf(other._certPath)),
      _index(other._index),
      _reason(other._reason) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               const SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               const SefoCertPath& path, int index) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause),
      _certPath(_copyOf(&path)),
      _index(index) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               Reason reason) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               const SefoCertPath& path, int index,
                                                               Reason reason) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause),
      _certPath(_copyOf(&path)),
      _index(index),
      _reason(reason) {}

SefoCertPathValidatorException::~SefoCertPathValidatorException() noexcept {
    _destruct();
}

SefoCertPathValidatorException& SefoCertPathValidatorException::operator=(
    const SefoCertPathValidatorException& other) noexcept {
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

const char* SefoCertPathValidatorException::what() const noexcept {
    return _what("sefo::security::cert::SefoCertPathValidatorException");
}

SefoException* SefoCertPathValidatorException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoCertPathValidatorException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

void SefoCertPathValidatorException::_copyInDeep(const SefoCertPathValidatorException& other) noexcept {
    SefoGeneralSecurityException::_copyInDeep(other);
    _certPath = _copyOf(other._certPath);
    _index = other._index;
    _reason = other._reason;
}

void SefoCertPathValidatorException::_destruct() noexcept {
    SefoGeneralSecurityException::_destruct();
    delete _certPath;
    _certPath = nullptr;
    _index = 0;
    _reason = OTHER_FAILURE;
}

SefoCertPath* SefoCertPathValidatorException::_copyOf(const SefoCertPath* path) noexcept {
    if (path == nullptr) {
        return nullptr;
    }
    // An exception must be constructible whatever happens: a path that cannot
    // be copied leaves the exception without one.
    try {
        return path->createClone();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace sefo::security::cert
