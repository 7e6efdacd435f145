#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/operations/halves/VuriFileOperationHalf.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationHalves.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationManager.h"
#include "engine/operations/remote-transfer/session/VuriRemoteOperationSessionManager.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver::rop {

// What both halves of a remote-initiated transfer are: the framework's
// half with one worker module over the session manager and the side's
// adapter, both of which it owns. Derived is the half, Callbacks the side's
// callback interface, Adapter its session adapter and Worker its module;
// PEER_MODULE is the peer's module whose end ends this side's wait (0: no
// module's end does).
template <class Derived, class Callbacks, class Adapter, class Worker, uint8_t PEER_MODULE>
class VuriRemoteOperationHalf : public VuriFileOperationHalf<Callbacks, VuriRemoteOperationManager, Adapter,
                                                             session::VuriRemoteOperationSessionManager> {
    using Base = VuriFileOperationHalf<Callbacks, VuriRemoteOperationManager, Adapter,
                                       session::VuriRemoteOperationSessionManager>;

public:
    // Bound to its adapter, set up and loaded; takes the session manager
    // over. A null one throws SefoNullPointerException.
    static std::unique_ptr<Derived> load(std::unique_ptr<session::VuriRemoteOperationSessionManager> sessionManager,
                                         const _zyr::node::ZyrnProperties& properties,
                                         const VuriStringConverter* converter) {
        if (sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(Derived::CLAZZ_, __LINE__);
        std::unique_ptr<Derived> half(new Derived(std::move(sessionManager), converter));
        half->_bindAndSetup(properties, converter);
        half->_manager.notifyLoaded();
        return half;
    }
    ~VuriRemoteOperationHalf() override { _shutdownModules(); }

    void start() override { this->_startModules(); }

protected:
    VuriRemoteOperationHalf(std::unique_ptr<session::VuriRemoteOperationSessionManager> sessionManager,
                            const VuriStringConverter* converter)
        : Base(Derived::CLAZZ_, std::move(sessionManager), converter, PEER_MODULE), _worker(this->_manager) {
        this->_manager.setInitiatorSide(std::is_same_v<Callbacks, VuriRemoteOperationInitiatorCallbacks>);
        this->_addModules({&_worker});
    }

private:
    void _shutdownModules() override { this->_stopModules(); }

    Worker _worker;
};

}  // namespace _zyr::driver::rop
