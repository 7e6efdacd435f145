#include "sefo/rt/SefoUnpermittedOperationException.h"

#include <new>
#include <utility>

#include "sefo/rt/SefoClazz.h"

namespace sefo::_rt {

SefoUnpermittedOperationException::SefoUnpermittedOperationException() noexcept = default;

SefoUnpermittedOperationException::SefoUnpermittedOperationException(
    const SefoUnpermittedOperationException& other) noexcept = default;

SefoUnpermittedOperationException::SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber) {}

SefoUnpermittedOperationException::SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, cause) {}

SefoUnpermittedOperationException::SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoUnpermittedOperationException::SefoUnpermittedOperationException(std::string clazzName, int32_t lineNumber,
                                                                     std::string message,
                                                                     const sefo::_rt::SefoException* cause) noexcept
    : SefoRuntimeException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoUnpermittedOperationException::~SefoUnpermittedOperationException() noexcept = default;

SefoUnpermittedOperationException& SefoUnpermittedOperationException::operator=(
    const SefoUnpermittedOperationException& other) noexcept = default;

const char* SefoUnpermittedOperationException::what() const noexcept {
    return _what("sefo::_rt::SefoUnpermittedOperationException");
}

sefo::_rt::SefoException* SefoUnpermittedOperationException::createClone() const noexcept {
    auto* clone = new (std::nothrow) SefoUnpermittedOperationException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

bool SefoUnpermittedOperationException::clazzOf(const sefo::_rt::SefoException& e) noexcept {
    return sefo::_rt::isExactClass<SefoUnpermittedOperationException>(e);
}

}  // namespace sefo::_rt
