#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriFileOperationHalf.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::driver {

// The owning side's half of a file operation: its manager and its three
// modules (the Finder of the files, the Requester that asks the other side
// about each, the Performer that acts on the answers) over the session
// driver and the adapter, both of which it owns. Ops names Callbacks,
// Manager, Adapter, Driver, Finder, Requester and Performer and the reason
// of a lost transport (NET_UNAVAIL_). Derived is the concrete half, with
// its CLAZZ_; its constructor adds the modules to the manager in their
// order and takes the paths the other side supplies.
template <class Derived, class Ops>
class VuriFileOperationOwningHalf : public VuriFileOperationHalf<typename Ops::Callbacks, typename Ops::Manager,
                                                                 typename Ops::Adapter, typename Ops::Driver> {
public:
    using Driver = typename Ops::Driver;
    using Base = VuriFileOperationHalf<typename Ops::Callbacks, typename Ops::Manager, typename Ops::Adapter, Driver>;

    // Set up and loaded; takes the session driver over, a null one throws
    // SefoNullPointerException.
    static std::unique_ptr<Derived> load(std::unique_ptr<Driver> driver, const _zyr::node::ZyrnProperties& properties,
                                         const VuriStringConverter* converter) {
        return Base::template _load<Derived>(std::move(driver), properties, converter, [](Derived& half, Driver&) {
            half._adapter->setMaximumNumberOfFileRequests(half._manager.properties().getMaximumNumberOfFilesOnce());
        });
    }

    VuriFileOperationOwningHalf(std::unique_ptr<Driver> driver, const VuriStringConverter* converter)
        : Base(Derived::CLAZZ_, std::move(driver), converter),
          _finder(this->_manager),
          _requester(this->_manager, _finder.getState()),
          _performer(this->_manager, _requester) {
        _requester.setPerformerState(_performer.getState());
    }
    ~VuriFileOperationOwningHalf() override { _shutdownModules(); }

    void start() override {
        this->_manager.notifyBegin();
        _performer.start();
        _requester.start();
        _finder.start();
    }
    void unload() override {
        this->_manager.notifyUnloading();
        _shutdownModules();
        this->_manager.notifyUnloaded();
    }

    void completeRequest(bool fin) override {
        if (this->_manager.isLoaded() && fin) this->_manager.notifyFinSent();
    }
    void notifySignal(bool reset, uint16_t reason) override {
        if (this->_manager.isLoaded() && reset) this->_manager.notifyFailure(reason);
    }
    void notifyRequest(bool fin) override {
        if (this->_manager.isLoaded() && fin) this->_manager.notifyFinReceived();
    }
    void notifyRequestModuleFinished(uint8_t module) override {
        if (this->_manager.isLoaded())
            _SEFOLogDebug(Derived::CLAZZ_, 0, __LINE__, "notify_req_module_finished initiator mod_num=%u", module);
    }
    void notifyFileResponse(uint32_t sequence, bool ack, bool error, uint16_t reason) override {
        if (ack == error)
            throw sefo::_rt::SefoRuntimeException(Derived::CLAZZ_, __LINE__,
                                                  "The input flags are invalid. Both ack and err are true or Neither.");
        if (this->_manager.isLoaded()) _requester.notifyFileResponse(sequence, ack ? 0 : reason);
    }
    void notifyTransportIntoUnavailable() override {
        if (this->_manager.isLoaded()) this->_manager.setAbort(Ops::NET_UNAVAIL_);
    }

protected:
    typename Ops::Finder _finder;
    typename Ops::Requester _requester;
    typename Ops::Performer _performer;

private:
    void _shutdownModules() {
        _finder.shutdown();
        _requester.shutdown();
        _performer.shutdown();
    }
};

}  // namespace _zyr::driver
