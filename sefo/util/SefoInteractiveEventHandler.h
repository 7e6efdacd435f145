#pragma once
// Performs the interaction for one event. The layer above installs a handler;
// each asking subsystem derives one that checks the event's type, asks, and
// checks the answer's type. The answer is a new object the caller deletes, or
// null when there is no answer.
#include "sefo/util/SefoInteractiveEvent.h"
#include "sefo/util/SefoInteractiveEventResponse.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoInteractiveEventHandler {
public:
    virtual ~SefoInteractiveEventHandler() = default;
    virtual SefoInteractiveEventResponse* createPerform(const SefoInteractiveEvent& event) = 0;

protected:
    SefoInteractiveEventHandler() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
