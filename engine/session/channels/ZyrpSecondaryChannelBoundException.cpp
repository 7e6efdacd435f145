/*
 * Gives the exception its construction, copying, naming and cloning by passing the work on to
 * ZyrpException. The class adds no state of its own here, so the base holds whatever has to be
 * copied. Copy construction and createClone both end in _copyInDeep, while assignment goes through
 * the base operator.
 */
#include "engine/session/channels/ZyrpSecondaryChannelBoundException.h"

#include <new>
#include <utility>

namespace _zyr::proto {

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException() noexcept = default;

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(
    const ZyrpSecondaryChannelBoundException& other) noexcept
    : ZyrpException() {
    // The base was default-constructed just before, so the other exception's contents arrive only
    // through this call; without it the copy would be empty.
    _copyInDeep(other);
}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       const sefo::_rt::SefoException* cause,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       std::string message, uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), reason) {}

ZyrpSecondaryChannelBoundException::ZyrpSecondaryChannelBoundException(std::string clazzName, int32_t lineNumber,
                                                                       std::string message,
                                                                       const sefo::_rt::SefoException* cause,
                                                                       uint16_t reason) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, reason) {}

ZyrpSecondaryChannelBoundException::~ZyrpSecondaryChannelBoundException() noexcept {
    _destruct();
}

ZyrpSecondaryChannelBoundException& ZyrpSecondaryChannelBoundException::operator=(
    const ZyrpSecondaryChannelBoundException& other) noexcept {
    // The base assignment does the whole job, as there is nothing further to carry over at this
    // level.
    ZyrpException::operator=(other);
    return *this;
}

void ZyrpSecondaryChannelBoundException::_copyInDeep(const ZyrpSecondaryChannelBoundException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

// Empty because this level owns nothing to release; the base destructor runs afterwards and cleans
// up its own part.
void ZyrpSecondaryChannelBoundException::_destruct() noexcept {}

const char* ZyrpSecondaryChannelBoundException::what() const noexcept {
    return _what("_zyr::proto::ZyrpSecondaryChannelBoundException");
}

// Returns a new object of this same class, which the caller has to delete. The non-throwing form
// of new matters because an exception leaving a noexcept method would end the process.
sefo::_rt::SefoException* ZyrpSecondaryChannelBoundException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpSecondaryChannelBoundException(*this);
}

}  // namespace _zyr::proto
