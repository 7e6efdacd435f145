#pragma once

#include <string>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/ZyrdtModuleState.h"

namespace _zyr::driver::transfer::session {
class ZyrdtSessionDriver;
class ZyrpSessionResponder_;
}  // namespace _zyr::driver::transfer::session

namespace _zyr::driver::transfer::responder {

class ZyrdtrManager;

// The receiving side's module 8 in a download whose sources did not all fit
// into the opening REQUEST: it hands the remaining source paths, one per
// step, to the session, which carries them to the peer in trailing
// REQUESTs, and then marks the end of the sources, exactly once. A source
// the session refuses is kept and offered again first, so the order holds;
// while it waits for the REQUEST before it to be sent, the module sleeps on
// the session's condition instead of stepping.
class ZyrdtrSourceSupplier : public VuriRunner {
public:
    static constexpr const char* TAG_ = "_zyr::driver::transfer::responder::ZyrdtrSourceSupplier";
    using ZyrdtSessionDriver = session::ZyrdtSessionDriver;
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    ZyrdtrSourceSupplier() = default;
    ~ZyrdtrSourceSupplier() override;

    // Wiring, before the thread starts; none is owned. setManager also
    // hands the manager this module's state.
    void setManager(ZyrdtrManager* manager);
    void setSessionResponder(ZyrpSessionResponder_* responder) { _responder = responder; }
    void setSessionDriver(ZyrdtSessionDriver* driver) { _driver = driver; }
    ZyrdtModuleState& getState() { return _state; }

    void setup() {}
    void start() override;
    void run() override { _runLoop(TAG_); }
    // Without a manager, session responder or session driver:
    // SefoIllegalStateException.
    uint8_t perform() override;

private:
    ZyrdtrManager& _checkManager() const;
    ZyrpSessionResponder_& _checkSessResponder() const;
    ZyrdtSessionDriver& _checkSessDriver() const;
    uint8_t _perform();
    uint8_t _finished();

    ZyrdtModuleState _state;
    // A source the session refused, offered again before any other.
    std::string _pendingSource;
    bool _hasPendingSource = false;
    ZyrdtrManager* _manager = nullptr;
    ZyrpSessionResponder_* _responder = nullptr;
    ZyrdtSessionDriver* _driver = nullptr;
};

}  // namespace _zyr::driver::transfer::responder
