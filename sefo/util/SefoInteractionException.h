#pragma once
// Thrown by an interaction handler that is asked a question it cannot put.

#include "sefo/rt/SefoExceptionOn.h"  // An interaction with the user failed: a handler produced an answer of the wrong type.
#include <string>

#include "sefo/rt/SefoException.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoInteractionException : public sefo::_rt::SefoExceptionOn<SefoInteractionException, sefo::_rt::SefoException> {
public:
    static constexpr const char* CLASS_NAME_ = "sefo::security::SefoInteractionException";
    using SefoExceptionOn::SefoExceptionOn;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
