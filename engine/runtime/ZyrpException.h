#pragma once

#include <cstdint>

#include "engine/runtime/ZyrException.h"

namespace _zyr::proto {

// A failure of the protocol layer. The reason is the 16-bit code that goes to
// the peer, to the operation's exit code and to the listeners; 0 means the
// thrower gave none. The reason stays out of the what() text: callers that
// report it read getReason().
class ZyrpException : public _zyr::_rt::ZyrException {
public:
    ZyrpException() noexcept;
    ZyrpException(const ZyrpException& other) noexcept;
    ZyrpException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept;
    ZyrpException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept;
    ZyrpException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept;
    ZyrpException(std::string clazzName, int32_t lineNumber, std::string message, const sefo::_rt::SefoException* cause,
                  uint16_t reason) noexcept;
    ~ZyrpException() noexcept override;

    ZyrpException& operator=(const ZyrpException& other) noexcept;

    uint16_t getReason() const noexcept { return _reason; }

    const char* what() const noexcept override;
    sefo::_rt::SefoException* createClone() const noexcept override;

protected:
    void _copyInDeep(const ZyrpException& other) noexcept;
    void _destruct() noexcept;

private:
    uint16_t _reason = 0;
};

}  // namespace _zyr::proto
