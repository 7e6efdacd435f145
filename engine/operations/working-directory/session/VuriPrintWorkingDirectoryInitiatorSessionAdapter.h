#pragma once

#include <cstdint>
#include <vector>

#include "engine/operations/VuriHalfSessionAdapter.h"
#include "engine/operations/VuriRequestMessageQueue.h"
#include "engine/operations/working-directory/VuriPrintWorkingDirectoryHalves.h"
#include "engine/operations/working-directory/session/VuriPrintWorkingDirectoryTextBlockMessageQueue.h"

namespace _zyr::proto::msg {
class ZyrpTextBlockMessage;
}

namespace _zyr::driver::pwd::session {

// Between the accepting side's half and the session: the working directory
// goes out in multiple TEXT BLOCKs, the module-finished REQUEST and the
// SIGNALs with it; received REQUESTs and SIGNALs become calls on the half.
// A module-finished REQUEST never leaves beside a TEXT BLOCK still queued
// or being filled, so the peer has the text before it hears that the
// resolver ended.
class VuriPrintWorkingDirectoryInitiatorSessionAdapter
    : public _zyr::driver::_session::VuriHalfSessionAdapter<VuriPrintWorkingDirectoryInitiatorCallbacks> {
public:
    static constexpr const char* CLAZZ_ =
        "_zyr::driver::pwd::session::VuriPrintWorkingDirectoryInitiatorSessionAdapter";
    using TextBlockMessage = _zyr::proto::msg::ZyrpTextBlockMessage;

    explicit VuriPrintWorkingDirectoryInitiatorSessionAdapter(bool noMoreMessageSignal)
        : VuriHalfSessionAdapter(CLAZZ_, noMoreMessageSignal) {}
    ~VuriPrintWorkingDirectoryInitiatorSessionAdapter() override;

    // The size becomes the largest TEXT BLOCK message; the session hears of
    // both sizes. False when the event queue is full.
    bool requestHeaderBlockSizeSetup(uint32_t size, uint32_t maximum);
    // True when queued or when the adapter is closed (nothing queued);
    // false when the text queue is full. The caller keeps its text.
    bool requestText(const VuriPrintWorkingDirectoryText& text);
    // One wait of at most the given time (16 ms for 0) while the text queue
    // is full.
    void waitForRequestText(uint32_t microseconds);
    void flushTextBlockRequests();
    // The text being filled is queued; with wait, returns once the session
    // has taken every TEXT BLOCK or the transport is gone, waiting on the
    // adapter's condition.
    void shutdownTextBlocks(bool wait);
    bool requestModuleFinished(uint8_t module) override;

    bool isNotAnyMoreRequestesPerformed() const override;
    void nextMessage(TextBlockMessage** textBlock, RequestMessage** request, SignalMessage** signal);
    void completeTextBlock(TextBlockMessage* message);
    void failTextBlock(TextBlockMessage* message);
    void notifyRequest(RequestMessage* message);

private:
    static constexpr uint32_t DEFAULT_WAIT_USEC_ = 16000;

    void _onBind(VuriPrintWorkingDirectoryInitiatorCallbacks* half) override {
        _texts.setPrintWorkingDirectoryInitiator(half);
    }
    std::vector<_zyr::driver::_session::q::VuriMessageQueue*> _queues() override { return {&_texts, &_requests}; }
    template <class Each>
    static void _eachBlock(TextBlockMessage& message, Each&& each);

    uint32_t _headerBlockSize = 0;
    mq::VuriPrintWorkingDirectoryTextBlockMessageQueue _texts;
    _zyr::driver::_session::q::VuriRequestMessageQueue _requests;
};

}  // namespace _zyr::driver::pwd::session
