#pragma once

#include "engine/operations/login/ZyrnInitiatorLoginProperties.h"

namespace _zyr::node {

// Everything a terminal needs to connect and log in: host, port, transport,
// time-outs, bandwidth limits, statistics, authentication and security, and
// the login's features that may be given up. Copies are deep.
class ZyrnTerminalEndPointInitiatorProperties : public ZyrnInitiatorLoginProperties {
public:
    ZyrnTerminalEndPointInitiatorProperties() = default;
    ZyrnTerminalEndPointInitiatorProperties(const ZyrnTerminalEndPointInitiatorProperties& other) = default;
    ZyrnTerminalEndPointInitiatorProperties& operator=(const ZyrnTerminalEndPointInitiatorProperties& other) = default;
    ~ZyrnTerminalEndPointInitiatorProperties() override = default;

    ZyrnTerminalEndPointInitiatorProperties* createClone() const override;
};

}  // namespace _zyr::node
