#include "engine/tools-api/ZyrTerminalException.h"

#include <new>
#include <utility>

namespace zyr::terminal {

namespace {
constexpr const char* kClazz = "zyr::terminal::ZyrTerminalException";
}

ZyrTerminalException::ZyrTerminalException() noexcept = default;

ZyrTerminalException::ZyrTerminalException(const ZyrTerminalException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

ZyrTerminalException::ZyrTerminalException(std::string clazzName, int32_t lineNumber, uint8_t exitCode,
                                           uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalException::ZyrTerminalException(std::string clazzName, int32_t lineNumber,
                                           const sefo::_rt::SefoException* cause, uint8_t exitCode,
                                           uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalException::ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message,
                                           uint8_t exitCode, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalException::ZyrTerminalException(std::string clazzName, int32_t lineNumber, std::string message,
                                           const sefo::_rt::SefoException* cause, uint8_t exitCode,
                                           uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message), cause), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalException::~ZyrTerminalException() noexcept {
    _destruct();
}

ZyrTerminalException& ZyrTerminalException::operator=(const ZyrTerminalException& other) noexcept {
    ZyrException::operator=(other);
    _exitCode = other._exitCode;
    _reason = other._reason;
    return *this;
}

void ZyrTerminalException::_copyInDeep(const ZyrTerminalException& other) noexcept {
    ZyrException::_copyInDeep(other);
    _exitCode = other._exitCode;
    _reason = other._reason;
}

void ZyrTerminalException::_destruct() noexcept {}

const char* ZyrTerminalException::what() const noexcept {
    return _what(kClazz);
}

sefo::_rt::SefoException* ZyrTerminalException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrTerminalException(*this);
}

}  // namespace zyr::terminal
