#pragma once
// The answer to a confirmation event: the user's yes-or-no decision. Concrete
// answers add their own details (for example "the same for all further files").
#include "sefo/util/SefoInteractiveEventResponse.h"

namespace sefo {
namespace util {
namespace interaction {

class SefoConfirmationEventResponse : public SefoInteractiveEventResponse {
public:
    virtual ~SefoConfirmationEventResponse() = default;
    virtual bool getValue() = 0;

protected:
    SefoConfirmationEventResponse() = default;
};

}  // namespace interaction
}  // namespace util
}  // namespace sefo
