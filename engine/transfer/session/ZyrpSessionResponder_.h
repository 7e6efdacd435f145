#pragma once

#include <cstdint>

#include "engine/operations/VuriResponderSessionAdapter.h"

namespace sefo::io {
class SefoFileAttributes;
}

namespace _zyr::driver::transfer::session {

class VuriTransferFileAnalysisInfo;

// The receiving side's session adapter. The receiving side's manager reaches
// it only through what every session adapter answers: no further requests,
// abort the requests, request a reset, the module-finished request its base
// sends, and the pause event while the last data is written.
//
// The receiving side's workers answer the peer's files through it. Every
// answer returns false only while the file-response queue is full; once the
// adapter is closed for further requests it answers true and queues nothing.
class ZyrpSessionResponder_ : public _zyr::driver::_session::VuriResponderSessionAdapter {
public:
    // The acknowledged position of an answer that carries none.
    static constexpr uint64_t NO_ACKNOWLEDGE_SEQUENCE_ = UINT64_MAX;

    using VuriResponderSessionAdapter::VuriResponderSessionAdapter;

    // The file's writing has started, with the bytes written so far.
    virtual bool respondFileToWriteStarted(uint32_t sequence, uint16_t reason, uint64_t acknowledgeSequence) = 0;
    // The file's writing has ended, with the reason, the bytes written (or
    // NO_ACKNOWLEDGE_SEQUENCE_) and, where not null, the file's attributes
    // and analysis.
    virtual bool respondFileToWriteFinished(uint32_t sequence, uint16_t reason, uint64_t acknowledgeSequence,
                                            const sefo::io::SefoFileAttributes* attributes,
                                            const VuriTransferFileAnalysisInfo* analysisInfo) = 0;
    // One wait of at most the microseconds given (0 for 16 ms) while the
    // file-response queue is full; at once otherwise.
    virtual void waitForRespond(uint32_t microseconds) = 0;

    // The file responder's answers to the two offers of a file: the
    // reason, the resume position, the destination's attributes (null for
    // none; copied into the response) and the reason of a deletion made
    // while judging the file.
    virtual bool respondFileToPreConfirm(uint32_t sequence, uint16_t reason, uint64_t resumePosition,
                                         const sefo::io::SefoFileAttributes* attributes, uint16_t deletingReason) = 0;
    virtual bool respondFileToConfirm(uint32_t sequence, uint16_t reason, uint64_t resumePosition,
                                      uint16_t deletingReason) = 0;
    // Sends the file responses gathered so far.
    virtual void flushFileResponses() = 0;
    // How many file responses one message gathers at most.
    virtual void setMaximumNumberOfFileResponses(uint32_t count) = 0;
    virtual bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum) = 0;
    virtual bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum) = 0;
    virtual bool requestHeaderBlockSizeUsing(uint32_t size) = 0;
};

}  // namespace _zyr::driver::transfer::session
