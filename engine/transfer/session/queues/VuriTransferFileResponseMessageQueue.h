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
    // the analysis record go into its file stat when given. What an element
    // carries, or what a local copy's receiving half hands its sending half
    // (ZyrpSessionInitiator_::pairLocally); attributes and analysis are not
    // owned.
    struct Answer {
        uint32_t sequence = 0;
        uint16_t reason = 0;
        uint64_t resumeSpec = 0;
        const sefo::io::SefoFileAttributes* attributes = nullptr;
        uint16_t deleteResultReason = 0;
        const VuriTransferFileAnalysisInfo* analysis = nullptr;
        uint64_t acknowledgementSequence = 0;
        bool written = false;
    };
    // Queues the answer, the bytes of its attributes and analysis copied;
    // sendNow closes the message it joined. False, changing nothing, when the
    // queue is full.
    bool offer(const Answer& answer, bool sendNow);
    virtual bool offer(uint32_t fileSequence, uint16_t reason, uint64_t resumeSpec,
                       const sefo::io::SefoFileAttributes* attributes, uint16_t deleteResultReason,
                       const VuriTransferFileAnalysisInfo* analysisInfo, uint64_t acknowledgementSequence, bool written,
                       bool sendNow);

private:
    class Response;
    using VuriSimpleFileResponseMessageQueue::offer;
};

}  // namespace _zyr::driver::transfer::session::mq
