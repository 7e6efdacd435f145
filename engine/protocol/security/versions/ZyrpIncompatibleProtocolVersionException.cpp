/*
 * Implements the exception thrown when a protocol version is refused, by passing its work on to
 * ZyrpException. The constructors differ in whether they take a message, a cause or both, and each
 * passes 0 as the last argument. Copying goes through _copyInDeep, and createClone builds on the
 * copy constructor, so a change to copying reaches clones too.
 */
#include "engine/protocol/security/versions/ZyrpIncompatibleProtocolVersionException.h"

#include <new>
#include <utility>

namespace _zyr::proto::msg {

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException() noexcept = default;

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(
    const ZyrpIncompatibleProtocolVersionException& other) noexcept
    : ZyrpException() {
    // The base is default-constructed first, and this call then fills it from other. As everything
    // here is noexcept, an exception that escaped the copy would end the program through
    // std::terminate.
    _copyInDeep(other);
}

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(std::string clazzName,
                                                                                   int32_t lineNumber) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, 0) {}

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(
    std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, 0) {}

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(std::string clazzName,
                                                                                   int32_t lineNumber,
                                                                                   std::string message) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), 0) {}

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(
    std::string clazzName, int32_t lineNumber, std::string message, const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, 0) {}

ZyrpIncompatibleProtocolVersionException::~ZyrpIncompatibleProtocolVersionException() noexcept {
    _destruct();
}

ZyrpIncompatibleProtocolVersionException& ZyrpIncompatibleProtocolVersionException::operator=(
    const ZyrpIncompatibleProtocolVersionException& other) noexcept {
    // The class adds no state of its own here, so assigning the base part is enough; a new field
    // would have to be copied here and in _copyInDeep.
    ZyrpException::operator=(other);
    return *this;
}

void ZyrpIncompatibleProtocolVersionException::_copyInDeep(
    const ZyrpIncompatibleProtocolVersionException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

// Empty because there is nothing of its own to release.
void ZyrpIncompatibleProtocolVersionException::_destruct() noexcept {}

const char* ZyrpIncompatibleProtocolVersionException::what() const noexcept {
    // The text equals CLASS_NAME_ in the header; a rename must change both.
    return _what("_zyr::proto::msg::ZyrpIncompatibleProtocolVersionException");
}

sefo::_rt::SefoException* ZyrpIncompatibleProtocolVersionException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpIncompatibleProtocolVersionException(*this);
}

}  // namespace _zyr::proto::msg
