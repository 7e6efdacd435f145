#pragma once

#include <cstdint>
#include <memory>

#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/VuriWorkSignal.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::driver {

// What both halves of a file-management operation share: the session
// manager and the session adapter they own, their manager, and how they
// abort, answer whether they perform, report their error and pass the
// session's resets to the manager. Callbacks is the side's callback
// interface, Manager its manager (a VuriFileOperationManager), Adapter its
// session adapter and SessionManager the operation's session manager; the
// side adds its workers.
template <class Callbacks, class Manager, class Adapter, class SessionManager>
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
    VuriFileOperationHalf(const char* clazz, std::unique_ptr<SessionManager> sessionManager,
                          const VuriStringConverter* converter)
        : Callbacks(converter), _clazz(clazz), _sessionManager(std::move(sessionManager)) {}

    const char* const _clazz;
    std::unique_ptr<SessionManager> _sessionManager;
    std::unique_ptr<Adapter> _adapter;
    Manager _manager;
};

}  // namespace _zyr::driver
