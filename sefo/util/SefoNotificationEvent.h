#pragma once
// A notice for the user; it has no answer.
// The asking subsystems derive the concrete classes and add their own data.
#include "sefo/util/SefoInteractiveEvent.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoNotificationEvent : public SefoInteractiveEvent {
public:
    SefoNotificationEvent() = default;
    virtual ~SefoNotificationEvent() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
