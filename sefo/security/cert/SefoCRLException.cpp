#include "sefo/security/cert/SefoCRLException.h"

#include <new>
#include <utility>

namespace sefo::security::cert {

SefoCRLException::SefoCRLException() noexcept = default;

SefoCRLException::SefoCRLException(const SefoCRLException& other) noexcept = default;

SefoCRLException::SefoCRLException(std::string clazzName, int32_t lineNumber) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoCRLException::SefoCRLException(std::string clazzName, int32_t lineNumber,
                                   const sefo::_rt::SefoException* cause) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, cause) {}

SefoCRLException::SefoCRLException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoCRLException::SefoCRLException(std::string clazzName, int32_t lineNumber, std::string message,
                                   const sefo::_rt::SefoException* cause) noexcept
    : sefo::security::SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoCRLException::~SefoCRLException() noexcept = default;

SefoCRLException& SefoCRLException::operator=(const SefoCRLException& other) noexcept = default;

const char* SefoCRLException::what() const noexcept {
    return _what("sefo::security::cert::SefoCRLException");
}

sefo::_rt::SefoException* SefoCRLException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoCRLException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::security::cert
