#pragma once
// A session handler for the transfer handler's opening tests: whether the
// session isolates applications during negotiation and whether it can carry
// operations yet are the test's to set; it is never privileged.
#include "engine/session/tests/ZyrpStubSessionHub.h"

namespace transfertest {

class TransferSessionHub : public zyrsesstest::StubSessionHub {
public:
    bool requiresApplicationIsolationOnSessionNegotiation() const override { return isolation; }
    bool isPrivileged() const override { return false; }
    bool isOperationExchangeAvailable() const override { return exchange; }
    bool isolation = false;
    bool exchange = true;
};

}  // namespace transfertest
