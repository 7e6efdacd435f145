#pragma once

#include "engine/runtime/ZyrsaAuthException.h"

namespace _zyr::auth {

// A key that authentication cannot use, such as an elliptic-curve key while
// the peer's protocol version does not support signing with one; the caller
// moves on to its next key.
class ZyrsaUnsupportedAuthKeyException : public ZyrsaAuthException {
public:
    ZyrsaUnsupportedAuthKeyException() noexcept;
    ZyrsaUnsupportedAuthKeyException(const ZyrsaUnsupportedAuthKeyException& other) noexcept;
    ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber,
                                     const sefo::_rt::SefoException* cause) noexcept;
    ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber, std::string message,
                                     const sefo::_rt::SefoException* cause) noexcept;
    ~ZyrsaUnsupportedAuthKeyException() noexcept override;

    ZyrsaUnsupportedAuthKeyException& operator=(const ZyrsaUnsupportedAuthKeyException& other) noexcept;

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrsaUnsupportedAuthKeyException& other) noexcept;
    void _destruct() noexcept;
};

}  // namespace _zyr::auth
