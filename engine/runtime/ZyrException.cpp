#include "engine/runtime/ZyrException.h"

#include <new>
#include <utility>

namespace _zyr::_rt {

ZyrException::ZyrException() noexcept = default;

ZyrException::ZyrException(const ZyrException& other) noexcept : SefoException() {
    _copyInDeep(other);
}

ZyrException::ZyrException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoException(std::move(clazzName), lineNumber) {}

ZyrException::ZyrException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, cause) {}

ZyrException::ZyrException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrException::ZyrException(std::string clazzName, int32_t lineNumber, std::string message,
                           const sefo::_rt::SefoException* cause) noexcept
    : SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

ZyrException::~ZyrException() noexcept {
    _destruct();
}

ZyrException& ZyrException::operator=(const ZyrException& other) noexcept {
    // The base assignment releases the cause held so far before it takes a
    // deep copy of the other's.
    SefoException::operator=(other);
    return *this;
}

void ZyrException::_copyInDeep(const ZyrException& other) noexcept {
    SefoException::_copyInDeep(other);
}

void ZyrException::_destruct() noexcept {}

const char* ZyrException::what() const noexcept {
    return _what("_zyr::ZyrException");
}

sefo::_rt::SefoException* ZyrException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrException(*this);
}

}  // namespace _zyr::_rt
