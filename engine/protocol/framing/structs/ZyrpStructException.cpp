#include "engine/protocol/framing/structs/ZyrpStructException.h"

#include <new>
#include <utility>

namespace _zyr::proto::msg::_struct {

namespace {
constexpr const char* kClazz = "_zyr::proto::msg::_struct::ZyrpStructException";
}

ZyrpStructException::ZyrpStructException() noexcept = default;

ZyrpStructException::ZyrpStructException(const ZyrpStructException& other) noexcept : ZyrpException() {
    _copyInDeep(other);
}

ZyrpStructException::ZyrpStructException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, 0) {}

ZyrpStructException::ZyrpStructException(std::string clazzName, int32_t lineNumber,
                                         const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, cause, 0) {}

ZyrpStructException::ZyrpStructException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), 0) {}

ZyrpStructException::ZyrpStructException(std::string clazzName, int32_t lineNumber, std::string message,
                                         const sefo::_rt::SefoException* cause) noexcept
    : ZyrpException(std::move(clazzName), lineNumber, std::move(message), cause, 0) {}

ZyrpStructException::~ZyrpStructException() noexcept {
    _destruct();
}

ZyrpStructException& ZyrpStructException::operator=(const ZyrpStructException& other) noexcept {
    ZyrpException::operator=(other);
    return *this;
}

void ZyrpStructException::_copyInDeep(const ZyrpStructException& other) noexcept {
    ZyrpException::_copyInDeep(other);
}

void ZyrpStructException::_destruct() noexcept {}

const char* ZyrpStructException::what() const noexcept {
    return _what(kClazz);
}

sefo::_rt::SefoException* ZyrpStructException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrpStructException(*this);
}

}  // namespace _zyr::proto::msg::_struct
