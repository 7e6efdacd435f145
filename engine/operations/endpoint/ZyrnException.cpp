#include "engine/operations/endpoint/ZyrnException.h"

#include <new>
#include <utility>

namespace _zyr::node {

namespace {
constexpr const char* kClazz = "_zyr::node::ZyrnException";
}

ZyrnException::ZyrnException() noexcept = default;

ZyrnException::ZyrnException(const ZyrnException& other) noexcept : ZyrException() {
    _copyInDeep(other);
}

ZyrnException::ZyrnException(std::string clazzName, int32_t lineNumber) noexcept
    : ZyrException(std::move(clazzName), lineNumber) {}

ZyrnException::ZyrnException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause) noexcept
    : ZyrException(std::move(clazzName), lineNumber, cause) {}

ZyrnException::ZyrnException(std::string clazzName, int32_t lineNumber, std::string message) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message)) {}

ZyrnException::ZyrnException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause) noexcept
    : ZyrException(std::move(clazzName), lineNumber, std::move(message), cause) {}

ZyrnException::~ZyrnException() noexcept {
    _destruct();
}

ZyrnException& ZyrnException::operator=(const ZyrnException& other) noexcept {
    ZyrException::operator=(other);
    return *this;
}

void ZyrnException::_copyInDeep(const ZyrnException& other) noexcept {
    ZyrException::_copyInDeep(other);
}

void ZyrnException::_destruct() noexcept {}

const char* ZyrnException::what() const noexcept {
    return _what(kClazz);
}

sefo::_rt::SefoException* ZyrnException::createClone() const noexcept {
    // Null when memory runs out; the copy takes the cause in deep.
    return new (std::nothrow) ZyrnException(*this);
}

}  // namespace _zyr::node
