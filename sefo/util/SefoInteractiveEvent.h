#pragma once
// The root of every event handed to an interaction handler: a question to
// the user or a notice for the user.
// The asking subsystems derive the concrete classes and add their own data.

namespace sefo {
namespace util {
namespace interaction {

class SefoInteractiveEvent {
public:
    SefoInteractiveEvent() = default;
    virtual ~SefoInteractiveEvent() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
