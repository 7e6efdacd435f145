#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriStringConverter.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

// What both halves of a file operation (rename, link, remove) share: the
// session driver and the session adapter they own, their manager, and how
// they abort, answer whether they perform, report their error and pass the
// session's resets to the manager. Callbacks is the side's callback
// interface, Manager its manager, Adapter its session adapter, Driver the
// operation's session driver; the side adds its workers.
template <class Callbacks, class Manager, class Adapter, class Driver>
class VuriFileOperationHalf : public Callbacks {
public:
    template <class Listener>
    void setEventListener(Listener* listener) {
        _manager.setEventListener(listener);
    }

    // With immediately the adapter first sends only SIGNALs.
    bool abort(uint16_t reason, bool immediately) override {
        if (immediately && _adapter != nullptr) _adapter->setSignalImmediately();
        return _manager.abort(reason);
    }
    // Without an adapter SefoIllegalStateException.
    bool isPerforming() const override {
        if (_adapter == nullptr) throw sefo::_rt::SefoIllegalStateException(_clazz, __LINE__);
        return !(_adapter->isNotAnyMoreRequestesPerformed() && _adapter->isNotAnyMoreNotificationArizes());
    }
    uint16_t getErrorCode() const override { return _manager.getReason(); }
    void completeReset(uint16_t reason) override {
        if (_manager.isLoaded()) _manager.completeAbort(reason);
    }
    void failReset(uint16_t reason) override {
        if (_manager.isLoaded()) _manager.failAbort(reason);
    }

protected:
    VuriFileOperationHalf(const char* clazz, std::unique_ptr<Driver> sessionManager,
                          const _zyr::driver::VuriStringConverter* converter)
        : Callbacks(converter), _clazz(clazz), _sessionManager(std::move(sessionManager)) {}

    // A Derived half over the session driver, which it takes over (a null
    // one throws SefoNullPointerException), bound to its adapter and set
    // up; wire(half, driver) adds what the side needs before it counts as
    // loaded.
    template <class Derived, class Wire>
    static std::unique_ptr<Derived> _load(std::unique_ptr<Driver> driver, const _zyr::node::ZyrnProperties& properties,
                                          const VuriStringConverter* converter, Wire wire) {
        if (driver == nullptr) throw sefo::_rt::SefoNullPointerException(Derived::CLAZZ_, __LINE__);
        Driver& sessionDriver = *driver;
        auto half = std::make_unique<Derived>(std::move(driver), converter);
        half->_manager.notifyLoading();
        half->_adapter.reset(sessionDriver.bindTransactionHandler(half.get()));
        if (half->_adapter == nullptr) throw sefo::_rt::SefoNullPointerException(Derived::CLAZZ_, __LINE__);
        half->_manager.setup(sessionDriver, properties, converter, half->_adapter.get());
        wire(*half, sessionDriver);
        half->_manager.notifyLoaded();
        return half;
    }

    // The base's conversions, then the manager's counts of the files.
    template <class Statistics>
    void _queryHalfStatistics(Statistics& statistics) const {
        this->_queryStatistics(statistics);
        statistics.update(_manager.getNumberOfFilesCompleted(), _manager.getNumberOfFilesRejected(),
                          _manager.getNumberOfFilesError());
    }

    const char* const _clazz;
    std::unique_ptr<Driver> _sessionManager;
    std::unique_ptr<Adapter> _adapter;
    Manager _manager;
};

}  // namespace _zyr::driver
