#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace _zyr::proto {

// One secondary-channel offer of the accepting side: how many channels, on
// which transports and ports, with which receive buffer, at which host.
class ZyrpSessionSecondaryChannelServiceProperties {
public:
    ZyrpSessionSecondaryChannelServiceProperties() = default;
    virtual ~ZyrpSessionSecondaryChannelServiceProperties() = default;

    // An owned copy.
    ZyrpSessionSecondaryChannelServiceProperties* createClone() const;
    // Copies every field into other.
    void query(ZyrpSessionSecondaryChannelServiceProperties& other) const;

    void setNumberOfChannels(uint16_t n) { _numberOfChannels = n; }
    uint16_t getNumberOfChannels() const { return _numberOfChannels; }
    void setTcpBasePort(uint16_t port) { _tcpBasePort = port; }
    uint16_t getTcpBasePort() const { return _tcpBasePort; }
    void setTcpAllowed(bool on) { _tcpAllowed = on; }
    bool isTcpAllowed() const { return _tcpAllowed; }
    void setKelvAllowed(bool on) { _kelvAllowed = on; }
    bool isKelvAllowed() const { return _kelvAllowed; }
    void setKelvBasePort(uint16_t port) { _kelvBasePort = port; }
    uint16_t getKelvBasePort() const { return _kelvBasePort; }
    void setWebSocketSecureAllowed(bool on) { _webSocketSecureAllowed = on; }
    bool isWebSocketSecureAllowed() const { return _webSocketSecureAllowed; }
    void setWebSocketPlainAllowed(bool on) { _webSocketPlainAllowed = on; }
    bool isWebSocketPlainAllowed() const { return _webSocketPlainAllowed; }
    void setReceiveBufferSize(uint64_t size) { _receiveBufferSize = size; }
    uint64_t getReceiveBufferSize() const { return _receiveBufferSize; }
    void setHostname(const std::string& name) { _hostname = name; }
    const std::string& getHostname() const { return _hostname; }
    // Each channel of a Kelv offer takes the next ports after the previous
    // one's, counted from the base ports; otherwise all share the base ports.
    void setMultiplePortFromBase(bool on) { _multiplePortFromBase = on; }
    bool isMultiplePortFromBase() const { return _multiplePortFromBase; }
    // The ports of the channels, one per channel counted from the base port.
    void setPorts(const std::vector<uint16_t>& ports) { _ports = ports; }
    const std::vector<uint16_t>& getPorts() const { return _ports; }

private:
    uint16_t _numberOfChannels = 0;
    uint16_t _tcpBasePort = 0;
    bool _tcpAllowed = false;
    bool _kelvAllowed = false;
    uint16_t _kelvBasePort = 0;
    bool _webSocketSecureAllowed = false;
    bool _webSocketPlainAllowed = false;
    uint64_t _receiveBufferSize = 0;
    std::string _hostname;
    bool _multiplePortFromBase = false;
    std::vector<uint16_t> _ports;
};

}  // namespace _zyr::proto
