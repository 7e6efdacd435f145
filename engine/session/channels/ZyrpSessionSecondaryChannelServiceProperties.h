#pragma once

#include <cstdint>
#include <string>

namespace _zyr::proto {

// One secondary-channel offer of the accepting side: how many channels
// (the multiple degree), on which transports and base ports, with which
// receive buffer, at which host, and whether the successive channels count
// their ports up from the base ports.
class ZyrpSessionSecondaryChannelServiceProperties {
public:
    // Owned by the caller.
    static ZyrpSessionSecondaryChannelServiceProperties* createInstance(uint16_t multipleDegree, uint16_t basePort,
                                                                        bool tcp, bool kelv, uint16_t baseKelvPort,
                                                                        bool wss, bool ws, uint64_t recvBufferSize,
                                                                        const std::string& hostname,
                                                                        bool multiplePortFromBase);
    ZyrpSessionSecondaryChannelServiceProperties() = default;
    ZyrpSessionSecondaryChannelServiceProperties(uint16_t multipleDegree, uint16_t basePort, bool tcp, bool kelv,
                                                 uint16_t baseKelvPort, bool wss, bool ws, uint64_t recvBufferSize,
                                                 const std::string& hostname, bool multiplePortFromBase);
    ZyrpSessionSecondaryChannelServiceProperties(const ZyrpSessionSecondaryChannelServiceProperties&) = default;
    ZyrpSessionSecondaryChannelServiceProperties& operator=(const ZyrpSessionSecondaryChannelServiceProperties&) =
        default;
    virtual ~ZyrpSessionSecondaryChannelServiceProperties() = default;

    // Sets every field, and logs them.
    void setup(uint16_t multipleDegree, uint16_t basePort, bool tcp, bool kelv, uint16_t baseKelvPort, bool wss,
               bool ws, uint64_t recvBufferSize, const std::string& hostname, bool multiplePortFromBase);
    // An owned copy.
    virtual ZyrpSessionSecondaryChannelServiceProperties* createClone() const;
    // Copies every field into other.
    void query(ZyrpSessionSecondaryChannelServiceProperties& other) const;

    uint16_t getMultipleDegree() const { return _multipleDegree; }
    uint16_t getBasePort() const { return _basePort; }
    bool isTcp() const { return _tcp; }
    bool isKelv() const { return _kelv; }
    uint16_t getBaseKelvPort() const { return _baseKelvPort; }
    bool isWss() const { return _wss; }
    bool isWs() const { return _ws; }
    uint64_t getRecvBufferSize() const { return _recvBufferSize; }
    const std::string& getHostname() const { return _hostname; }
    // Each channel of a Kelv offer takes the next ports after the previous
    // one's, counted from the base ports; otherwise all share the base ports.
    bool isMultiplePortFromBase() const { return _multiplePortFromBase; }

private:
    uint16_t _multipleDegree = 0;
    uint16_t _basePort = 0;
    bool _tcp = false;
    bool _kelv = false;
    uint16_t _baseKelvPort = 0;
    bool _wss = false;
    bool _ws = false;
    uint64_t _recvBufferSize = 0;
    std::string _hostname;
    bool _multiplePortFromBase = false;
};

}  // namespace _zyr::proto
