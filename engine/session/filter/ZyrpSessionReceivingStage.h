#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/filter/ZyrpFilterMessageQueue.h"
#include "engine/session/filter/ZyrpSessionStage.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}
namespace _zyr::proto {
class ZyrpSessionHub;
class ZyrpSessionChannel;
class ZyrpSessionReceiver;
class ZyrpMessageEventListener;
}  // namespace _zyr::proto

namespace _zyr::proto::filter {

class ZyrpChannelBondingHub;

// What the decrypter and the decompressor share: the input queue that the
// stage behind fills on its own thread, the session-side sink (the bonding
// filter, else the session handler and then the receiver's hook that frees
// the message) and the reading of the message inside an envelope.
class ZyrpSessionReceivingStage : public ZyrpSessionStage {
public:
    ~ZyrpSessionReceivingStage() override;

    // Queues a message behind those already queued, waiting for room;
    // false once the stage was stopped or shut down (the message released).
    // Inline, the message is handled at once on the caller's thread;
    // otherwise the caller goes on once the stage is near (see
    // _waitForRoomAhead).
    template <class M>
    bool offer(M* message) {
        _offered.fetch_add(1);
        if (!_offerMessage(_input, message)) {
            _offered.fetch_sub(1);
            return false;
        }
        if (_isInline()) return _roundInline();
        _waitForRoomAhead();
        return true;
    }
    bool notifyRequest(msg::ZyrpRequestMessage* m) { return offer(m); }
    bool notifyResponse(msg::ZyrpResponseMessage* m) { return offer(m); }
    bool notifyFileRequest(msg::ZyrpFileRequestMessage* m) { return offer(m); }
    bool notifyDataChunk(msg::ZyrpDataChunkMessage* m) { return offer(m); }
    bool notifyFileResponse(msg::ZyrpFileResponseMessage* m) { return offer(m); }
    bool notifyFileSyncRequest(msg::ZyrpFileSyncRequestMessage* m) { return offer(m); }
    bool notifyFileSyncResponse(msg::ZyrpFileSyncResponseMessage* m) { return offer(m); }
    bool notifyTextBlock(msg::ZyrpTextBlockMessage* m) { return offer(m); }
    bool notifySignal(msg::ZyrpSignalMessage* m) { return offer(m); }
    bool notifyNop(msg::ZyrpNopMessage* m) { return offer(m); }
    // Hands a failure towards the transport end of the chain.
    virtual void abort(const sefo::_rt::SefoException& e) = 0;
    // Whether, within bound, every message offered so far has been handed
    // on, by this stage and the stages after it, or the stage has ended.
    bool waitUntilHandedOn(std::chrono::milliseconds bound);

protected:
    ZyrpSessionReceivingStage(const char* tag, const char* threadName, const char* startFailed, bool haltStops,
                              ZyrpSessionHub* handler, ZyrpSessionChannel* channel, bool header, bool content);

    // The stage's own failure, which ends it: abort, then the input queue
    // is shut down, so that the stage behind, waiting for room in a queue
    // that nothing takes from any more, gives up instead of waiting for
    // ever and reaches its own end.
    void _abort(const sefo::_rt::SefoException& e) final;
    // The bonding filter becomes the sink, and the stage runs inline on the
    // thread that hands it messages; blocked is a further reason to refuse
    // it (SefoIllegalStateException).
    void _setBonding(ZyrpChannelBondingHub* filter, bool blocked, const char* name);
    // Polls one message into its slot; secureTaken tells whether a SECURE
    // message is this stage's to open.
    void _pollInput(ZyrpMessageSlots& slots, bool secureTaken);
    // Reads the message inside the envelope just set into io. An inner
    // COMPRESSED message is read when compressedTaken; anything else that
    // is no plain kind fails with unknownText, bytes that end before a
    // header with endText.
    void _readInner(msg::filter::ZyrpMessageIOFilter* io, ZyrpMessageSlots& slots, bool compressedTaken,
                    const char* endText, const char* unknownText);
    void _messageEventListenerOnReceived(msg::ZyrpMessage* message);
    // The receiver whose hooks free what this stage delivered.
    virtual ZyrpSessionReceiver* _notifiedTarget() = 0;
    // Delivery when neither a bonding filter nor a deliver handler is set.
    virtual void _deliverFurther(ZyrpMessageSlots& slots) = 0;
    // Delivers the plain messages of the slots, clearing each.
    void _deliver(ZyrpMessageSlots& slots);
    // The stage the messages go to after this one, if any.
    virtual ZyrpSessionReceivingStage* _nextStage() const { return nullptr; }
    void _onHandled() final;
    template <class M>
    void _deliverTo(M* message);

    ZyrpSessionHub* _deliverHandler;
    ZyrpChannelBondingHub* _bonding = nullptr;
    ZyrpSessionHub* _handler;
    ZyrpSessionChannel* _channel;
    ZyrpMessageEventListener* _listener = nullptr;
    ZyrpFilterMessageQueue _input;
    const bool _header;
    const bool _contentSwitch;

private:
    // The thread in front of the stage, the receiver or the stage before,
    // reads or opens its next message only once the stage is near.
    void _waitForRoomAhead();
    bool _waitUntilHandedOn(std::chrono::steady_clock::time_point deadline);

    // Messages offered (and taken) and messages handled; a wait for the
    // handing on is woken only while someone waits.
    std::atomic<uint64_t> _offered{0};
    std::atomic<uint64_t> _handled{0};
    std::atomic<int> _waiting{0};
    std::mutex _handedLock;
    std::condition_variable _handedOn;
};

}  // namespace _zyr::proto::filter
