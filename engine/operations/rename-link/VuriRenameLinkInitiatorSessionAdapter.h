#pragma once

#include "engine/operations/rename-link/VuriRenameLinkHalves.h"
#include "engine/operations/VuriFileOperationSessionAdapter.h"

#include <cstdint>

#include "engine/operations/VuriRequestMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkFileRequestMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpFileRequestMessage;
class ZyrpFileResponseMessage;
class ZyrpRequestMessage;
class ZyrpSignalMessage;
}  // namespace _zyr::proto::msg

namespace _zyr::driver::renamelink {
class VuriRenameLinkFile;
}

namespace _zyr::driver::renamelink::session {

// Between the owning side's half and the session: the confirm and notify
// file requests (handed out in turn, notify first), the module-finished
// REQUESTs and the SIGNALs go out; received FILE RESPONSEs, source
// REQUESTs and SIGNALs become calls on the half. One mutex guards every
// queue; calls into the half are made without it.
class VuriRenameLinkInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriFileOperationSessionAdapter<VuriRenameLinkInitiatorCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::renamelink::session::VuriRenameLinkInitiatorSessionAdapter";

    VuriRenameLinkInitiatorSessionAdapter(VuriRenameLinkKind kind, bool noMoreMessageSignal);
    ~VuriRenameLinkInitiatorSessionAdapter() override;

    // The half's side. Every offer answers false when its queue is full
    // and true otherwise, also when the adapter is closed (nothing queued).
    void setMaximumNumberOfFileRequests(uint32_t count);
    void setMaximumSizeOfFileRequests(uint32_t bytes);
    bool requestFileToConfirm(const VuriRenameLinkFile& file, uint16_t reason);
    bool requestFileToNotify(const VuriRenameLinkFile& file, uint16_t reason);
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestFileToConfirm(uint32_t microseconds);
    void waitForRequestFileToNotify(uint32_t microseconds);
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
    void _onBind(VuriRenameLinkInitiatorCallbacks* half) override;
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override {
        return {&_confirm, &_notify, &_requests};
    }
    void _waitWhileFull(const mq::VuriRenameLinkFileRequestMessageQueue& queue, uint32_t microseconds);
    _zyr::proto::msg::ZyrpFileRequestMessage* _pickFileRequest();

    uint32_t _pick = 0;
    mq::VuriRenameLinkFileRequestMessageQueue _confirm;
    mq::VuriRenameLinkFileRequestMessageQueue _notify;
    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::renamelink::session
