#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/VuriOwningHalfSessionAdapter.h"
#include "engine/operations/mkd/VuriMakeDirectoryHalves.h"
#include "engine/operations/mkd/session/VuriMakeDirectoryNotifyMessageQueue.h"

namespace _zyr::driver::mkd {
class VuriMakeDirectoryDirectory;
}

namespace _zyr::driver::mkd::session {

// Between the owning side's half and the session: the directory reports
// go out; trailing REQUESTs carry further targets in their destination
// list. One mutex guards every queue; calls into the half are made without
// it.
class VuriMakeDirectoryInitiatorSessionAdapter : public _zyr::driver::_session::VuriOwningHalfSessionAdapter {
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

private:
    void _onBind(VuriMakeDirectoryInitiatorCallbacks* half) override { _notify.setMakeDirectoryInitiator(half); }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_notify, &_requests}; }
    FileRequestMessage* _pollFileRequest() override;
    bool _fileRequestsDrained() const override;

    mq::VuriMakeDirectoryNotifyMessageQueue _notify;
};

}  // namespace _zyr::driver::mkd::session
