#include "engine/session/filter/ZyrpSessionReceivingStage.h"

#include <type_traits>

#include "engine/protocol/endpoint/ZyrtMessageReader.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/session/events/ZyrpMessageEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::proto::filter {

namespace {
// What the thread in front of a stage lets queue up for it: 32 of the
// longest content messages. The link's own backlog waits in the
// transport's buffer, which the system (or the transport's ring) sizes to
// the link; the 16 MiB the queue takes before it counts as full only moved
// that backlog into this process whenever a later stage, the digest or the
// disk, fell behind, and held a loaded server's upload near 40 MiB. Woken
// at half of this, about a millisecond of the decrypter's work, the thread
// in front is back before the stage has run dry on a busy machine: four or
// sixteen messages cost a 1 GiB upload 3-5% of its speed on four shared
// cores.
constexpr uint64_t READ_AHEAD_ = 32ULL * ZyrpSessionHub::CONTENT_MESSAGE_MOST_;
}  // namespace

ZyrpSessionReceivingStage::ZyrpSessionReceivingStage(const char* tag, const char* threadName, const char* startFailed,
                                                     bool haltStops, ZyrpSessionHub* handler,
                                                     ZyrpSessionChannel* channel, bool header, bool content)
    : ZyrpSessionStage(tag, threadName, startFailed, haltStops),
      _deliverHandler(handler),
      _handler(handler),
      _channel(channel),
      _header(header),
      _contentSwitch(content) {
    if (handler != nullptr) _listener = handler->getMessageEventListener();
}

ZyrpSessionReceivingStage::~ZyrpSessionReceivingStage() {
    _teardownThread();
}

void ZyrpSessionReceivingStage::_abort(const sefo::_rt::SefoException& e) {
    abort(e);
    _input.shutdown();
}

void ZyrpSessionReceivingStage::_setBonding(ZyrpChannelBondingHub* filter, bool blocked, const char* name) {
    if (filter == nullptr) throw sefo::_rt::SefoNullPointerException(_tag, __LINE__);
    if (_bonding != nullptr || blocked) throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    _bonding = filter;
    _deliverHandler = nullptr;
    _runInline();
    _SEFOLogDebug(_tag, 0, __LINE__, "set_chbond_filter done (%p, %s=%p).", static_cast<void*>(filter), name,
                  static_cast<void*>(this));
}

void ZyrpSessionReceivingStage::_pollInput(ZyrpMessageSlots& slots, bool secureTaken) {
    msg::ZyrpMessage* m = _input.poll();
    if (m == nullptr) return;
    if (m->isSecure()) {
        if (secureTaken) {
            slots.secure = static_cast<msg::ZyrpSecureMessage*>(m);
            return;
        }
        releaseMessage(m);
        throw ZyrpException(_tag, __LINE__, "Unexpected secure message.", 0);
    }
    if (m->isCompressed()) {
        slots.compressed = static_cast<msg::ZyrpCompressedMessage*>(m);
        return;
    }
    if (!slots.placePlain(m)) {
        releaseMessage(m);
        throw ZyrpException(_tag, __LINE__, "Unknown type message.", 0);
    }
}

void ZyrpSessionReceivingStage::_readInner(msg::filter::ZyrpMessageIOFilter* io, ZyrpMessageSlots& slots,
                                           bool compressedTaken, const char* endText, const char* unknownText) {
    try {
        std::unique_ptr<msg::ZyrpMessageHeader> header(msg::ZyrpMessageHeader::createInstance(false));
        bool ended = false;
        header->s_recv(io, &ended);
        if (ended) throw ZyrpException(_tag, __LINE__, endText, 0);
        const bool envelope = header->isSecure() || (header->isCompressed() && !compressedTaken);
        if (envelope) throw ZyrpException(_tag, __LINE__, unknownText, 0);
        _zyr::transport::ZyrtReceived inner =
            _zyr::transport::ZyrtMessageReader::read(_zyr::transport::ZyrtMessageKinds::all(), header, io, _tag);
        if (!inner) throw ZyrpException(_tag, __LINE__, unknownText, 0);
        slots.take(inner);
    } catch (const msg::ZyrpMessageException& e) {
        throw ZyrpException(_tag, __LINE__, &e, 0);
    } catch (const _zyr::transport::io::ZyrtIOException& e) {
        throw ZyrpException(_tag, __LINE__, &e, 0);
    }
}

void ZyrpSessionReceivingStage::_messageEventListenerOnReceived(msg::ZyrpMessage* message) {
    if (_listener == nullptr) return;
    ZyrpMessageEvent event;
    event.setMessage(message);
    _listener->onReceived(event);
}

template <class M>
void ZyrpSessionReceivingStage::_deliverTo(M* message) {
    ZyrpSessionReceiver* receiver = _notifiedTarget();
    if (receiver != nullptr) receiver->forgiveIfExempt(*message);
    if (_bonding != nullptr) {
        (_bonding->*ZyrpMessageKind<M>::notifyBonding)(message);
        return;
    }
    if (receiver == nullptr) {
        releaseMessage(message);
        throw sefo::_rt::SefoIllegalStateException(_tag, __LINE__);
    }
    try {
        (_deliverHandler->*ZyrpMessageKind<M>::notify)(message);
    } catch (...) {
        // Not a scope guard: the hand-back, which follows on success too, throws
        // for a receiver without a network endpoint.
        receiver->onNotified(message);
        throw;
    }
    receiver->onNotified(message);
}

void ZyrpSessionReceivingStage::_waitForRoomAhead() {
    _waitForLengthBelow(_input, READ_AHEAD_);
}

void ZyrpSessionReceivingStage::_onHandled() {
    _handled.fetch_add(1);
    if (_waiting.load() == 0) return;
    { std::lock_guard<std::mutex> guard(_handedLock); }
    _handedOn.notify_all();
}

bool ZyrpSessionReceivingStage::waitUntilHandedOn(std::chrono::milliseconds bound) {
    return _waitUntilHandedOn(std::chrono::steady_clock::now() + bound);
}

bool ZyrpSessionReceivingStage::_waitUntilHandedOn(std::chrono::steady_clock::time_point deadline) {
    const uint64_t offered = _offered.load();
    bool handed = false;
    {
        std::unique_lock<std::mutex> lock(_handedLock);
        _waiting.fetch_add(1);
        handed = _handedOn.wait_until(lock, deadline, [&] { return _handled.load() >= offered || isFinished(); });
        _waiting.fetch_sub(1);
    }
    ZyrpSessionReceivingStage* next = _nextStage();
    return handed && (next == nullptr || next->_waitUntilHandedOn(deadline));
}

void ZyrpSessionReceivingStage::_deliver(ZyrpMessageSlots& slots) {
    if (_bonding == nullptr && _deliverHandler == nullptr) {
        _deliverFurther(slots);
        return;
    }
    slots.visitStageOrder([this](auto*& slot) {
        auto* message = slot;
        slot = nullptr;
        _deliverTo(message);
    });
}

}  // namespace _zyr::proto::filter
