#pragma once

#include <cstdint>
#include <string>

namespace _zyr::proto {

// The established connections of one transport kind in a session: whether
// the primary channel is of this kind, how many connections (the primary
// one included) and the transport's description, from the first connection
// counted.
class ZyrpProtocolChannelsEstablishedInfo {
public:
    ZyrpProtocolChannelsEstablishedInfo() = default;
    ZyrpProtocolChannelsEstablishedInfo(const ZyrpProtocolChannelsEstablishedInfo& other) { _copyInDeep(other); }
    ZyrpProtocolChannelsEstablishedInfo& operator=(const ZyrpProtocolChannelsEstablishedInfo& other) {
        if (this != &other) _copyInDeep(other);
        return *this;
    }
    virtual ~ZyrpProtocolChannelsEstablishedInfo() { _destruct(); }

    bool isPrimary() const { return _primary; }
    void setPrimary(bool primary) { _primary = primary; }
    uint32_t getNumberOfConnections() const { return _numberOfConnections; }
    void incrementConnection() { ++_numberOfConnections; }
    // The description itself, for writing.
    std::string& getProtoDescription() { return _protoDescription; }
    const std::string& getProtoDescription() const { return _protoDescription; }

    void _copyInDeep(const ZyrpProtocolChannelsEstablishedInfo& other) {
        _primary = other._primary;
        _numberOfConnections = other._numberOfConnections;
        _protoDescription = other._protoDescription;
    }
    void _destruct() {
        _primary = false;
        _numberOfConnections = 0;
    }

private:
    bool _primary = false;
    uint32_t _numberOfConnections = 0;
    std::string _protoDescription;
};

}  // namespace _zyr::proto
