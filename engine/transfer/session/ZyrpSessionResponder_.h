#pragma once

#include <cstdint>

#include "engine/operations/VuriResponderSessionAdapter.h"

namespace _zyr::driver::transfer::responder {
class ZyrdtrSyncFile;
}

namespace _zyr::driver::transfer::session {

// The receiving side's session adapter. The receiving side's manager reaches
// it only through what every session adapter answers: no further requests,
// abort the requests, request a reset, the module-finished request its base
// sends, and the pause event while the last data is written.
//
// The sync requester and the sync deleter queue their mirroring queries and
// notices there. A request answers false only while its queue is full; once
// the adapter is closed for further requests it answers true and queues
// nothing. A wait returns after one wait of at most the microseconds given
// (0 for 16 ms) while the queue is full, and at once otherwise.
class ZyrpSessionResponder_ : public _zyr::driver::_session::VuriResponderSessionAdapter {
public:
    using VuriResponderSessionAdapter::VuriResponderSessionAdapter;

    // A query for the sync file: its sequence, its specifier and the reason
    // when it is not 0.
    virtual bool requestSyncFile(responder::ZyrdtrSyncFile* file, uint16_t reason) = 0;
    // The same marked as a notice of what became of the path.
    virtual bool requestSyncFileToNotify(responder::ZyrdtrSyncFile* file, uint16_t reason) = 0;
    virtual void waitForRequestSyncFile(uint32_t microseconds) = 0;
    // Closes the message of queries being gathered, so that it can be sent.
    virtual void flushSyncFileRequests() = 0;
    // Returns once every queued message of queries has been sent, looking
    // again after each wait of the microseconds given (0 for 16 ms).
    virtual void waitForSyncFileRequestsSunk(uint32_t microseconds) = 0;
    // Closes the queue to further queries; with wait, returns once it is
    // empty or the session carries no more.
    virtual void shutdownSyncFileRequests(bool wait) = 0;
};

}  // namespace _zyr::driver::transfer::session
