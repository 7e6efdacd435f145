#pragma once
// A system object for one process that holds both sides of a session: the
// accepting side negotiates with the server's version manager, the
// requesting side validates with the client's.
#include <memory>

#include "engine/protocol/security/versions/ZyrpProtocolVersionClientManager.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionServerManager.h"
#include "engine/runtime/ZyrVersionNegotiator.h"
#include "engine/session/tests/ZyrpSystemScope.h"

namespace zyrsesstest {

class BothSidesNegotiator : public _zyr::_rt::ZyrVersionNegotiator {
public:
    static BothSidesNegotiator* createInstance() { return new BothSidesNegotiator(); }

    uint16_t negotiate(uint8_t version) const override { return _server->negotiate(version); }
    bool validate(uint8_t version) const override { return _client->validate(version); }

private:
    std::unique_ptr<_zyr::_rt::ZyrVersionNegotiator> _server{
        _zyr::proto::ZyrpProtocolVersionServerManager::createInstance()};
    std::unique_ptr<_zyr::_rt::ZyrVersionNegotiator> _client{
        _zyr::proto::ZyrpProtocolVersionClientManager::createInstance()};
};

using BothSidesSystemScope = SystemScope<BothSidesNegotiator>;

}  // namespace zyrsesstest
