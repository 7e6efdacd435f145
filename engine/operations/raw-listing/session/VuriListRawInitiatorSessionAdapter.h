#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/raw-listing/VuriListRawHalves.h"
#include "engine/operations/raw-listing/session/VuriListRawRequestMessageQueue.h"
#include "engine/operations/raw-listing/session/VuriListRawTextBlockMessageQueue.h"
#include "engine/protocol/messages/ZyrpTextBlockMessage.h"

namespace _zyr::driver::listraw::session {

// Between the accepting side's half and the session: the listing text in
// multiple TEXT BLOCKs, the exit-code REQUEST (which leaves only once every
// text before it has been taken, the last bundle included) and the
// module-finished REQUESTs go out with the SIGNALs; trailing REQUESTs bring
// further paths.
class VuriListRawInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriListRawInitiatorCallbacks> {
public:
    static constexpr const char* CLAZZ_ = "_zyr::driver::listraw::session::VuriListRawInitiatorSessionAdapter";
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;

    explicit VuriListRawInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriHalfSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriListRawInitiatorSessionAdapter() override;

    void setMaximumNumberOfTextBlocks(uint32_t count);
    // Also bounds the bytes of one TEXT BLOCK; false when the session's
    // event queue is full.
    bool requestContentBlockSizeSetup(uint32_t size, uint32_t maximum);
    // False when the queue is full; the text stays the caller's.
    bool requestText(const VuriListRawText& text);
    // One wait of at most the given time (16 ms for 0) while the queue is
    // full.
    void waitForRequestText(uint32_t microseconds);
    void flushTextBlockRequests();
    // No further texts; with wait, until the queued ones have been taken or
    // the transport is gone.
    void shutdownTextBlocks(bool wait);
    // The bundle being filled goes out first; false while an exit code is
    // held or any text is still queued.
    bool requestExitCode(uint16_t exitCode);
    // One wait of at most the given time (16 ms for 0) while the exit code
    // would be refused.
    void waitForRequestExitCode(uint32_t microseconds);
    bool requestModuleFinished(uint8_t module) override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(TextBlockMessage** textBlock, RequestMessage** request, SignalMessage** signal);
    void completeTextBlock(TextBlockMessage* message) {
        _eachBlock(message, &VuriListRawInitiatorCallbacks::completeText);
    }
    void failTextBlock(TextBlockMessage* message) { _eachBlock(message, &VuriListRawInitiatorCallbacks::failText); }
    void notifyRequest(RequestMessage* message);

private:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    void _onBind(VuriListRawInitiatorCallbacks* half) override { _texts.setListRawInitiator(half); }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_texts, &_requests}; }
    bool _holdsExitCode() const { return _requests.hasExitCodeMessage() || !_texts.isEmpty(); }
    void _eachBlock(TextBlockMessage* message, void (VuriListRawInitiatorCallbacks::*report)(uint32_t, uint16_t, bool));

    uint32_t _contentBlockSize = 0;
    uint32_t _maximumNumberOfTextBlocks = 0;
    mq::VuriListRawTextBlockMessageQueue _texts;
    mq::VuriListRawRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::listraw::session
