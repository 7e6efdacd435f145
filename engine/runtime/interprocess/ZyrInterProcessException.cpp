#include "engine/runtime/interprocess/ZyrInterProcessException.h"

#include <new>
#include <utility>

namespace _zyr::ipc {

ZyrInterProcessException::ZyrInterProcessException() noexcept = default;

ZyrInterProcessException::ZyrInterProcessException(const ZyrInterProcessException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

ZyrInterProcessException::ZyrInterProcessException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrException(std::move(clazzName), lineNumber) {}

ZyrInterProcessException::ZyrInterProcessException(std::string clazzName, int32_t lineNumber,
                                                   const sefo::_rt::SefoException* cause) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause) {}

ZyrInterProcessException::ZyrInterProcessException(std::string clazzName, int32_t lineNumber,
                                                   std::string message) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrInterProcessException::~ZyrInterProcessException() noexcept {
    _destruct();
}

ZyrInterProcessException& ZyrInterProcessException::operator=(const ZyrInterProcessException& other) noexcept {
    ZyrException::operator=(other);
    return *this;
}

void ZyrInterProcessException::_copyInDeep(const ZyrInterProcessException& other) noexcept {
    ZyrException::_copyInDeep(other);
}

void ZyrInterProcessException::_destruct() noexcept {}

const char* ZyrInterProcessException::what() const noexcept {
    return _what("_zyr::ipc::ZyrInterProcessException");
}

sefo::_rt::SefoException* ZyrInterProcessException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrInterProcessException(*this);
}

}  // namespace _zyr::ipc
