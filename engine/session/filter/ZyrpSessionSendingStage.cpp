#include "engine/session/filter/ZyrpSessionSendingStage.h"

#include <algorithm>

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::proto::filter {

namespace {
// How long a stage that takes no content waits for room at most before it
// asks the session for the other kinds again.
constexpr uint32_t CONTENT_ROOM_SLICE_ = 16000;
// The content the output queue holds ahead of an unlimited transport: four
// of the longest content messages, enough that the sender thread always
// finds the next one while it writes; the link's own backlog waits in the
// socket's buffer, which the system sizes to the link. What the queue holds
// is sealed or compressed and goes out ahead of every later message, also
// once the peer lowers its limit: 2 MiB held at full speed, filled while
// the drain still reads full speed, keep a print of the working directory
// 20-28 s behind a limit lowered from none to 100 kB/s. Half a megabyte
// still lets the sealing run beside the sending at full speed (the 16 MiB
// the queue takes otherwise would only hold memory).
constexpr uint64_t UNLIMITED_CONTENT_AHEAD_ = 4ULL * ZyrpSessionHub::CONTENT_MESSAGE_MOST_;
}  // namespace

ZyrpSessionSendingStage::ZyrpSessionSendingStage(const char* tag, const char* threadName, const char* startFailed,
                                                 ZyrpSessionHub* handler, ZyrpSessionChannel* channel, bool header,
                                                 bool content)
    : ZyrpSessionStage(tag, threadName, startFailed, true),
      _sourceHandler(handler),
      _handler(handler),
      _channel(channel),
      _header(header),
      _contentSwitch(content) {}

ZyrpSessionSendingStage::~ZyrpSessionSendingStage() {
    _teardownThread();
}

ZyrpNextMessages ZyrpSessionSendingStage::nextMessage() {
    ZyrpNextMessages next;
    if (_isInline() && _output.size() == 0) _roundInline();
    msg::ZyrpMessage* m = _output.poll();
    if (m == nullptr) return next;
    if (m->isSecure()) {
        if (_passesSecure()) {
            next.put(static_cast<msg::ZyrpSecureMessage*>(m));
            return next;
        }
        releaseMessage(m);
        throw ZyrpException(_tag, __LINE__, "Unexpected secure message.", 0);
    }
    if (m->isCompressed()) {
        next.put(static_cast<msg::ZyrpCompressedMessage*>(m));
        return next;
    }
    if (!dispatchPlain(m, [&](auto* plain) { next.put(plain); })) {
        releaseMessage(m);
        throw ZyrpException(_tag, __LINE__, "Unknown type message.", 0);
    }
    return next;
}

void ZyrpSessionSendingStage::waitForNextMessage(int microseconds) {
    const uint32_t wait = microseconds < 0 ? 0 : static_cast<uint32_t>(microseconds);
    if (_isInline()) {
        if (_output.size() == 0) _waitInline(wait);
        return;
    }
    _output.waitForPoll(wait);
}

void ZyrpSessionSendingStage::_setBonding(ZyrpChannelBondingHub* filter, bool blocked, const char* name) {
    if (filter == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    if (_bonding != nullptr || blocked) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    _bonding = filter;
    _sourceHandler = nullptr;
    _runInline();
    _SEFOLogDebug(_tag, 0, __LINE__, "set_chbond_filter done (%p, %s=%p).", static_cast<void*>(filter), name,
                  static_cast<void*>(this));
}

bool ZyrpSessionSendingStage::_pollSession(ZyrpMessageSlots& s, bool& noBlock) {
    noBlock = false;
    if (_bonding != nullptr) {
        const bool header = carriesHeader(_channel);
        const bool content = carriesContent(_channel);
        ZyrpNextMessages next = _bonding->nextMessage(carriedKinds(header, content));
        s.take(next);
        return true;
    }
    if (_sourceHandler == nullptr) return false;
    // Without content the SIGNAL slot stays out too: an operation's SIGNAL
    // leaves only behind what it queued before it, which may be content.
    using K = _zyr::transport::ZyrtMessageKind;
    const bool content = _takesContent();
    const _zyr::transport::ZyrtMessageKinds always = K::REQUEST | K::RESPONSE | K::FILE_REQUEST | K::FILE_RESPONSE |
                                                     K::FILE_SYNC_REQUEST | K::FILE_SYNC_RESPONSE | K::NOP;
    ZyrpNextMessages next =
        _sourceHandler->nextMessage(content ? always | K::DATA_CHUNK | K::TEXT_BLOCK | K::SIGNAL : always);
    s.take(next);
    noBlock = next.finalizing;
    return true;
}

uint64_t ZyrpSessionSendingStage::_contentBound() const {
    if (_isInline() || _channel == nullptr) return 0;
    // The pace is the limit in force or, where less, what the connection
    // drains: a peer that reads at a limit of its own drains it slowly, and
    // the 2 MiB held otherwise kept another operation's answers waiting for
    // seconds (20 at 100 kB/s).
    const int64_t bitsPerSecond = _channel->getSendPaceInForce();
    if (bitsPerSecond < 0) return UNLIMITED_CONTENT_AHEAD_;
    const uint64_t moment = static_cast<uint64_t>(bitsPerSecond) / 8 / 16;
    return moment == 0 ? 1 : std::min(moment, UNLIMITED_CONTENT_AHEAD_);
}

bool ZyrpSessionSendingStage::_takesContent() {
    const uint64_t bound = _contentBound();
    return bound == 0 || _output.hasRoomForContent(bound);
}

bool ZyrpSessionSendingStage::_waitForContentRoom(uint32_t microseconds) {
    const uint64_t bound = _contentBound();
    if (bound == 0 || _output.hasRoomForContent(bound)) return false;
    _output.waitForContentRoom(
        microseconds == 0 || microseconds > CONTENT_ROOM_SLICE_ ? CONTENT_ROOM_SLICE_ : microseconds, bound);
    return true;
}

bool ZyrpSessionSendingStage::_waitOnSession(uint32_t microseconds) {
    if (_bonding != nullptr) {
        _bonding->waitForNextMessage(static_cast<int>(microseconds), carriesHeader(_channel), carriesContent(_channel));
        return true;
    }
    if (_sourceHandler == nullptr) return false;
    _sourceHandler->waitForNextMessage(static_cast<int>(microseconds));
    return true;
}

bool ZyrpSessionSendingStage::_sessionFinished(bool& known) {
    known = true;
    if (_bonding != nullptr) return _bonding->isFinishedOutbound();
    if (_sourceHandler != nullptr) {
        if (_handler == nullptr) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
        return _handler->isFinished(false);
    }
    known = false;
    return false;
}

void ZyrpSessionSendingStage::_convertUnexpected(int line) {
    _SEFOLogUnexpected(_tag, 0, line, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(_tag, line);
}

}  // namespace _zyr::proto::filter
