#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "engine/session/statistics/ZyrpContentThroughput.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/filter/ZyrpFilterMessageQueue.h"
#include "engine/session/filter/ZyrpSessionStage.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto::msg::filter {
class ZyrpMessageIOFilter;
}
namespace _zyr::proto {
class ZyrpSessionHub;
class ZyrpSessionChannel;
}  // namespace _zyr::proto

namespace _zyr::proto::filter {

class ZyrpChannelBondingHub;

// What the compressor and the encrypter share: the session-side source
// (the bonding filter, else the session handler), the output queue that
// the stage in front takes from, the per-kind switches and the timing of
// content conversions. A message whose switch is on is written through the
// stage's I/O filter, which turns it into one envelope.
class ZyrpSessionSendingStage : public ZyrpSessionStage {
public:
    ~ZyrpSessionSendingStage() override;

    // Takes at most one message, of any kind, off the output queue without
    // waiting; inline, runs a round first when the queue is empty. Where the
    // documented interface fills twelve holders, this returns one value, as
    // the session hub's nextMessage does.
    ZyrpNextMessages nextMessage();
    // Waits on the output queue, 0 meaning its default of 16 ms; inline,
    // waits as the stage's idle round would.
    void waitForNextMessage(int microseconds);
    // Bits per second of the content conversions.
    float getThroughputOfContent() const { return _content.bitsPerSecond(); }

protected:
    ZyrpSessionSendingStage(const char* tag, const char* threadName, const char* startFailed, ZyrpSessionHub* handler,
                            ZyrpSessionChannel* channel, bool header, bool content);

    // The bonding filter becomes the source, and the stage runs inline on
    // the thread that takes from it; blocked is a further reason to refuse
    // it (SefoIllegalStateException).
    void _setBonding(ZyrpChannelBondingHub* filter, bool blocked, const char* name);
    // One pull from the session side; false when the stage has neither a
    // bonding filter nor a source handler. noBlock is told when the session
    // handler asks receiving to stop blocking at message boundaries. Content
    // is asked for only while the stage takes content.
    bool _pollSession(ZyrpMessageSlots& slots, bool& noBlock);
    // The idle wait on the session side; false without such a source.
    bool _waitOnSession(uint32_t microseconds);
    // Whether the stage takes content (DATA CHUNK, TEXT BLOCK) now. While
    // the channel's sending goes at a known pace (a limit, or a connection
    // that drains slowly), the output queue takes content only while what
    // it holds of it, with what the stage in front has in hand, stays below
    // a sixteenth of a second of that pace: at a limit of 1 MiB/s the queue
    // otherwise held 16 MiB of data chunks, and every other message of the
    // session (another operation's negotiation, its answers, NOPs, SIGNALs)
    // waited behind them for 17 s. The session is then asked for the other
    // kinds alone (but SIGNAL, which follows what its operation queued
    // before it), as a connection that carries no content asks the bonding
    // filter, and those go out behind at most that moment of data and the
    // message the transport is writing. The sending side cuts its data
    // chunks to another sixteenth of a second of the pace
    // (ZyrpSessionInitiator_::cutToSendLimit), so that what may wait ahead
    // of another message is about an eighth of a second at any pace.
    bool _takesContent();
    // The idle wait while the stage takes no content: for room for content
    // in the output queue, in slices short enough that a message of another
    // kind the session makes meanwhile leaves soon. False when the stage
    // takes content (the caller waits on its source).
    bool _waitForContentRoom(uint32_t microseconds);
    // Whether the session side has finished; false without such a source
    // (known tells which).
    bool _sessionFinished(bool& known);
    // Converts or passes on a plain message by its kind's switch.
    template <class M>
    void _convertPlain(M* message);
    // Takes the envelope the I/O filter made and offers it.
    virtual void _offerEncoded() = 0;
    // Whether a SECURE message may leave through nextMessage.
    virtual bool _passesSecure() const = 0;
    void _convertUnexpected(int line);
    // The content the output queue may hold at the pace in force (a
    // sixteenth of a second of it), a few chunks at most; 0 inline,
    // where the thread in front drains the queue as it fills.
    uint64_t _contentBound() const;
    // Shuts the output queue down.
    void _abortConverted() { _output.shutdown(); }

    ZyrpSessionHub* _sourceHandler;
    ZyrpChannelBondingHub* _bonding = nullptr;
    ZyrpSessionHub* _handler;
    ZyrpSessionChannel* _channel;
    ZyrpFilterMessageQueue _output;
    const bool _header;
    const bool _contentSwitch;
    std::unique_ptr<msg::filter::ZyrpMessageIOFilter> _ownIO;
    msg::filter::ZyrpMessageIOFilter* _io = nullptr;
    ZyrpContentThroughput _content;
};

template <class M>
void ZyrpSessionSendingStage::_convertPlain(M* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    message->_fix2send();
    if (!(ZyrpMessageKind<M>::content ? _contentSwitch : _header)) {
        _offerMessage(_output, message);
        return;
    }
    const auto since = ZyrpContentThroughput::Clock::now();
    const uint32_t length = message->_length();
    message->s_send(_io);
    if constexpr (std::is_same_v<M, msg::ZyrpDataChunkMessage>) _content.add(length, since);
    _offerEncoded();
}

}  // namespace _zyr::proto::filter
