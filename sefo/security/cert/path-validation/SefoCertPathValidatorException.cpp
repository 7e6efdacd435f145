#include "sefo/security/cert/path-validation/SefoCertPathValidatorException.h"

#include <utility>

#include "sefo/security/cert/path-validation/SefoCertPath.h"

namespace sefo::security::cert {

using sefo::_rt::SefoException;

SefoCertPathValidatorException::SefoCertPathValidatorException(const SefoCertPathValidatorException& other) noexcept
    : SefoExceptionOn(other), _certPath(_copyOf(other._certPath)), _index(other._index), _reason(other._reason) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               const SefoCertPath& path, int index) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause),
      _certPath(_copyOf(&path)),
      _index(index) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               Reason reason) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}

SefoCertPathValidatorException::SefoCertPathValidatorException(std::string clazzName, int32_t lineNumber,
                                                               std::string message, const SefoException* cause,
                                                               const SefoCertPath& path, int index,
                                                               Reason reason) noexcept
    : SefoExceptionOn(std::move(clazzName), lineNumber, std::move(message), cause),
      _certPath(_copyOf(&path)),
      _index(index),
      _reason(reason) {}

SefoCertPathValidatorException::~SefoCertPathValidatorException() noexcept {
    delete _certPath;
}

SefoCertPathValidatorException& SefoCertPathValidatorException::operator=(
    const SefoCertPathValidatorException& other) noexcept {
    if (this != &other) {
        SefoExceptionOn::operator=(other);
        delete _certPath;
        _certPath = _copyOf(other._certPath);
        _index = other._index;
        _reason = other._reason;
    }
    return *this;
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
