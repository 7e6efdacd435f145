#pragma once

#include <cstdint>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/VuriRequestMessageQueue.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryNotifyMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::mkd::session {

// Between the owning side's half and the session: the directory reports,
// the module-finished REQUESTs and the SIGNALs go out; received FILE
// RESPONSEs, trailing REQUESTs with further paths and SIGNALs become calls
// on the half. One mutex guards every queue; calls into the half are made
// without it.
class VuriMakeDirectoryInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriMakeDirectoryInitiatorCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::mkd::session::VuriMakeDirectoryInitiatorSessionAdapter";

    explicit VuriMakeDirectoryInitiatorSessionAdapter(bool noMoreMessageSignal);
    ~VuriMakeDirectoryInitiatorSessionAdapter() override;

    // The half's side. An offer answers false when its queue is full and
    // true otherwise, also when the adapter is closed (nothing queued).
    void setMaximumNumberOfFileRequests(uint32_t count);
    bool requestDirectoryToNotify(const VuriMakeDirectoryDirectory& directory, uint16_t reason);
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestDirectoryToNotify(uint32_t microseconds);
    void flushFileRequests();
    bool requestModuleFinished(uint8_t module) override;

    // The session's side.
    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(_zyr::proto::msg::ZyrpFileRequestMessage** fileRequest,
                     _zyr::proto::msg::ZyrpRequestMessage** request, _zyr::proto::msg::ZyrpSignalMessage** signal);
    void completeFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message) const;
    void failFileRequest(_zyr::proto::msg::ZyrpFileRequestMessage* message) const;
    void notifyRequest(_zyr::proto::msg::ZyrpRequestMessage* message);
    void notifyFileResponse(_zyr::proto::msg::ZyrpFileResponseMessage* message);

private:
    void _onBind(VuriMakeDirectoryInitiatorCallbacks* half) override { _notify.setMakeDirectoryInitiator(half); }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_notify, &_requests}; }

    mq::VuriMakeDirectoryNotifyMessageQueue _notify;
    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::mkd::session
