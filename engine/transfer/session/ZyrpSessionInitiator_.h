#pragma once

#include <atomic>
#include <cstdint>

#include "engine/operations/VuriInitiatorSessionAdapter.h"

namespace _zyr::driver::transfer {
class ZyrdtInitiator_;
}
namespace _zyr::driver::transfer::initiator {
class ZyrdtiDataChunk;
class ZyrdtiFile;
}  // namespace _zyr::driver::transfer::initiator

namespace _zyr::driver::transfer::session {

// The sending side's session adapter: its worker threads queue there what
// goes to the peer, and the session reports back through it. The sending
// side's manager reaches it only through what every session adapter
// answers: no further requests, abort the requests, request a reset, and
// the module-finished request its base sends.
//
// The data-chunk generator and supplier hand it their chunks, the file
// requester its file requests and the sync responder its answers. Every request
// answers false only while its queue is full; once the adapter is closed
// for further requests it answers true and queues nothing. A wait returns
// after one wait of at most the microseconds given (0 for 16 ms) while the
// queue is full, and at once otherwise.
class ZyrpSessionInitiator_ : public _zyr::driver::_session::VuriInitiatorSessionAdapter {
public:
    using VuriInitiatorSessionAdapter::VuriInitiatorSessionAdapter;

    // The sending side's facade registers itself once it is wired; from
    // then on the session's callbacks of this side go to it. Not owned.
    void setSessionDriver(ZyrdtInitiator_* driver);
    ZyrdtInitiator_* getSessionDriver() const { return _driver.load(std::memory_order_acquire); }

    // The byte capacity of the data-chunk queue.
    virtual void setDataChunkCapacity(uint64_t bytes) = 0;
    // The largest chunk size, with the announcement to the peer; false when
    // the announcement could not be queued.
    virtual bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) = 0;
    virtual bool requestContentBlockSizeUsing(uint32_t size) = 0;
    // Takes the chunk's data and digest buffers over (takeDataPtr,
    // takeHashPtr) when it accepts; the caller keeps and destroys the chunk
    // object either way.
    virtual bool requestDataChunk(initiator::ZyrdtiDataChunk* chunk) = 0;
    virtual void waitForRequestDataChunk(uint32_t microseconds) = 0;
    // Closes the bundle of chunks being built, so that it can be sent.
    virtual void flushDataChunks() = 0;
    // Closes the chunk queue to further chunks; with wait, returns once the
    // queue is empty or the session carries no more.
    virtual void shutdownDataChunks(bool wait) = 0;
    // Tells the peer that the file's transfer was given up, with the reason.
    virtual bool requestFileRequestToAbort(initiator::ZyrdtiFile* file, uint16_t reason) = 0;
    virtual void waitForRequestFileRequestToAbort(uint32_t microseconds) = 0;

    // How many file requests one message gathers at most.
    virtual void setMaximumNumberOfFileRequests(uint32_t count) = 0;
    // The largest size of a message of file requests, with the announcement
    // to the peer; false when the announcement could not be queued.
    virtual bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) = 0;
    virtual bool requestHeaderBlockSizeUsing(uint32_t size) = 0;
    // Offers the file to the peer: whether the transfer runs without
    // application I/O, compares by modification, sends the file's
    // attributes, and the reason the file already carries (0 for none).
    virtual bool requestFileRequestToPreConfirm(initiator::ZyrdtiFile* file, bool noApplicationIO, bool compare,
                                                bool attributes, uint16_t reason) = 0;
    virtual void waitForRequestFileRequestToPreConfirm(uint32_t microseconds) = 0;
    // Confirms the file the peer wanted, with its digest when it has one.
    virtual bool requestFileRequestToConfirm(initiator::ZyrdtiFile* file, bool noApplicationIO, bool compare,
                                             bool ownerGroupByNames) = 0;
    virtual void waitForRequestFileRequestToConfirm(uint32_t microseconds) = 0;
    // Each closes the message of file requests being gathered, so that it
    // can be sent.
    virtual void flushFileRequestsToPreConfirm() = 0;
    virtual void flushFileRequestsToConfirm() = 0;
    virtual void flushFileRequestsToAbort() = 0;
    // Closes the three file-request queues to further requests; with wait,
    // returns once they are empty or the session carries no more.
    virtual void shutdownFileRequests(bool wait) = 0;

    // The answer to the peer's mirroring query of the sequence; check is
    // passed on unused.
    virtual bool respondSyncFile(uint32_t sequence, uint16_t reason, bool check) = 0;
    virtual void waitForRespondSyncFile(uint32_t microseconds) = 0;
    virtual void flushSyncFileResponses() = 0;

private:
    std::atomic<ZyrdtInitiator_*> _driver{nullptr};
};

}  // namespace _zyr::driver::transfer::session
