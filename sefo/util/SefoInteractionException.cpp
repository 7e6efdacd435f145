/*
 * Gives the interaction failure its constructors, deep copying and printed name. The constructors
 * pass their arguments straight to SefoException, which holds the data; this class adds none.
 * Assignment and createClone() both rely on _copyInDeep(), and assignment and destruction share
 * _destruct().
 */
#include "sefo/util/SefoInteractionException.h"

#include <new>

namespace sefo {
namespace util {
namespace interaction {

SefoInteractionException::SefoInteractionException() : SefoException() {}

SefoInteractionException::SefoInteractionException(const SefoInteractionException& other) : SefoException(other) {}

// The name is taken by value and moved on, so a caller passing a temporary pays for no second
// copy.
SefoInteractionException::SefoInteractionException(std::string clazzName, int32_t lineNumber)
    : SefoException(std::move(clazzName), lineNumber) {}

SefoInteractionException::SefoInteractionException(std::string clazzName, int32_t lineNumber,
                                                   const sefo::_rt::SefoException* cause)
    : SefoException(std::move(clazzName), lineNumber, cause) {}

SefoInteractionException::SefoInteractionException(std::string clazzName, int32_t lineNumber, std::string message)
    : SefoException(std::move(clazzName), lineNumber, std::move(message)) {}

SefoInteractionException::SefoInteractionException(std::string clazzName, int32_t lineNumber, std::string message,
                                                   const sefo::_rt::SefoException* cause)
    : SefoException(std::move(clazzName), lineNumber, std::move(message), cause) {}

SefoInteractionException::~SefoInteractionException() {
    _destruct();
}

SefoInteractionException& SefoInteractionException::operator=(const SefoInteractionException& other) {
    // Self-assignment has to be caught first: _destruct() would otherwise run on the very object
    // _copyInDeep() then reads.
    if (this != &other) {
        _destruct();
        _copyInDeep(other);
    }
    return *this;
}

// The text is headed by "sefo::security::SefoInteractionException" whatever namespace the class lives in:
// callers and logs match on that name.
const char* SefoInteractionException::what() const noexcept {
    return _what("sefo::security::SefoInteractionException");
}

// Returns a new object, or null if anything throws on the way, so a caller must test the result
// before using it. No exception leaves this method.
sefo::_rt::SefoException* SefoInteractionException::createClone() const {
    try {
        SefoInteractionException* clone = new SefoInteractionException();
        clone->_copyInDeep(*this);
        return clone;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace interaction
}  // namespace util
}  // namespace sefo
