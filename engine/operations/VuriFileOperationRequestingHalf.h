#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "engine/operations/VuriFileOperationHalf.h"
#include "sefo/_std/log.h"

namespace _zyr::driver {

// The requesting side's half of a file operation: its manager, the file
// responder and the file monitor (two Answerers) and, while paths are
// still to be sent, the path Supplier, over the session driver and the
// adapter, both of which it owns. Ops names Callbacks, Manager, Adapter,
// Driver, Answerer and Supplier, the owning side's module whose end means
// no further file request (FIN_MODULE_), the reason of a lost transport
// (NET_UNAVAIL_) and isSupplyFinished(driver). Derived is the concrete
// half, with its CLAZZ_ and the file requests it takes.
template <class Derived, class Ops>
class VuriFileOperationRequestingHalf : public VuriFileOperationHalf<typename Ops::Callbacks, typename Ops::Manager,
                                                                     typename Ops::Adapter, typename Ops::Driver> {
public:
    using Driver = typename Ops::Driver;
    using Base = VuriFileOperationHalf<typename Ops::Callbacks, typename Ops::Manager, typename Ops::Adapter, Driver>;

    // Set up and loaded; takes the session driver over, a null one throws
    // SefoNullPointerException.
    static std::unique_ptr<Derived> load(std::unique_ptr<Driver> driver, const _zyr::node::ZyrnProperties& properties,
                                         const VuriStringConverter* converter) {
        return Base::template _load<Derived>(
            std::move(driver), properties, converter, [](Derived& half, Driver& sessionDriver) {
                half._adapter->setMaximumNumberOfFileResponses(
                    half._manager.properties().getMaximumNumberOfFilesOnce());
                if (Ops::isSupplyFinished(sessionDriver)) return;
                half._supplier = std::make_unique<typename Ops::Supplier>(half._manager);
                half._manager.addModule(half._supplier->getState());
            });
    }

    VuriFileOperationRequestingHalf(std::unique_ptr<Driver> driver, const VuriStringConverter* converter)
        : Base(Derived::CLAZZ_, std::move(driver), converter),
          _responder(this->_manager, true),
          _monitor(this->_manager, false) {
        this->_manager.addModule(_responder.getState());
        this->_manager.addModule(_monitor.getState());
    }
    ~VuriFileOperationRequestingHalf() override { _shutdownModules(); }

    void start() override {
        this->_manager.notifyBegin();
        if (_supplier != nullptr) _supplier->start();
        _monitor.start();
        _responder.start();
    }
    void unload() override {
        this->_manager.notifyUnloading();
        _shutdownModules();
        this->_manager.notifyUnloaded();
    }

    void completeRequest(bool fin) override {
        // The path supplier waits for the REQUEST before its next one to go.
        this->_manager.signal().ring();
        if (this->_manager.isLoaded() && fin) this->_manager.notifyFinSent();
    }
    void notifySignal(bool reset, uint16_t reason) override {
        _waitForLoaded();
        if (reset) this->_manager.notifyFailure(reason);
    }
    void notifyRequest(bool fin) override {
        _waitForLoaded();
        if (!fin) return;
        this->_manager.notifyFin();
        this->_manager.notifyFinReceived();
    }
    void notifyRequestModuleFinished(uint8_t module) override {
        _waitForLoaded();
        _SEFOLogDebug(Derived::CLAZZ_, 0, __LINE__, "notify_req_module_finished responder mod_num=%u", module);
        if (module == Ops::FIN_MODULE_) this->_manager.notifyFin();
    }
    void notifyTransportIntoUnavailable() override {
        _waitForLoaded();
        this->_manager.setAbort(Ops::NET_UNAVAIL_);
    }

protected:
    // Notifications that come before the half is loaded wait a little.
    void _waitForLoaded() const {
        for (int i = 0; i < 30 && !this->_manager.isLoaded(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }

private:
    void _shutdownModules() {
        _responder.shutdown();
        _monitor.shutdown();
        if (_supplier != nullptr) _supplier->shutdown();
    }

    typename Ops::Answerer _responder;
    typename Ops::Answerer _monitor;
    std::unique_ptr<typename Ops::Supplier> _supplier;
};

}  // namespace _zyr::driver
