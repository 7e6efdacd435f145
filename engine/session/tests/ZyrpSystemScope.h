#pragma once
// A fresh system object for the length of one scope, its version negotiator
// made by `Negotiator::createInstance()`: the requesting side's, the accepting
// side's, or one for a process that holds both sides.
#include "engine/runtime/ZyrEngineServices.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyrVersionNegotiator.h"

namespace zyrsesstest {

template <class Negotiator>
class SystemScope {
public:
    SystemScope() {
        _zyr::_rt::ZyrSystem::teardown();
        _zyr::_rt::ZyrEngineServices services = _zyr::_rt::ZyrEngineServices::installed();
        services.createVersionNegotiator = [](bool) -> _zyr::_rt::ZyrVersionNegotiator* {
            return Negotiator::createInstance();
        };
        _zyr::_rt::ZyrEngineServices::install(services);
        _zyr::_rt::ZyrSystem::init();
        _zyr::_rt::ZyrSystem::setup(0, 0, false);
    }
    ~SystemScope() { _zyr::_rt::ZyrSystem::teardown(); }
    SystemScope(const SystemScope&) = delete;
    SystemScope& operator=(const SystemScope&) = delete;
};

}  // namespace zyrsesstest
