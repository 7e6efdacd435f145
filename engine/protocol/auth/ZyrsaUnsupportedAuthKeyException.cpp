/*
 * Defines construction, copying and cloning for an exception class that adds no state to
 * ZyrsaAuthException. The constructors hand class name, line, message and cause on to the base,
 * copies go through _copyInDeep, and createClone builds a heap copy through the copy constructor.
 */
#include "engine/protocol/auth/ZyrsaUnsupportedAuthKeyException.h"

#include <new>
#include <utility>

namespace _zyr::auth {

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException() noexcept = default;

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException(
    const ZyrsaUnsupportedAuthKeyException& other) noexcept
    : ZyrsaAuthException() {
    // The base starts out empty here, so this call is what carries the other exception's parts
    // over; without it the copy would lose its class name, line, message and cause.
    _copyInDeep(other);
}

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrsaAuthException(std::move(clazzName), lineNumber) {}

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber,
                                                                   const sefo::_rt::SefoException* cause) noexcept
    : ZyrsaAuthException(std::move(clazzName), lineNumber, cause) {}

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber,
                                                                   std::string message) noexcept
    : ZyrsaAuthException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrsaUnsupportedAuthKeyException::ZyrsaUnsupportedAuthKeyException(std::string clazzName, int32_t lineNumber,
                                                                   std::string message,
                                                                   const sefo::_rt::SefoException* cause) noexcept
    : ZyrsaAuthException(std::move(clazzName), lineNumber, std::move(message), cause) {}

ZyrsaUnsupportedAuthKeyException::~ZyrsaUnsupportedAuthKeyException() noexcept {
    _destruct();
}

ZyrsaUnsupportedAuthKeyException& ZyrsaUnsupportedAuthKeyException::operator=(
    const ZyrsaUnsupportedAuthKeyException& other) noexcept {
    // The base assignment does the whole work, since there are no fields here to assign.
    ZyrsaAuthException::operator=(other);
    return *this;
}

void ZyrsaUnsupportedAuthKeyException::_copyInDeep(const ZyrsaUnsupportedAuthKeyException& other) noexcept {
    ZyrsaAuthException::_copyInDeep(other);
}

// There is nothing to free at this level; the base destructor runs afterwards.
void ZyrsaUnsupportedAuthKeyException::_destruct() noexcept {}

const char* ZyrsaUnsupportedAuthKeyException::what() const noexcept {
    return _what("_zyr::auth::ZyrsaUnsupportedAuthKeyException");
}

// The caller owns the result, which has this exact class and is not cut down to the base.
sefo::_rt::SefoException* ZyrsaUnsupportedAuthKeyException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrsaUnsupportedAuthKeyException(*this);
}

}  // namespace _zyr::auth
