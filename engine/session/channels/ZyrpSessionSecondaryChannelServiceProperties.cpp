#include "engine/session/channels/ZyrpSessionSecondaryChannelServiceProperties.h"

#include <new>

#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

namespace {
const char* const CLAZZ = "_zyr::proto::ZyrpSessionSecondaryChannelServiceProperties";
}  // namespace

ZyrpSessionSecondaryChannelServiceProperties* ZyrpSessionSecondaryChannelServiceProperties::createInstance(
    uint16_t multipleDegree, uint16_t basePort, bool tcp, bool kelv, uint16_t baseKelvPort, bool wss, bool ws,
    uint64_t recvBufferSize, const std::string& hostname, bool multiplePortFromBase) {
    try {
        return new ZyrpSessionSecondaryChannelServiceProperties(multipleDegree, basePort, tcp, kelv, baseKelvPort, wss,
                                                                ws, recvBufferSize, hostname, multiplePortFromBase);
    } catch (const std::bad_alloc& e) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, e);
    }
}

ZyrpSessionSecondaryChannelServiceProperties::ZyrpSessionSecondaryChannelServiceProperties(
    uint16_t multipleDegree, uint16_t basePort, bool tcp, bool kelv, uint16_t baseKelvPort, bool wss, bool ws,
    uint64_t recvBufferSize, const std::string& hostname, bool multiplePortFromBase) {
    setup(multipleDegree, basePort, tcp, kelv, baseKelvPort, wss, ws, recvBufferSize, hostname, multiplePortFromBase);
}

void ZyrpSessionSecondaryChannelServiceProperties::setup(uint16_t multipleDegree, uint16_t basePort, bool tcp,
                                                         bool kelv, uint16_t baseKelvPort, bool wss, bool ws,
                                                         uint64_t recvBufferSize, const std::string& hostname,
                                                         bool multiplePortFromBase) {
    _multipleDegree = multipleDegree;
    _basePort = basePort;
    _tcp = tcp;
    _kelv = kelv;
    _baseKelvPort = baseKelvPort;
    _wss = wss;
    _ws = ws;
    _recvBufferSize = recvBufferSize;
    _hostname = hostname;
    _multiplePortFromBase = multiplePortFromBase;
    _SEFOLogDebug(CLAZZ, 0, __LINE__,
                  "setup [mcd=%u, port=%u, tcp=%d, kelv=%d, kelvPort=%u, wss/ws=%d/%d, hostname=%s, multi_port=%d]",
                  static_cast<unsigned>(multipleDegree), static_cast<unsigned>(basePort), tcp ? 1 : 0, kelv ? 1 : 0,
                  static_cast<unsigned>(baseKelvPort), wss ? 1 : 0, ws ? 1 : 0, hostname.c_str(),
                  multiplePortFromBase ? 1 : 0);
}

ZyrpSessionSecondaryChannelServiceProperties* ZyrpSessionSecondaryChannelServiceProperties::createClone() const {
    return new ZyrpSessionSecondaryChannelServiceProperties(*this);
}

void ZyrpSessionSecondaryChannelServiceProperties::query(ZyrpSessionSecondaryChannelServiceProperties& other) const {
    other = *this;
}

}  // namespace _zyr::proto
