#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <initializer_list>
#include <type_traits>
#include <vector>

#include "engine/operations/driver/VuriHalfCallbacks.h"
#include "engine/operations/VuriProperties.h"
#include "engine/operations/queues/VuriSignalledWorker.h"
#include "engine/operations/VuriStringConverter.h"
#include "engine/operations/queues/VuriWorkSignal.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::node {
class ZyrnProperties;
}

namespace _zyr::driver {

// What both halves of a file-management operation share: the session
// manager and the session adapter they own, their manager, and how they
// abort, answer whether they perform, report their error and pass the
// session's resets, REQUESTs, SIGNALs, module ends and the transport's end
// to the manager. The owning side (OWNING_SIDE_ in its callbacks) acts only once
// loaded; the requesting side's notifications wait a little for its
// loading, and the owning side's requester module ending means that no
// further file request comes. Callbacks is the side's callback interface,
// Manager its manager (a VuriFileOperationManager), Adapter its session
// adapter and SessionManager the operation's session manager; the side
// adds its workers.
template <class Callbacks, class Manager, class Adapter, class SessionManager>
class VuriFileOperationHalf : public Callbacks {
public:
    // The requesting side acts on the peer's notifications only once its
    // endpoint has handed over the listener (null for none), which keeps
    // each item's reason for the exit code: an item reported before would
    // reach no listener, and a failure would end with exit code 0.
    template <class Listener>
    void setEventListener(Listener* listener) {
        _manager.setEventListener(listener);
        _listening = true;
        _manager.signal().ring();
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
    // Ends as soon as the adapter says the half no longer performs.
    void waitWhilePerforming(uint32_t microseconds) const override {
        if (_adapter == nullptr) {
            std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
            return;
        }
        _adapter->waitWhileWorking(microseconds);
    }
    uint16_t getErrorCode() const override { return _manager.getReason(); }
    void completeReset(uint16_t reason) override {
        if (_manager.isLoaded()) _manager.completeAbort(reason);
    }
    void failReset(uint16_t reason) override {
        if (_manager.isLoaded()) _manager.failAbort(reason);
    }
    void completeRequest(bool fin) override {
        // A trailing-path supplier waits for the REQUEST before its next.
        if constexpr (!OWNING_) _manager.signal().ring();
        if (_manager.isLoaded() && fin) _manager.notifyFinSent();
    }
    void notifySignal(bool reset, uint16_t reason) override {
        if (_isReady() && reset) _manager.notifyFailure(reason);
    }
    void notifyRequest(bool fin) override {
        if (!_isReady() || !fin) return;
        if constexpr (!OWNING_) _manager.notifyFin();
        _manager.notifyFinReceived();
    }
    void notifyRequestModuleFinished(uint8_t module) override {
        if (!_isReady()) return;
        _SEFOLogDebug(_clazz, 0, __LINE__, "notify_req_module_finished %s mod_num=%u",
                      INITIATOR_ ? "initiator" : "responder", module);
        if constexpr (!OWNING_) {
            if (module == _peerRequesterModule) _manager.notifyFin();
        }
    }
    void notifyTransportIntoUnavailable() override {
        if (_isReady()) _manager.setAbort(_zyr::proto::msg::ZyrpReasonCodes::REASON_NET_UNAVAIL);
    }
    // Stops the side's workers between the manager's unloading notices.
    void unload() override {
        _manager.notifyUnloading();
        _shutdownModules();
        _manager.notifyUnloaded();
    }

protected:
    static constexpr bool OWNING_ = requires { requires Callbacks::OWNING_SIDE_; };
    static constexpr bool INITIATOR_ = std::is_base_of_v<VuriInitiator, Callbacks>;

    // peerRequesterModule: the owning side's module that sends the file
    // requests (requesting side only).
    VuriFileOperationHalf(const char* clazz, std::unique_ptr<SessionManager> sessionManager,
                          const VuriStringConverter* converter, uint8_t peerRequesterModule = 0)
        : Callbacks(converter),
          _clazz(clazz),
          _sessionManager(std::move(sessionManager)),
          _peerRequesterModule(peerRequesterModule) {}

    // A half shared by several operations takes its operation's own name
    // once it is set up.
    void _setClazz(const char* clazz) { _clazz = clazz; }
    // The side's workers stop (also from the side's destructor).
    virtual void _shutdownModules() = 0;
    // Loading: binds this half to the side's adapter, which it takes over,
    // and sets the manager up; the side adds its own modules before it
    // tells the manager it is loaded.
    void _bindAndSetup(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        if (_sessionManager == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
        _manager.notifyLoading();
        _adapter.reset(_sessionManager->bindTransactionHandler(this));
        if (_adapter == nullptr) throw sefo::_rt::SefoNullPointerException(_clazz, __LINE__);
        _manager.setup(*_sessionManager, properties, converter, _adapter.get());
        // The side's file messages, where it has any, carry many entries each.
        const VuriProperties& settings = _manager.properties();
        const uint32_t entries = settings.getMaximumNumberOfFilesOnce();
        if constexpr (requires { _adapter->setMaximumNumberOfFileRequests(entries); })
            _adapter->setMaximumNumberOfFileRequests(entries);
        else if constexpr (requires { _adapter->setMaximumNumberOfFileResponses(entries); })
            _adapter->setMaximumNumberOfFileResponses(entries);
        _adapter->requestHeaderBlockSizeSetup(static_cast<uint32_t>(settings.getInitialHeaderBlockSize()),
                                              static_cast<uint32_t>(settings.getMaximumHeaderBlockSize()));
    }
    // The side's modules, in the order they start; each ends the adapter's
    // requests once all have finished, and they stop in the reverse order.
    void _addModules(std::initializer_list<VuriSignalledWorker*> modules) {
        for (VuriSignalledWorker* module : modules) {
            _manager.addModule(module->getState());
            _modules.push_back(module);
        }
    }
    void _startModules() {
        _manager.notifyBegin();
        for (VuriSignalledWorker* module : _modules) module->start();
    }
    void _stopModules() {
        for (auto it = _modules.rbegin(); it != _modules.rend(); ++it) (*it)->shutdown();
    }
    // The owning side's loading: bound and set up, then loaded.
    void _loadOwning(const _zyr::node::ZyrnProperties& properties, const VuriStringConverter* converter) {
        _bindAndSetup(properties, converter);
        _manager.notifyLoaded();
    }
    // An owning half, just made, loaded; one made over a null session
    // manager throws SefoNullPointerException.
    template <class Half>
    static std::unique_ptr<Half> _loadedOwning(std::unique_ptr<Half> half, const _zyr::node::ZyrnProperties& properties,
                                               const VuriStringConverter* converter) {
        half->_loadOwning(properties, converter);
        return half;
    }
    // An owning side's answer to one of its file requests, checked.
    void _checkFileResponse(bool ack, bool error) const {
        if (ack == error)
            throw sefo::_rt::SefoRuntimeException(_clazz, __LINE__,
                                                  "The input flags are invalid. Both ack and err are true or Neither.");
    }
    // The owning side acts once loaded; the requesting side waits up to
    // three seconds for its loading and its listener (looking at least every
    // 100 ms, and at once when the work signal rings, as the loading and
    // setEventListener do). A half still not ready then (its loading failed
    // or never came) does not act on a manager that was never set up.
    bool _isReady() const {
        if constexpr (OWNING_) {
            return _manager.isLoaded();
        } else {
            VuriWorkSignal& signal = const_cast<Manager&>(_manager).signal();
            const auto ready = [this] { return _manager.isLoaded() && _listening; };
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
            for (;;) {
                const uint64_t seen = signal.count();
                if (ready() || std::chrono::steady_clock::now() >= until) break;
                signal.waitAfter(seen, std::chrono::milliseconds(100));
            }
            return ready();
        }
    }

    const char* _clazz;
    std::unique_ptr<SessionManager> _sessionManager;
    const uint8_t _peerRequesterModule;
    std::unique_ptr<Adapter> _adapter;
    Manager _manager;

private:
    std::vector<VuriSignalledWorker*> _modules;
    std::atomic<bool> _listening{false};
};

}  // namespace _zyr::driver
