#pragma once

#include <cstdint>

#include "engine/operations/halves/VuriTextSendingSessionAdapter.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"
#include "engine/operations/raw-listing/session/VuriListRawTextBlockMessageQueue.h"

namespace _zyr::driver::listraw::session {

// Between the accepting side's half and the session: the listing text in
// multiple TEXT BLOCKs, the exit-code REQUEST (which leaves only once every
// text before it has been taken, the last bundle included) and the
// module-finished REQUESTs go out with the SIGNALs; trailing REQUESTs bring
// further paths.
class VuriListRawInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriTextSendingSessionAdapter<
          VuriListRawInitiatorCallbacks, mq::VuriListRawTextBlockMessageQueue, mq::VuriListRawRequestMessageQueue> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawInitiatorSessionAdapter";

    explicit VuriListRawInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriTextSendingSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriListRawInitiatorSessionAdapter() override;

    void setMaximumNumberOfTextBlocks(uint32_t count);
    // Also bounds the bytes of one TEXT BLOCK; false when the session's
    // event queue is full.
    bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum);
    // The bundle being filled goes out first; false while an exit code is
    // held or any text is still queued.
    bool requestExitCode(uint16_t exitCode);
    // One wait of at most the given time (16 ms for 0) while the exit code
    // would be refused.
    void waitForRequestExitCode(uint32_t microseconds);

    void notifyRequest(RequestMessage* message);

private:
    void _onTextBlock(VuriListRawInitiatorCallbacks& half, bool sent,
                      const _zyr::driver::_session::VuriTextBlock& block) override;
    bool _holdsExitCode() const { return _requests.hasExitCodeMessage() || !_texts.isEmpty(); }

    uint32_t _contentBlockSize = 0;
    uint32_t _maximumNumberOfTextBlocks = 0;
};

}  // namespace _zyr::driver::listraw::session
