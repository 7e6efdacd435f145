#include "engine/session/channels/ZyrpSecondaryChannelBindException.h"

#include <new>
#include <utility>

namespace _zyr::proto {

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException() noexcept = default;

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException(
    const ZyrpSecondaryChannelBindException& other) noexcept
    : ZyrpException() {
    _copyInDeep(other);
}

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber,
                                                                     bool alreadyShutdown) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, 0), _alreadyShutdown(alreadyShutdown) {}

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber,
                                                                     const sefo::_rt::SefoException* cause,
                                                                     bool alreadyShutdown) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, 0), _alreadyShutdown(alreadyShutdown) {}

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message, bool alreadyShutdown) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), 0), _alreadyShutdown(alreadyShutdown) {}

ZyrpSecondaryChannelBindException::ZyrpSecondaryChannelBindException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message,
                                                                     const sefo::_rt::SefoException* cause,
                                                                     bool alreadyShutdown) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, 0),
      _alreadyShutdown(alreadyShutdown) {}

ZyrpSecondaryChannelBindException::~ZyrpSecondaryChannelBindException() noexcept {
    _destruct();
}

ZyrpSecondaryChannelBindException& ZyrpSecondaryChannelBindException::operator=(
    const ZyrpSecondaryChannelBindException& other) noexcept {
    ZyrpException::operator=(other);
    _alreadyShutdown = other._alreadyShutdown;
    return *this;
}

void ZyrpSecondaryChannelBindException::_copyInDeep(const ZyrpSecondaryChannelBindException& other) noexcept {
    ZyrpException::_copyInDeep(other);
    _alreadyShutdown = other._alreadyShutdown;
}

void ZyrpSecondaryChannelBindException::_destruct() noexcept {
    _alreadyShutdown = false;
}

const char* ZyrpSecondaryChannelBindException::what() const noexcept {
    return _what("_zyr::proto::ZyrpSecondaryChannelBindException");
}

sefo::_rt::SefoException* ZyrpSecondaryChannelBindException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpSecondaryChannelBindException(*this);
}

}  // namespace _zyr::proto
