#include "engine/runtime/ZyrsaAuthException.h"

#include <new>
#include <utility>

namespace _zyr::auth {

ZyrsaAuthException::ZyrsaAuthException() noexcept = default;

ZyrsaAuthException::ZyrsaAuthException(const ZyrsaAuthException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

ZyrsaAuthException::ZyrsaAuthException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrException(std::move(clazzName), lineNumber) {}

ZyrsaAuthException::ZyrsaAuthException(std::string clazzName, int32_t lineNumber,
                                       const sefo::_rt::SefoException* cause) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause) {}

ZyrsaAuthException::ZyrsaAuthException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrsaAuthException::ZyrsaAuthException(std::string clazzName, int32_t lineNumber, std::string message,
                                       const sefo::_rt::SefoException* cause) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message), cause) {}

ZyrsaAuthException::~ZyrsaAuthException() noexcept {
    _destruct();
}

ZyrsaAuthException& ZyrsaAuthException::operator=(const ZyrsaAuthException& other) noexcept {
    ZyrException::operator=(other);
    return *this;
}

void ZyrsaAuthException::_copyInDeep(const ZyrsaAuthException& other) noexcept {
    ZyrException::_copyInDeep(other);
}

void ZyrsaAuthException::_destruct() noexcept {}

const char* ZyrsaAuthException::what() const noexcept {
    return _what("_zyr::auth::ZyrsaAuthException");
}

sefo::_rt::SefoException* ZyrsaAuthException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrsaAuthException(*this);
}

}  // namespace _zyr::auth
