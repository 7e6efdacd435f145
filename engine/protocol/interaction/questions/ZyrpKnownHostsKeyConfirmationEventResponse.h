#pragma once

#include "sefo/util/SefoConfirmationEventResponse.h"

namespace _zyr::proto::interaction {

// The answer to a known-hosts key question: true trusts the key.
class ZyrpKnownHostsKeyConfirmationEventResponse : public sefo::util::interaction::SefoConfirmationEventResponse {
public:
    // Owned by the caller.
    static ZyrpKnownHostsKeyConfirmationEventResponse* createInstance(bool value);

    explicit ZyrpKnownHostsKeyConfirmationEventResponse(bool value) : _value(value) {}
    ~ZyrpKnownHostsKeyConfirmationEventResponse() override = default;

    bool getValue() override { return _value; }

private:
    bool _value;
};

}  // namespace _zyr::proto::interaction
