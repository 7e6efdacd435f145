#pragma once
// The root of every answer an interaction handler returns.
// The asking subsystems derive the concrete classes and add their own data.

namespace sefo {
namespace util {
namespace interaction {

class SefoInteractiveEventResponse {
public:
    SefoInteractiveEventResponse() = default;
    virtual ~SefoInteractiveEventResponse() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
