#pragma once
// The answer to an input event: the text the user entered, handed out as a copy.
#include <string>

#include "sefo/util/SefoInteractiveEventResponse.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoInputEventResponse : public SefoInteractiveEventResponse {
public:
    virtual ~SefoInputEventResponse() = default;
    virtual std::string getValue() = 0;

protected:
    SefoInputEventResponse() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
