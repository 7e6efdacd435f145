#pragma once
// A system object for one process that holds both sides of a session: the
// accepting side negotiates with the server's version manager, the
// requesting side validates with the client's.
#include <memory>

#include "engine/protocol/security/ZyrpProtocolVersionClientManager.h"
#include "engine/protocol/security/ZyrpProtocolVersionServerManager.h"
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/ZyrSystem.h"
#include "engine/runtime/ZyrVersionNegotiator.h"

namespace zyrsesstest {

class BothSidesNegotiator : public _zyr::_rt::ZyrVersionNegotiator {
public:
    uint16_t negotiate(uint8_t version) const override { return _server->negotiate(version); }
    bool validate(uint8_t version) const override { return _client->validate(version); }

private:
    std::unique_ptr<_zyr::_rt::ZyrVersionNegotiator> _server{
        _zyr::proto::ZyrpProtocolVersionServerManager::createInstance()};
    std::unique_ptr<_zyr::_rt::ZyrVersionNegotiator> _client{
        _zyr::proto::ZyrpProtocolVersionClientManager::createInstance()};
};

class BothSidesSystemScope {
public:
    BothSidesSystemScope() {
        _zyr::_rt::ZyrSystem::teardown();
        _zyr::_rt::ZyrEngineServices services = _zyr::_rt::ZyrEngineServices::installed();
        services.createVersionNegotiator = [](bool) -> _zyr::_rt::ZyrVersionNegotiator* {
            return new BothSidesNegotiator();
        };
        _zyr::_rt::ZyrEngineServices::install(services);
        _zyr::_rt::ZyrSystem::init();
        _zyr::_rt::ZyrSystem::setup(0, 0, false);
    }
    ~BothSidesSystemScope() { _zyr::_rt::ZyrSystem::teardown(); }
    BothSidesSystemScope(const BothSidesSystemScope&) = delete;
    BothSidesSystemScope& operator=(const BothSidesSystemScope&) = delete;
};

}  // namespace zyrsesstest
