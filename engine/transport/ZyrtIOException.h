#pragma once

#include <cstdint>
#include <string>

#include "sefo/io/SefoIOException.h"

namespace _zyr::transport::io {

// A failure of a byte transport: the socket, Kelv or WebSocket connection
// under a message endpoint broke, was closed or stalled beyond its I/O
// time-out.
class ZyrtIOException : public sefo::io::SefoIOException {
public:
    ZyrtIOException() noexcept;
    ZyrtIOException(const ZyrtIOException& other) noexcept;
    ZyrtIOException(std::string clazzName, int32_t lineNumber) noexcept;
    ZyrtIOException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept;
    ZyrtIOException(std::string clazzName, int32_t lineNumber, std::string message) noexcept;
    ~ZyrtIOException() noexcept override;

    ZyrtIOException& operator=(const ZyrtIOException& other) noexcept;

    const char* what() const noexcept override;
    // A new heap copy owned by the caller; null when memory runs out.
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrtIOException& other) noexcept;
};

}  // namespace _zyr::transport::io
