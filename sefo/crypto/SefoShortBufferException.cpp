/*
 * Implements the error that SefoStreamTransformationFilter::doFinal raises before feeding input
 * when the output buffer is below getOutputSize. Class name, line and message go straight to
 * SefoGeneralSecurityException; this type adds no state of its own.
 */
#include "sefo/crypto/SefoShortBufferException.h"

#include <new>
#include <utility>

namespace sefo::crypto {

SefoShortBufferException::SefoShortBufferException() noexcept = default;

SefoShortBufferException::SefoShortBufferException(const SefoShortBufferException& other) noexcept = default;

// The string is taken by value and moved on, so a copy that has to allocate is made at the call,
// outside this noexcept body.
SefoShortBufferException::SefoShortBufferException(std::string clazzName, int32_t lineNumber) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber) {}

SefoShortBufferException::SefoShortBufferException(std::string clazzName, int32_t lineNumber,
                                                   std::string message) noexcept
    : SefoGeneralSecurityException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoShortBufferException::~SefoShortBufferException() noexcept = default;

SefoShortBufferException& SefoShortBufferException::operator=(const SefoShortBufferException& other) noexcept = default;

const char* SefoShortBufferException::what() const noexcept {
    return _what("sefo::crypto::SefoShortBufferException");
}

sefo::_rt::SefoException* SefoShortBufferException::createClone() const noexcept {
    // A plain new that threw would end the program inside noexcept; failed allocation gives a null
    // clone instead, which callers must expect.
    auto* clone = new (std::nothrow) SefoShortBufferException();
    if (clone != nullptr) {
        clone->_copyInDeep(*this);
    }
    return clone;
}

}  // namespace sefo::crypto
