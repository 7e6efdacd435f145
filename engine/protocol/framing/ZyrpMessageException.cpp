/*
 * Builds, copies and clones the exception that reports a failed protocol message. The constructors
 * hand class name, line and the optional text and cause to ZyrpException with a final 0 as the
 * reason, while copying, assignment and the text of what are left to the base as well.
 */
#include "engine/protocol/framing/ZyrpMessageException.h"

#include <new>
#include <utility>

namespace _zyr::proto::msg {

namespace {
constexpr const char* kClazz = "_zyr::proto::msg::ZyrpMessageException";
}

ZyrpMessageException::ZyrpMessageException() noexcept = default;

// Starts from an empty base and fills it through _copyInDeep, so that construction by copy, and
// with it createClone, takes the deep path.
ZyrpMessageException::ZyrpMessageException(const ZyrpMessageException& other) noexcept : ZyrpException() {
    _copyInDeep(other);
}

ZyrpMessageException::ZyrpMessageException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, 0) {}

ZyrpMessageException::ZyrpMessageException(std::string clazzName, int32_t lineNumber,
                                           const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, 0) {}

ZyrpMessageException::ZyrpMessageException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), 0) {}

ZyrpMessageException::ZyrpMessageException(std::string clazzName, int32_t lineNumber, std::string message,
                                           const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, 0) {}

ZyrpMessageException::~ZyrpMessageException() noexcept {
    _destruct();
}

ZyrpMessageException& ZyrpMessageException::operator=(const ZyrpMessageException& other) noexcept {
    ZyrpException::operator=(other);
    return *this;
}

void ZyrpMessageException::_copyInDeep(const ZyrpMessageException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

void ZyrpMessageException::_destruct() noexcept {}

// The fixed class name is passed along so that the base can build the text for this type.
const char* ZyrpMessageException::what() const noexcept {
    return _what(kClazz);
}

// The method is noexcept, so a throwing new would end the process when memory runs out; the caller
// has to check the result for null.
sefo::_rt::SefoException* ZyrpMessageException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpMessageException(*this);
}

}  // namespace _zyr::proto::msg
