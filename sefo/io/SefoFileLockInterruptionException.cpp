#include "sefo/io/SefoFileLockInterruptionException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::io {

SefoFileLockInterruptionException::SefoFileLockInterruptionException() noexcept = default;

SefoFileLockInterruptionException::SefoFileLockInterruptionException(
    const SefoFileLockInterruptionException& other) noexcept = default;

SefoFileLockInterruptionException::SefoFileLockInterruptionException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoIOException(std::move(clazzName), lineNumber) {}

SefoFileLockInterruptionException::SefoFileLockInterruptionException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message) noexcept
    : SefoIOException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoFileLockInterruptionException::~SefoFileLockInterruptionException() noexcept = default;

SefoFileLockInterruptionException& SefoFileLockInterruptionException::operator=(
    const SefoFileLockInterruptionException& other) noexcept = default;

const char* SefoFileLockInterruptionException::what() const noexcept {
    return _what("sefo::io::SefoFileLockInterruptionException");
}

sefo::_rt::SefoException* SefoFileLockInterruptionException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoFileLockInterruptionException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoFileLockInterruptionException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoFileLockInterruptionException>(e);
}

}  // namespace sefo::io
