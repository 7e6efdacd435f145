#pragma once
// A question whose answer is a text (user name, passphrase, proxy credentials).
// The asking subsystems derive the concrete classes and add their own data.
#include "sefo/util/SefoInteractiveEvent.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoInputEvent : public SefoInteractiveEvent {
public:
    SefoInputEvent() = default;
    virtual ~SefoInputEvent() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
