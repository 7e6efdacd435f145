#pragma once
// An interaction with the user failed: a handler produced an answer of the wrong type.
#include <string>

#include "sefo/rt/SefoException.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoInteractionException : public sefo::_rt::SefoException {
public:
    SefoInteractionException();
    SefoInteractionException(const SefoInteractionException& other);
    SefoInteractionException(std::string clazzName, int32_t lineNumber);
    SefoInteractionException(std::string clazzName, int32_t lineNumber, const sefo::_rt::SefoException* cause);
    SefoInteractionException(std::string clazzName, int32_t lineNumber, std::string message);
    SefoInteractionException(std::string clazzName, int32_t lineNumber, std::string message,
                             const sefo::_rt::SefoException* cause);
    virtual ~SefoInteractionException();
    SefoInteractionException& operator=(const SefoInteractionException& other);

    virtual const char* what() const noexcept override;
    virtual sefo::_rt::SefoException* createClone() const override;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
