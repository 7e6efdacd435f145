#pragma once
// A system object whose version manager is the requesting side's, for the
// length of one test.
#include "engine/protocol/security/ZyrpProtocolVersionClientManager.h"
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/ZyrSystem.h"

namespace zyrsesstest {

class ClientSystemScope {
public:
    ClientSystemScope() {
        _zyr::_rt::ZyrSystem::teardown();
        _zyr::_rt::ZyrEngineServices services = _zyr::_rt::ZyrEngineServices::installed();
        services.createVersionNegotiator = [](bool) -> _zyr::_rt::ZyrVersionNegotiator* {
            return _zyr::proto::ZyrpProtocolVersionClientManager::createInstance();
        };
        _zyr::_rt::ZyrEngineServices::install(services);
        _zyr::_rt::ZyrSystem::init();
        _zyr::_rt::ZyrSystem::setup(0, 0, false);
    }
    ~ClientSystemScope() { _zyr::_rt::ZyrSystem::teardown(); }
    ClientSystemScope(const ClientSystemScope&) = delete;
    ClientSystemScope& operator=(const ClientSystemScope&) = delete;
};

}  // namespace zyrsesstest
