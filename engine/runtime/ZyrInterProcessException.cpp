#include "engine/runtime/ZyrInterProcessException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoStdException.h"

namespace _zyr::ipc {

ZyrInterProcessException::ZyrInterProcessException() noexcept = default;

ZyrInterProcessException::ZyrInterProcessException(const ZyrInterProcessException& other) noexcept
    : ZyrException() {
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
    try {
        auto* clone = new (std::nothrow) ZyrInterProcessException();
        if (clone == nullptr) {
            throw sefo::_rt::SefoStdException("_zyr::ipc::ZyrInterProcessException", 73, std::bad_alloc());
        }
        clone->_copyInDeep(*this);
        return clone;
    } catch (const sefo::_rt::SefoStdException&) {
        return nullptr;
    }
}

}  // namespace _zyr::ipc
