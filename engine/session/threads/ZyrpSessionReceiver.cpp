#include "engine/session/threads/ZyrpSessionReceiver.h"

#include <string>

#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/threads/ZyrpTransportFailure.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/filter/ZyrpSessionDecompressor.h"
#include "engine/session/filter/ZyrpSessionDecrypter.h"
#include "engine/transport/ZyrtIOException.h"
#include "engine/transport/ZyrtTimeoutException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto {

using msg::ZyrpReasonCodes;

namespace {
constexpr const char* CLAZZ = ZyrpSessionReceiver::CLAZZ_;
constexpr uint32_t RECEIVE_MAX_WAIT_ = 64000;
// How long a lost connection of a session with several channels waits for
// the session to end before it counts as a failure.
constexpr uint32_t END_OF_SESSION_GRACE_USEC_ = 64000;

}  // namespace

ZyrpSessionReceiver* ZyrpSessionReceiver::createInstance(transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                                         ZyrpSessionChannel* channel,
                                                         filter::ZyrpChannelBondingHub* bonding) {
    return allocating(CLAZZ, __LINE__,
                      [&] { return new ZyrpSessionReceiver(tep, nullptr, handler, channel, bonding); });
}

ZyrpSessionReceiver* ZyrpSessionReceiver::createInstance(transport::ZyrtLocalLoopback* loopback,
                                                         ZyrpSessionHub* handler, ZyrpSessionChannel* channel) {
    return allocating(CLAZZ, __LINE__,
                      [&] { return new ZyrpSessionReceiver(nullptr, loopback, handler, channel, nullptr); });
}

ZyrpSessionReceiver::ZyrpSessionReceiver(transport::ZyrtTxCtrlEndPoint* tep, transport::ZyrtLocalLoopback* loopback,
                                         ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                         filter::ZyrpChannelBondingHub* bonding)
    : ZyrpSessionTransportThread(CLAZZ, "_zyr::proto::ZyrpSessionReceiver_thread",
                                 "Starting a session receiver thread was failed. %s", tep, loopback, handler, channel,
                                 bonding),
      _handlerSink(handler) {}

ZyrpSessionReceiver::~ZyrpSessionReceiver() = default;

void ZyrpSessionReceiver::_checkStages() const {
    if (_decrypter != nullptr || _decompressor != nullptr || _loopback != nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

filter::ZyrpSessionDecompressor* ZyrpSessionReceiver::createDecompressionFilter(bool header, bool content) {
    _checkStages();
    return _attachStage(_decompressor, _handlerSink, this, header, content);
}

filter::ZyrpSessionDecrypter* ZyrpSessionReceiver::createDecryptionFilter(bool header, bool content,
                                                                          uint8_t transformation, const uint8_t* key,
                                                                          size_t keyLength, uint8_t digest,
                                                                          bool noDataIntegrity) {
    _checkStages();
    return _attachCipherStage(_decrypter, _handlerSink, this, header, content, transformation, key, keyLength, digest,
                              noDataIntegrity);
}

filter::ZyrpSessionDecrypter* ZyrpSessionReceiver::createDecryptionFilter(bool header, bool content,
                                                                          msg::filter::ZyrpMessageIOFilter* io) {
    _checkStages();
    return _attachStage(_decrypter, _handlerSink, this, header, content, io);
}

void ZyrpSessionReceiver::setChannelBondingFilter(filter::ZyrpChannelBondingHub* filter) {
    _checkStages();
    _attachBonding(_bondingSink, _handlerSink, filter, "receiver");
}

void ZyrpSessionReceiver::_onRunFinished() {
    if (_handler != nullptr) {
        try {
            _handler->noFurtherNotification();
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    } else {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Notification of no further messages from transport could not be performed.");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run finished.");
}

bool ZyrpSessionReceiver::_isFinished() {
    if (_isStopRequested() || _isHalted()) return true;
    _checkHandler();
    const bool windowFull = _sessionBonding != nullptr && _sessionBonding->isOutboundWindowFullInEoSReached();
    if (_handler->isFinished(windowFull)) return true;
    return _isAborted();
}

void ZyrpSessionReceiver::_run() {
    if (_isFinished()) return;
    uint32_t wait = 0;
    do {
        transport::ZyrtReceived next;
        try {
            next = _endpoint->receiveNextMessage(transport::ZyrtMessageKinds::all());
        } catch (const transport::io::ZyrtTimeoutException&) {
            continue;
        }
        const bool ended = next.ended;
        if (ended) _waitOnEndOfStream();
        const bool received = static_cast<bool>(next);
        if (received) _deliver(next);
        if (ended && !_readToTheEnd.load(std::memory_order_relaxed)) {
            _stateChanged([this] { _readToTheEnd.store(true, std::memory_order_release); });
        }
        if (received) {
            wait = 1000;
            continue;
        }
        if (_loopback != nullptr) {
            // The peer's queue wakes the receiver as soon as a message
            // comes; the wait grows as the sleep would, so that an idle
            // session wakes no more often than before.
            _loopback->waitForReceive(wait);
        } else {
            // A network endpoint blocks until a message comes, so a turn
            // without one follows the peer's end of stream: nothing more
            // arrives, and what the loop waits for is the session's end,
            // which wakes it within the same back-off.
            _handler->waitForFinished(wait);
        }
        wait = wait == 0 ? 1000 : (wait >= RECEIVE_MAX_WAIT_ / 2 ? RECEIVE_MAX_WAIT_ : wait * 2);
    } while (!_isFinished());
}

void ZyrpSessionReceiver::_deliver(transport::ZyrtReceived& received) {
    const bool plain = takePlain(received, [&](auto message) {
        // Held until the listener has seen it: a listener that throws
        // leaves nothing behind.
        if (_tep != nullptr && _listener != nullptr) {
            ZyrpMessageEvent event;
            event.setMessage(message.get());
            _listener->onReceived(event);
        }
        _notify(message.release());
    });
    if (plain) return;
    if (received.is<msg::ZyrpSecureMessage>()) {
        _notifySecure(received.take<msg::ZyrpSecureMessage>().release());
    } else if (received.is<msg::ZyrpCompressedMessage>()) {
        _notifyCompressed(received.take<msg::ZyrpCompressedMessage>().release());
    }
}

template <class M>
void ZyrpSessionReceiver::_notify(M* message) {
    if constexpr (std::is_same_v<M, msg::ZyrpNopMessage>) {
        if (_sessionBonding != nullptr && !message->hasMessageSequence()) {
            releaseMessage(message);
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_nop_msg keep_alive_multi_conn_received.");
            return;
        }
    }
    if (_bondingSink != nullptr) {
        forgiveIfExempt(*message);
        (_bondingSink->*ZyrpMessageKind<M>::notifyBonding)(message);
    } else if (_handlerSink != nullptr) {
        forgiveIfExempt(*message);
        sefo::_rt::SefoScopeGuard handBack([&] { (_endpoint->*ZyrpMessageKind<M>::onNotified)(message); });
        (_handlerSink->*ZyrpMessageKind<M>::notify)(message);
    } else if (_decrypter != nullptr) {
        _decrypter->offer(message);
    } else if (_decompressor != nullptr) {
        _decompressor->offer(message);
    } else {
        releaseMessage(message);
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
}

void ZyrpSessionReceiver::forgiveIfExempt(msg::ZyrpMessage& message) {
    if (_tep == nullptr || _handler == nullptr) return;
    if (_handler->isBandwidthExempt(message.getOperationSequence(), false)) _tep->forgiveReceived(message._length());
}

void ZyrpSessionReceiver::_notifySecure(msg::ZyrpSecureMessage* message) {
    if (_decrypter != nullptr) {
        _decrypter->notifySecure(message);
        return;
    }
    releaseMessage(message);
    if (_bondingSink == nullptr && _handlerSink == nullptr && _decompressor == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_PROTO_ERROR);
}

void ZyrpSessionReceiver::_notifyCompressed(msg::ZyrpCompressedMessage* message) {
    if (_decompressor != nullptr) {
        _decompressor->notifyCompressed(message);
        return;
    }
    releaseMessage(message);
    if (_bondingSink == nullptr && _handlerSink == nullptr && _decrypter == nullptr) {
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw ZyrpException(CLAZZ, __LINE__, ZyrpReasonCodes::REASON_PROTO_ERROR);
}

filter::ZyrpSessionReceivingStage* ZyrpSessionReceiver::firstStage() const {
    if (_decrypter != nullptr) return _decrypter;
    return _decompressor;
}

void ZyrpSessionReceiver::_waitOnEndOfStream() {
    if (_tep == nullptr || _isFinished()) return;
    const unsigned int transportTimeout = _tep->getTimeout();
    const unsigned int timeout = transportTimeout != 0 && transportTimeout < END_OF_STREAM_WAIT_DEFAULT_
                                     ? transportTimeout
                                     : END_OF_STREAM_WAIT_DEFAULT_;
    const auto now = std::chrono::steady_clock::now();
    if (!_endOfStreamWaiting) {
        _endOfStreamStart = now;
        _endOfStreamWaiting = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "wait_on_eos started (%u sec, ch=%u).", timeout,
                      _channel != nullptr ? _channel->getIndex() : 0u);
        if (_sessionBonding != nullptr) _sessionBonding->onTransportEndOfStreamReached(_channel);
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - _endOfStreamStart).count();
    if (elapsed >= static_cast<long long>(timeout)) {
        throw transport::io::ZyrtIOException(
            CLAZZ, __LINE__,
            "Transport timeout is detected in waiting on end of stream (" + std::to_string(elapsed) + " sec).");
    }
}

void ZyrpSessionReceiver::_noTransportWorkAnyMore(uint16_t reason) {
    if (_handler == nullptr) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Notification of transport being unavailable to work could not be performed.");
        return;
    }
    if (_sessionBonding == nullptr) {
        _handler->noTransportWorkAnyMore(reason);
        return;
    }
    try {
        if (reason == ZyrpReasonCodes::REASON_NET_UNAVAIL) {
            // A peer that closes its connections at the end of a session is
            // no failure: the session is given 64 ms to end.
            if (_handler->waitForFinished(END_OF_SESSION_GRACE_USEC_)) return;
        }
        if (_channel != nullptr) _channel->noTransportWorkAnyMore(reason, false);
    } catch (...) {
        logCaughtInFlight(CLAZZ, __LINE__);
    }
}

}  // namespace _zyr::proto
