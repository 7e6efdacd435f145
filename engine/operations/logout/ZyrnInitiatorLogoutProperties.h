#pragma once

#include <cstdint>
#include <string>

#include "engine/operations/endpoint/properties/ZyrnInitiatorProperties.h"

namespace _zyr::node {

// The logout's settings: the base settings, which give the operation its
// option word, and a host and port that nothing sends.
class ZyrnInitiatorLogoutProperties : public ZyrnInitiatorProperties {
public:
    ZyrnInitiatorLogoutProperties() = default;
    ZyrnInitiatorLogoutProperties(const ZyrnInitiatorLogoutProperties& other) = default;
    ZyrnInitiatorLogoutProperties& operator=(const ZyrnInitiatorLogoutProperties& other) = default;
    ~ZyrnInitiatorLogoutProperties() override = default;

    ZyrnInitiatorLogoutProperties* createClone() const override;

    const std::string& getHost() const { return _host; }
    void setHost(const std::string& host) { _host = host; }
    uint16_t getPort() const { return _port; }
    void setPort(uint16_t port) { _port = port; }

private:
    std::string _host;
    uint16_t _port = 0;
};

}  // namespace _zyr::node
