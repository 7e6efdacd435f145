#pragma once

#include <memory>

#include "engine/operations/halves/VuriFileOperationHalf.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

// The requesting side's half of a file operation with one round per item:
// its manager, the responder (answers each item the owning side reports)
// and, while paths are still to be sent, the target supplier, over the
// session manager and the adapter, both of which it owns. Parts names the
// side's Callbacks, Manager, Adapter, SessionManager, OutputListener,
// Responder and Supplier, the owning side's requester module
// (PEER_REQUESTER_MODULE_) and whether the side tells its listener the
// operation's begin (TELLS_BEGIN_); the operation's class derives from it
// for its name, statistics and the reading of each report.
template <class Parts>
class VuriOneRoundRequestingHalf
    : public VuriFileOperationHalf<typename Parts::Callbacks, typename Parts::Manager, typename Parts::Adapter,
                                   typename Parts::SessionManager> {
    using Base = VuriFileOperationHalf<typename Parts::Callbacks, typename Parts::Manager, typename Parts::Adapter,
                                       typename Parts::SessionManager>;

public:
    using SessionManager = typename Parts::SessionManager;

    ~VuriOneRoundRequestingHalf() override { _stopWorkers(); }

    void setOutputListener(typename Parts::OutputListener* listener) { this->_manager.setOutputListener(listener); }
    void start() override {
        if constexpr (Parts::TELLS_BEGIN_) this->_manager.notifyBegin();
        if (_supplier != nullptr) _supplier->start();
        _responder.start();
    }

protected:
    VuriOneRoundRequestingHalf(const char* clazz, std::unique_ptr<SessionManager> sessionManager,
                               const VuriStringConverter* converter)
        : Base(clazz, std::move(sessionManager), converter, Parts::PEER_REQUESTER_MODULE_), _responder(this->_manager) {
        this->_manager.addModule(_responder.getState());
    }
    // A requesting half, just made, loaded, with a target supplier when the
    // opening REQUEST could not hold every path; one made over a null
    // session manager throws SefoNullPointerException.
    template <class Half>
    static std::unique_ptr<Half> _loadedRequesting(std::unique_ptr<Half> half,
                                                   const _zyr::node::ZyrnProperties& properties,
                                                   const VuriStringConverter* converter) {
        VuriOneRoundRequestingHalf& self = *half;
        self._bindAndSetup(properties, converter);
        if (!self._sessionManager->getOperationHandler().isPathSupplyFinished()) {
            self._supplier = std::make_unique<typename Parts::Supplier>(self._manager);
            self._manager.addModule(self._supplier->getState());
        }
        self._manager.notifyLoaded();
        return half;
    }
    void _shutdownModules() override { _stopWorkers(); }

private:
    void _stopWorkers() {
        _responder.shutdown();
        if (_supplier != nullptr) _supplier->shutdown();
    }

    typename Parts::Responder _responder;
    std::unique_ptr<typename Parts::Supplier> _supplier;
};

}  // namespace _zyr::driver
