#include "engine/runtime/ZyrpException.h"

#include <new>
#include <utility>

namespace _zyr::proto {

ZyrpException::ZyrpException() noexcept = default;

ZyrpException::ZyrpException(const ZyrpException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

ZyrpException::ZyrpException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber), _reason(reason) {}

ZyrpException::ZyrpException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                             uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause), _reason(reason) {}

ZyrpException::ZyrpException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)), _reason(reason) {}

ZyrpException::ZyrpException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}

ZyrpException::~ZyrpException() noexcept {
    _destruct();
}

ZyrpException& ZyrpException::operator=(const ZyrpException& other) noexcept {
    ZyrException::operator=(other);
    _reason = other._reason;
    return *this;
}

void ZyrpException::_copyInDeep(const ZyrpException& other) noexcept {
    ZyrException::_copyInDeep(other);
    _reason = other._reason;
}

void ZyrpException::_destruct() noexcept {}

const char* ZyrpException::what() const noexcept {
    return _what("_zyr::proto::ZyrpException");
}

sefo::_rt::SefoException* ZyrpException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpException(*this);
}

}  // namespace _zyr::proto
