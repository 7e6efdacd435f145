/*
 * Implements an exception that hands its class name, line, message and cause on to SefoException
 * and adds its own heading and cloning. Destructor, assignment and createClone share two helpers,
 * _destruct to release the contents and _copyInDeep to take over those of another object.
 */
#include "sefo/util/SefoDataFormatException.h"

#include <new>

namespace sefo {
namespace util {
namespace zip {

SefoDataFormatException::SefoDataFormatException() : SefoException() {}

SefoDataFormatException::SefoDataFormatException(const SefoDataFormatException& other) : SefoException(other) {}

SefoDataFormatException::SefoDataFormatException(std::string clazzName, int32_t lineNumber)
    : SefoException(std::move(clazzName), lineNumber) {}

SefoDataFormatException::SefoDataFormatException(std::string clazzName, int32_t lineNumber,
                                                 const sefo::_rt::SefoException* cause)
    : SefoException(std::move(clazzName), lineNumber, cause) {}

SefoDataFormatException::SefoDataFormatException(std::string clazzName, int32_t lineNumber, std::string message)
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoDataFormatException::SefoDataFormatException(std::string clazzName, int32_t lineNumber, std::string message,
                                                 const sefo::_rt::SefoException* cause)
    : SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoDataFormatException::~SefoDataFormatException() {
    _destruct();
}

SefoDataFormatException& SefoDataFormatException::operator=(const SefoDataFormatException& other) {
    // Without this test a self-assignment would release the contents and then copy from the same,
    // already emptied object.
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

// The text is headed by "sefo::_rt::SefoDataFormatException" whatever namespace the class lives in:
// callers and logs match on that name.
const char* SefoDataFormatException::what() const noexcept {
    return _what("sefo::_rt::SefoDataFormatException");
}

// The clone has the class of this object even when called through a base pointer, and belongs to
// the caller. A failure while allocating or copying is reported as null, not thrown, so the result
// must be checked before use.
sefo::_rt::SefoException* SefoDataFormatException::createClone() const {
    try {
        SefoDataFormatException* clone = new SefoDataFormatException();
        clone->_copyInDeep(*this);
        return clone;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace zip
}  // namespace util
}  // namespace sefo
