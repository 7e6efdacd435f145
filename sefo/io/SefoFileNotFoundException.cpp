#include "sefo/io/SefoFileNotFoundException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

SefoFileNotFoundException::SefoFileNotFoundException() noexcept = default;

SefoFileNotFoundException::SefoFileNotFoundException(const SefoFileNotFoundException& other) noexcept = default;

SefoFileNotFoundException::SefoFileNotFoundException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoIOException(std::move(clazzName), lineNumber) {}

SefoFileNotFoundException::SefoFileNotFoundException(std::string clazzName, int32_t lineNumber,
                                                     std::string message) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoFileNotFoundException::SefoFileNotFoundException(std::string clazzName, int32_t lineNumber, std::string message,
                                                     int32_t errorNumber) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message), errorNumber) {}

SefoFileNotFoundException::~SefoFileNotFoundException() noexcept = default;

SefoFileNotFoundException& SefoFileNotFoundException::operator=(const SefoFileNotFoundException& other) noexcept =
    default;

const char* SefoFileNotFoundException::what() const noexcept {
    return _what("sefo::io::SefoFileNotFoundException");
}

sefo::_rt::SefoException* SefoFileNotFoundException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoFileNotFoundException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoFileNotFoundException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoFileNotFoundException>(e);
}

}  // namespace sefo::io
