#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawEventListener.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawOutputListener.h"
#include "engine/operations/raw-listing/responder/ZyrdrListRawProperties.h"

namespace _zyr::driver::listraw::session {
class VuriListRawResponderSessionAdapter;
class VuriListRawSessionManager;
}  // namespace _zyr::driver::listraw::session

namespace _zyr::driver::listraw::responder {

// The requesting side's manager: the output the lines go to (the caller's
// listener, else the handler's, else standard output), the listener of
// the operation's begin and end, and the peer's FIN.
class ZyrdrListRawManager : public VuriFileOperationManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::responder::ZyrdrListRawManager";

    ZyrdrListRawManager();
    ~ZyrdrListRawManager() override;

    void setup(session::VuriListRawSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, session::VuriListRawResponderSessionAdapter* adapter);
    session::VuriListRawResponderSessionAdapter& adapter() const;
    // SefoIllegalStateException before setup.
    session::VuriListRawSessionManager& sessionManager() const;
    const ZyrdrListRawProperties& getProperties() const {
        return static_cast<const ZyrdrListRawProperties&>(properties());
    }
    // Null selects the built-in listener.
    void setEventListener(ZyrdrListRawEventListener* listener) { _listener = listener ? listener : &_defaultEvents; }
    // Null for the default.
    void setOutputListener(ZyrdrListRawOutputListener* listener) { _chosen = listener; }
    ZyrdrListRawOutputListener& output() const {
        if (_chosen != nullptr) return *_chosen;
        return _output != nullptr ? *_output : _default;
    }

    void notifyFin() {
        _fin = true;
        signal().ring();
    }
    bool isFinReceived() const { return _fin; }

protected:
    void _setupProperties(_session::VuriSessionDriver& driver, const _zyr::node::ZyrnProperties& properties,
                          const VuriStringConverter* converter) override;
    void _listenBegin() override {
        tellListRawEvent<ZyrdrListRawEvent>(*_listener, &VuriListRawEventListener::onBegin);
    }
    void _listenCompleted() override {
        tellListRawEvent<ZyrdrListRawEvent>(*_listener, &VuriListRawEventListener::onCompleted);
    }
    void _listenFailed(uint16_t reason) override {
        tellListRawEvent<ZyrdrListRawEvent>(*_listener, &VuriListRawEventListener::onFailed, reason);
    }

private:
    ZyrdrListRawEventListenerImpl _defaultEvents;
    ZyrdrListRawEventListener* _listener = &_defaultEvents;
    session::VuriListRawSessionManager* _sessionManager = nullptr;
    mutable ZyrdrListRawOutputListenerImpl _default;
    ZyrdrListRawOutputListener* _chosen = nullptr;
    ZyrdrListRawOutputListener* _output = nullptr;
    std::atomic<bool> _fin{false};
};

}  // namespace _zyr::driver::listraw::responder
