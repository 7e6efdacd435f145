#pragma once
// A yes-or-no question to the user (overwrite this file? accept this host key?).
// The asking subsystems derive the concrete classes and add their own data.
#include "sefo/util/SefoInteractiveEvent.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoConfirmationEvent : public SefoInteractiveEvent {
public:
    SefoConfirmationEvent() = default;
    virtual ~SefoConfirmationEvent() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
