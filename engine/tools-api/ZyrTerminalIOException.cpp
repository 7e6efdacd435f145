#include "engine/tools-api/ZyrTerminalIOException.h"

#include <new>
#include <utility>

namespace zyr::terminal {

namespace {
constexpr const char* kClazz = "zyr::terminal::ZyrTerminalIOException";
}

ZyrTerminalIOException::ZyrTerminalIOException() noexcept = default;

ZyrTerminalIOException::ZyrTerminalIOException(const ZyrTerminalIOException& other) noexcept : SefoIOException() {
    _copyInDeep(other);
}

ZyrTerminalIOException::ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, uint8_t exitCode,
                                               uint16_t reason) noexcept
    : SefoIOException(std::move(clazzName), lineNumber), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalIOException::ZyrTerminalIOException(std::string clazzName, int32_t lineNumber,
                                               const sefo::_rt::SefoException* cause, uint8_t exitCode,
                                               uint16_t reason) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, cause), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalIOException::ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, std::string message,
                                               uint8_t exitCode, uint16_t reason) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message)), _exitCode(exitCode), _reason(reason) {}

ZyrTerminalIOException::ZyrTerminalIOException(std::string clazzName, int32_t lineNumber, std::string message,
                                               const sefo::_rt::SefoException* cause, uint8_t exitCode,
                                               uint16_t reason) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message), cause),
      _exitCode(exitCode),
      _reason(reason) {}

ZyrTerminalIOException::~ZyrTerminalIOException() noexcept {
    _destruct();
}

ZyrTerminalIOException& ZyrTerminalIOException::operator=(const ZyrTerminalIOException& other) noexcept {
    SefoIOException::operator=(other);
    _exitCode = other._exitCode;
    _reason = other._reason;
    return *this;
}

void ZyrTerminalIOException::_copyInDeep(const ZyrTerminalIOException& other) noexcept {
    SefoIOException::_copyInDeep(other);
    _exitCode = other._exitCode;
    _reason = other._reason;
}

void ZyrTerminalIOException::_destruct() noexcept {}

const char* ZyrTerminalIOException::what() const noexcept {
    return _what(kClazz);
}

sefo::_rt::SefoException* ZyrTerminalIOException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrTerminalIOException(*this);
}

}  // namespace zyr::terminal
