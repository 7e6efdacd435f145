#pragma once

#include <cstdint>
#include <string>

#include "engine/transport/ZyrtIOException.h"

namespace _zyr::transport::io {

// A receive that gave up waiting at a message boundary in the short receive
// time-out mode, so that the receiving thread regains control between
// messages.
class ZyrtTimeoutException : public ZyrtIOException {
public:
    ZyrtTimeoutException() noexcept;
    ZyrtTimeoutException(const ZyrtTimeoutException& other) noexcept;
    ZyrtTimeoutException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrtTimeoutException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrtTimeoutException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~ZyrtTimeoutException() noexcept override;

    ZyrtTimeoutException& operator=(const ZyrtTimeoutException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrtTimeoutException& other) noexcept;
};

}  // namespace _zyr::transport::io
