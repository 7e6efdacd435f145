#pragma once

#include <cstdint>

#include "engine/operations/queues/VuriSimpleFileResponseMessageQueue.h"

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer::session {
class VuriTransferFileAnalysisInfo;
}

namespace _zyr::driver::transfer::session::mq {

// The receiving side's answers to the files offered: pre-confirmed,
// confirmed, write started and write finished. Answers gather in one
// multiple FILE RESPONSE up to the maximum number and size; an answer to be
// sent now closes the open bundle it joined, or leaves alone in a single
// FILE RESPONSE. A file sequence of 0 only closes a bundle that has no room.
class VuriTransferFileResponseMessageQueue : public _zyr::driver::_session::q::VuriSimpleFileResponseMessageQueue {
public:
    static constexpr uint8_t FLAG_WRITTEN_ = 0x80;

    VuriTransferFileResponseMessageQueue();

    // One answer: accepted with the acknowledgement sequence when reason is
    // 0, otherwise rejected with the reason (and the resume position for the
    // resume reasons); the destination's attributes, the delete result and
    // the analysis record go into its file stat when given, their bytes
    // copied. False, changing nothing, when the queue is full.
    virtual bool offer(uint32_t fileSequence, uint16_t reason, uint64_t resumeSpec,
                       const sefo::io::SefoFileAttributes* attributes, uint16_t deleteResultReason,
                       const VuriTransferFileAnalysisInfo* analysisInfo, uint64_t acknowledgementSequence, bool written,
                       bool sendNow);

private:
    class Response;
    using VuriSimpleFileResponseMessageQueue::offer;
};

}  // namespace _zyr::driver::transfer::session::mq
