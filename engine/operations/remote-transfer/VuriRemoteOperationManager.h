#pragma once

#include <atomic>

#include "engine/operations/driver/VuriFileOperationManager.h"
#include "engine/operations/remote-transfer/VuriRemoteOperationEventListener.h"

namespace _zyr::driver::rop {

namespace session {
class VuriRemoteOperationSessionManager;
}

// The manager of either half of a remote-initiated transfer: the
// framework's end of the operation, the listener, the session manager
// through which the accepting side reaches the transfer to run, and whether
// the peer has told that its work is over (its FIN, or its invoker's end),
// which the session's thread writes and the worker reads.
class VuriRemoteOperationManager : public VuriFileOperationManager {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::rop::VuriRemoteOperationManager";

    VuriRemoteOperationManager() : VuriFileOperationManager(CLAZZ_) {}

    // The half's side, whose default listener writes under the tag of that
    // side's; told before the operation begins.
    void setInitiatorSide(bool initiatorSide) { _default = VuriRemoteOperationDebugEventListener(initiatorSide); }
    // Null selects the default, which writes DEBUG lines.
    void setEventListener(VuriRemoteOperationEventListener* listener) {
        _listener = listener != nullptr ? listener : &_default;
    }
    void setup(session::VuriRemoteOperationSessionManager& sessionManager, const _zyr::node::ZyrnProperties& properties,
               const VuriStringConverter* converter, _session::VuriSessionAdapter* adapter);
    // SefoIllegalStateException before setup.
    session::VuriRemoteOperationSessionManager& sessionManager() const;

    void notifyFin() {
        _peerFinished = true;
        signal().ring();
    }
    bool isPeerFinished() const { return _peerFinished; }

protected:
    void _listenBegin() override { _listener->onBegin(); }
    void _listenCompleted() override { _listener->onCompleted(); }
    void _listenFailed(uint16_t reason) override { _listener->onFailed(reason); }

private:
    VuriRemoteOperationDebugEventListener _default{true};
    VuriRemoteOperationEventListener* _listener = &_default;
    session::VuriRemoteOperationSessionManager* _sessionManager = nullptr;
    std::atomic<bool> _peerFinished{false};
};

}  // namespace _zyr::driver::rop
