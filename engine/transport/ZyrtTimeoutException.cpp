/*
 * Builds, copies and clones the time-out exception, which adds no state of its own: class name,
 * line, cause and message all go to ZyrtIOException. Copy construction fills the object through
 * _copyInDeep, and createClone takes that same path.
 */
#include "engine/transport/ZyrtTimeoutException.h"

#include <new>
#include <utility>

namespace _zyr::transport::io {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtTimeoutException";
}

ZyrtTimeoutException::ZyrtTimeoutException() noexcept = default;

ZyrtTimeoutException::ZyrtTimeoutException(const ZyrtTimeoutException& other) noexcept : ZyrtIOException() {
    // A field added to this class would have to be copied in _copyInDeep and also in operator=,
    // which goes straight to the base's.
    _copyInDeep(other);
}

ZyrtTimeoutException::ZyrtTimeoutException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrtIOException(std::move(clazzName), lineNumber) {}

ZyrtTimeoutException::ZyrtTimeoutException(std::string clazzName, int32_t lineNumber,
                                           const sefo::_rt::SefoException* cause) noexcept
    : ZyrtIOException(std::move(clazzName), lineNumber, cause) {}

ZyrtTimeoutException::ZyrtTimeoutException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : ZyrtIOException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrtTimeoutException::~ZyrtTimeoutException() noexcept = default;

ZyrtTimeoutException& ZyrtTimeoutException::operator=(const ZyrtTimeoutException& other) noexcept {
    ZyrtIOException::operator=(other);
    return *this;
}

void ZyrtTimeoutException::_copyInDeep(const ZyrtTimeoutException& other) noexcept {
    ZyrtIOException::_copyInDeep(other);
}

const char* ZyrtTimeoutException::what() const noexcept {
    return _what(CLAZZ);
}

sefo::_rt::SefoException* ZyrtTimeoutException::createClone() const noexcept {
    // The clone keeps the time-out type, and running out of memory yields null instead of an
    // exception.
    return new (std::nothrow) ZyrtTimeoutException(*this);
}

}  // namespace _zyr::transport::io
