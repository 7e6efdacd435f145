/*
 * Gives one error condition its own catchable type while adding no state to ZyrpException. The
 * constructors pass class name, line, message and cause through to the base, with 0 as the last
 * argument each time. Copy construction and createClone share one path: an empty object is made
 * first and then filled by _copyInDeep.
 */
#include "engine/protocol/security/ZyrpIncompatibleProtocolVersionException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException() noexcept = default;

ZyrpIncompatibleProtocolVersionException::ZyrpIncompatibleProtocolVersionException(
    const ZyrpIncompatibleProtocolVersionException& other) noexcept
    : ZyrpException() {
    // The base was default-constructed above, so this call alone carries the other's contents
    // over. Inside a constructor it resolves to this class's version, even when a derived object
    // is being built.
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
    ZyrpException::operator=(other);
    return *this;
}

void ZyrpIncompatibleProtocolVersionException::_copyInDeep(
    const ZyrpIncompatibleProtocolVersionException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

// Empty because the class has nothing of its own to release. A field added here would need
// handling in this method and in _copyInDeep.
void ZyrpIncompatibleProtocolVersionException::_destruct() noexcept {}

const char* ZyrpIncompatibleProtocolVersionException::what() const noexcept {
    return _what("_zyr::proto::msg::ZyrpIncompatibleProtocolVersionException");
}

// Returns a new heap object that nothing here keeps hold of, or null when memory runs out, so the
// result has to be checked. The throw below never leaves the function, because the catch at its
// end turns it into null; under noexcept an escaping exception would terminate the program.
sefo::_rt::SefoException* ZyrpIncompatibleProtocolVersionException::createClone() const noexcept {
    try {
        auto* clone = new (std::nothrow) ZyrpIncompatibleProtocolVersionException();
        if (clone == nullptr) {
            throw sefo::_rt::SefoStdException("_zyr::proto::msg::ZyrpIncompatibleProtocolVersionException", __LINE__,
                                              std::bad_alloc());
        }
        clone->_copyInDeep(*this);
        return clone;
    } catch (const sefo::_rt::SefoStdException&) {
        return nullptr;
    }
}

}  // namespace _zyr::proto::msg
