/*
 * Implements a transport I/O exception that keeps no state of its own: construction, copying and
 * assignment are handed to SefoIOException, while what and createClone supply what depends on the
 * concrete class.
 */
#include "engine/transport/ZyrtIOException.h"

#include <new>
#include <utility>

namespace _zyr::transport::io {

namespace {
const char* const CLAZZ = "_zyr::transport::ZyrtIOException";
}

ZyrtIOException::ZyrtIOException() noexcept = default;

// The base starts out default-constructed; _copyInDeep then fills it from other.
ZyrtIOException::ZyrtIOException(const ZyrtIOException& other) noexcept : SefoIOException() {
    _copyInDeep(other);
}

ZyrtIOException::ZyrtIOException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoIOException(std::move(clazzName), lineNumber) {}

ZyrtIOException::ZyrtIOException(std::string clazzName, int32_t lineNumber,
                                 const sefo::_rt::SefoException* cause) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, cause) {}

ZyrtIOException::ZyrtIOException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrtIOException::~ZyrtIOException() noexcept = default;

ZyrtIOException& ZyrtIOException::operator=(const ZyrtIOException& other) noexcept {
    SefoIOException::operator=(other);
    return *this;
}

void ZyrtIOException::_copyInDeep(const ZyrtIOException& other) noexcept {
    SefoIOException::_copyInDeep(other);
}

const char* ZyrtIOException::what() const noexcept {
    return _what(CLAZZ);
}

// Callers must expect null: nothrow new reports a failed allocation that way, where a throwing new
// would terminate the program from this noexcept function.
sefo::_rt::SefoException* ZyrtIOException::createClone() const noexcept {
    return new (std::nothrow) ZyrtIOException(*this);
}

}  // namespace _zyr::transport::io
