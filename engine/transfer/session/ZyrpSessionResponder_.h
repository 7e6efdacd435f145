#pragma once

#include <cstdint>
#include <string>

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

    // The source paths of a download that did not fit into the opening
    // REQUEST, for the peer: each is added to the REQUEST with sources that
    // waits to be sent (a new one when none waits); false when the session
    // refuses it, true also when the adapter takes no requests any more.
    virtual bool requestSource(const std::string& path) = 0;
    // Marks the waiting REQUEST, or a new one, as the last with sources.
    virtual void requestSourceFinished() = 0;
    // A REQUEST with sources still waits to be sent.
    virtual bool hasRequestMessage() const = 0;
    // Waits while a REQUEST with sources waits to be sent, woken when the
    // session takes it, for at most the given time (0: 16 ms); returns at
    // once when none waits.
    virtual void waitForRequestSource(uint32_t microseconds) = 0;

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
};

}  // namespace _zyr::driver::transfer::session
