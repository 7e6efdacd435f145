#include "engine/operations/VuriException.h"

#include <new>
#include <utility>

namespace _zyr::driver {

namespace {
constexpr const char* kClazz = "_zyr::driver::VuriException";
}

VuriException::VuriException() noexcept = default;

VuriException::VuriException(const VuriException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

VuriException::VuriException(std::string clazzName, int32_t lineNumber, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber), _reason(reason) {}

VuriException::VuriException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause,
                             uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause), _reason(reason) {}

VuriException::VuriException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message), cause), _reason(reason) {}

VuriException::VuriException(std::string clazzName, int32_t lineNumber, std::string message, uint16_t reason) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)), _reason(reason) {}

VuriException::VuriException(std::string clazzName, int32_t lineNumber, bool thrownByAnotherReason) noexcept
    : ZyrException(std::move(clazzName), lineNumber), _thrownByAnotherReason(thrownByAnotherReason) {}

VuriException::~VuriException() noexcept {
    _destruct();
}

VuriException& VuriException::operator=(const VuriException& other) noexcept {
    if (this != &other) {
        ZyrException::operator=(other);
        _reason = other._reason;
        _thrownByAnotherReason = other._thrownByAnotherReason;
    }
    return *this;
}

void VuriException::_copyInDeep(const VuriException& other) noexcept {
    ZyrException::_copyInDeep(other);
    _reason = other._reason;
    _thrownByAnotherReason = other._thrownByAnotherReason;
}

void VuriException::_destruct() noexcept {
    _reason = 0;
    _thrownByAnotherReason = false;
}

const char* VuriException::what() const noexcept {
    return _what(kClazz);
}

sefo::_rt::SefoException* VuriException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) VuriException(*this);
}

}  // namespace _zyr::driver
