#pragma once

#include "engine/runtime/ZyrException.h"

namespace _zyr::auth {

// A failure of authentication: a malformed token, a response that cannot be
// made or checked, or a user whose identity cannot be established.
class ZyrsaAuthException : public _zyr::_rt::ZyrException {
public:
    ZyrsaAuthException() noexcept;
    ZyrsaAuthException(const ZyrsaAuthException& other) noexcept;
    ZyrsaAuthException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrsaAuthException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrsaAuthException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrsaAuthException(std::string clazzName, int32_t lineNumber, std::string message,
                       const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrsaAuthException() noexcept override;

    ZyrsaAuthException& operator=(const ZyrsaAuthException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrsaAuthException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::auth
