#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/halves/VuriOwningHalfSessionAdapter.h"
#include "engine/operations/rename-link/session/VuriRenameLinkFileRequestMessageQueue.h"
#include "engine/operations/rename-link/VuriRenameLinkHalves.h"

namespace _zyr::driver::renamelink {
class VuriRenameLinkFile;
}

namespace _zyr::driver::renamelink::session {

// Between the owning side's half and the session: the confirm and notify
// file requests go out, handed out in turn, notify first; trailing
// REQUESTs carry further sources. One mutex guards every queue; calls into
// the half are made without it.
class VuriRenameLinkInitiatorSessionAdapter : public _zyr::driver::_session::VuriOwningHalfSessionAdapter {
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
    bool hasBufferedFileRequests() const;
    void flushFileRequests();

private:
    void _onBind(VuriRenameLinkInitiatorCallbacks* half) override;
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override {
        return {&_confirm, &_notify, &_requests};
    }
    void _waitWhileFull(const mq::VuriRenameLinkFileRequestMessageQueue& queue, uint32_t microseconds);
    FileRequestMessage* _pollFileRequest() override;
    bool _fileRequestsDrained() const override;

    uint32_t _pick = 0;
    mq::VuriRenameLinkFileRequestMessageQueue _confirm;
    mq::VuriRenameLinkFileRequestMessageQueue _notify;
};

}  // namespace _zyr::driver::renamelink::session
