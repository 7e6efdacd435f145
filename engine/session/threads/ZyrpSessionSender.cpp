#include "engine/session/threads/ZyrpSessionSender.h"

#include <thread>
#include <type_traits>

#include "engine/protocol/endpoint/ZyrtLocalLoopback.h"
#include "engine/protocol/endpoint/ZyrtTxCtrlEndPoint.h"
#include "engine/protocol/framing/message-kinds/ZyrpEnvelopeMessage.h"
#include "engine/protocol/security/keys-and-certificates/ZyrsCaughtLog.h"
#include "engine/runtime/ZyrInternalError.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/events/ZyrpMessageDispatch.h"
#include "engine/session/events/ZyrpMessageEvent.h"
#include "engine/session/events/ZyrpMessageEventListener.h"
#include "engine/session/events/ZyrpMessageKind.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/events/ZyrpMessageSlots.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/threads/ZyrpTransportFailure.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/session/filter/ZyrpSessionCompressor.h"
#include "engine/session/filter/ZyrpSessionEncrypter.h"
#include "engine/session/filter/ZyrpSessionReceivingStage.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::proto {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::ZyrpSessionSender";
// A message offered wakes the wait at once; the cap bounds how often an
// idle sender looks at its keep-alive and its end.
constexpr uint32_t SEND_MAX_WAIT_ = 250000;

void raise(ZyrpMessageEventListener* listener, void (ZyrpMessageEventListener::*event)(const ZyrpMessageEvent&),
           msg::ZyrpMessage* message) {
    if (listener == nullptr) return;
    ZyrpMessageEvent e;
    e.setMessage(message);
    (listener->*event)(e);
}
}  // namespace

ZyrpSessionSender* ZyrpSessionSender::createInstance(transport::ZyrtTxCtrlEndPoint* tep, ZyrpSessionHub* handler,
                                                     ZyrpSessionChannel* channel,
                                                     filter::ZyrpChannelBondingHub* bonding) {
    return allocating(CLAZZ, __LINE__, [&] { return new ZyrpSessionSender(tep, nullptr, handler, channel, bonding); });
}

ZyrpSessionSender* ZyrpSessionSender::createInstance(transport::ZyrtLocalLoopback* loopback, ZyrpSessionHub* handler,
                                                     ZyrpSessionChannel* channel) {
    return allocating(CLAZZ, __LINE__,
                      [&] { return new ZyrpSessionSender(nullptr, loopback, handler, channel, nullptr); });
}

ZyrpSessionSender::ZyrpSessionSender(transport::ZyrtTxCtrlEndPoint* tep, transport::ZyrtLocalLoopback* loopback,
                                     ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                     filter::ZyrpChannelBondingHub* bonding)
    : ZyrpSessionTransportThread(CLAZZ, "_zyr::proto::ZyrpSessionSender_thread",
                                 "Starting a sender thread was failed. %s", tep, loopback, handler, channel, bonding),
      _handlerSource(handler) {}

ZyrpSessionSender::~ZyrpSessionSender() = default;

void ZyrpSessionSender::_checkStages() const {
    if (_encrypter != nullptr || _compressor != nullptr || _loopback != nullptr) {
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    }
}

filter::ZyrpSessionCompressor* ZyrpSessionSender::createCompressionFilter(bool header, bool content, uint16_t level) {
    _checkStages();
    return _attachStage(_compressor, _handlerSource, this, header, content, level);
}

filter::ZyrpSessionEncrypter* ZyrpSessionSender::createEncryptionFilter(bool header, bool content,
                                                                        uint8_t transformation, const uint8_t* key,
                                                                        size_t keyLength, uint8_t digest,
                                                                        bool noDataIntegrity) {
    _checkStages();
    filter::ZyrpSessionEncrypter* encrypter = _attachCipherStage(
        _encrypter, _handlerSource, this, header, content, transformation, key, keyLength, digest, noDataIntegrity);
    // Over a Kelv connection the ciphertext is written straight into the
    // session's send ring, where over TCP the stage's own buffers let the
    // encrypting and the system call run on two threads at once.
    if (_tep != nullptr && _tep->lendsRoom()) encrypter->setSealedAtSend(true);
    return encrypter;
}

filter::ZyrpSessionEncrypter* ZyrpSessionSender::createEncryptionFilter(bool header, bool content,
                                                                        msg::filter::ZyrpMessageIOFilter* io) {
    _checkStages();
    filter::ZyrpSessionEncrypter* encrypter = _attachStage(_encrypter, _handlerSource, this, header, content, io);
    if (_tep != nullptr && _tep->lendsRoom()) encrypter->setSealedAtSend(true);
    return encrypter;
}

void ZyrpSessionSender::setChannelBondingFilter(filter::ZyrpChannelBondingHub* filter) {
    _checkStages();
    _attachBonding(_bondingSource, _handlerSource, filter, "sender");
}

void ZyrpSessionSender::setNoBlockRecvMessageBoundary() {
    if (_tep != nullptr) {
        _tep->setNoBlockRecvMessageBoundary();
    } else if (_loopback == nullptr) {
        _zyr::internalError(CLAZZ, __LINE__);
    }
}

float ZyrpSessionSender::getThroughputOfContent() const {
    return _content.bitsPerSecond();
}

msg::ZyrpNopMessage* ZyrpSessionSender::transportIdling(uint32_t timeout) {
    const uint32_t interval = timeout / 16 == 0 ? 3 : timeout / 16;
    const auto now = Clock::now();
    msg::ZyrpNopMessage* keepAlive = nullptr;
    if (!_keepAliveWaiting) {
        _idleStart = now;
        _keepAliveWaiting = true;
    } else if (now - _lastIdling > std::chrono::seconds(interval)) {
        // The sender was busy since the last idle turn.
        _keepAliveWaiting = false;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "transport_idling keep_alive_waiting reset.");
    } else if (now - _idleStart >= std::chrono::seconds(interval)) {
        keepAlive = msg::ZyrpNopMessage::createInstance(true);
        _keepAliveWaiting = false;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "transport_idling keep_alive_waiting set.");
    }
    _lastIdling = now;
    return keepAlive;
}

// A write fails once the peer has closed the connection, and a peer that
// ends the session closes it right after the SIGNAL that says why, unread
// data and all. That SIGNAL has arrived before the failure all the same:
// the session is told of the failed transport only once the receiver, and
// the stages that decrypt and inflate what it read, have delivered what
// came before the connection's end (or after PEERS_LAST_WORDS_WAIT_), so
// that the peer's reason comes first and is the one the session ends with.
void ZyrpSessionSender::_beforeTransportFailure() {
    if (_tep == nullptr || _channel == nullptr) return;
    ZyrpSessionReceiver* receiver = _channel->getReceiver();
    if (receiver == nullptr) return;
    const auto started = Clock::now();
    bool delivered = receiver->waitUntilReadToTheEnd(PEERS_LAST_WORDS_WAIT_);
    if (filter::ZyrpSessionReceivingStage* stage = receiver->firstStage(); delivered && stage != nullptr) {
        delivered = stage->waitUntilHandedOn(
            std::chrono::duration_cast<std::chrono::milliseconds>(PEERS_LAST_WORDS_WAIT_ - (Clock::now() - started)));
    }
    if (!delivered) _SEFOLogDebug(CLAZZ, 0, __LINE__, "before_transport_failure receiving side still busy.");
}

void ZyrpSessionSender::_onRunFinished() {
    // The one sender of a session without bonded channels: whatever stage
    // sits between it and the session, nothing more goes out.
    if (_bondingSource == nullptr && _handler != nullptr) {
        try {
            _handler->noFurtherSending();
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    if (_tep != nullptr) {
        try {
            _tep->notifySenderFinished();
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run done.");
}

bool ZyrpSessionSender::_isFinished() {
    if (_isHalted() || _isAborted()) return true;
    if (_bondingSource != nullptr) return _bondingSource->isFinishedOutbound();
    if (_handlerSource != nullptr) {
        _checkHandler();
        return _handler->isFinished(false);
    }
    if (_encrypter != nullptr) return _encrypter->isFinished();
    if (_compressor != nullptr) return _compressor->isFinished();
    _zyr::internalError(CLAZZ, __LINE__);
}

void ZyrpSessionSender::_pollNextMessage(ZyrpMessageSlots& s) {
    if (_bondingSource != nullptr) {
        const bool header = carriesHeader(_channel);
        const bool content = carriesContent(_channel);
        ZyrpNextMessages next = _bondingSource->nextMessage(carriedKinds(header, content));
        s.take(next);
    } else if (_handlerSource != nullptr) {
        ZyrpNextMessages next = _handlerSource->nextMessage(carriedKinds(true, true));
        s.take(next);
        if (next.finalizing && _tep != nullptr) _tep->setNoBlockRecvMessageBoundary();
    } else if (_encrypter != nullptr) {
        s.pullFrom(_encrypter);
    } else if (_compressor != nullptr) {
        s.pullFrom(_compressor);
    } else {
        _zyr::internalError(CLAZZ, __LINE__);
    }
}

void ZyrpSessionSender::_waitOnSource(uint32_t microseconds) {
    const int us = static_cast<int>(microseconds);
    if (_bondingSource != nullptr) {
        _bondingSource->waitForNextMessage(us, carriesHeader(_channel), carriesContent(_channel));
    } else if (_handlerSource != nullptr) {
        _handlerSource->waitForNextMessage(us);
    } else if (_encrypter != nullptr) {
        _encrypter->waitForNextMessage(us);
    } else if (_compressor != nullptr) {
        _compressor->waitForNextMessage(us);
    } else {
        // Without a source nothing can wake the wait (and the poll before
        // it has already failed): a plain pause.
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
    }
}

void ZyrpSessionSender::_run() {
    if (_isFinished()) return;
    uint32_t wait = 0;
    msg::ZyrpNopMessage* keepAlive = nullptr;
    ZyrpMessageSlots slots;
    try {
        do {
            const uint32_t w = wait;
            slots.clear();
            _pollNextMessage(slots);
            if (keepAlive != nullptr) {
                if (slots.nop == nullptr) {
                    slots.nop = keepAlive;
                    _ownKeepAlive = keepAlive;
                    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run keep_alive_multi_cvonn set (%p).",
                                  static_cast<void*>(keepAlive));
                } else {
                    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run keep_alive_multi_cvonn discarded (%p).",
                                  static_cast<void*>(keepAlive));
                    releaseMessage(keepAlive);
                }
                keepAlive = nullptr;
            }
            _checkHandler();
            const bool wrote = _writeAll(slots);
            _ownKeepAlive = nullptr;
            if (wrote) {
                wait = 1000;
                continue;
            }
            if (_tep != nullptr) {
                keepAlive =
                    _handler->transportSleeping(_tep->getTimeout(), _sessionBonding != nullptr ? this : nullptr);
                if (keepAlive != nullptr) {
                    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run keep_alive_multi_conn created (%p).",
                                  static_cast<void*>(keepAlive));
                }
            }
            _waitOnSource(w);
            wait = w == 0 ? 1000 : (w >= SEND_MAX_WAIT_ / 2 ? SEND_MAX_WAIT_ : w * 2);
        } while (!_isFinished());
    } catch (...) {
        // Not a scope guard: failing the unwritten messages tells the listener,
        // which may throw, and a destructor while unwinding must not.
        releaseMessage(keepAlive);
        _failUnwritten(slots);
        throw;
    }
    releaseMessage(keepAlive);
}

bool ZyrpSessionSender::_writeAll(ZyrpMessageSlots& slots) {
    bool wrote = false;
    slots.visitSenderOrder([&](auto*& slot) {
        auto* message = slot;
        slot = nullptr;
        _write(message);
        wrote = true;
    });
    if (slots.compressed != nullptr) {
        msg::ZyrpCompressedMessage* compressed = slots.compressed;
        slots.compressed = nullptr;
        _writeEnvelope(compressed, &transport::ZyrtEndPoint::sendCompressed, _compressor,
                       &filter::ZyrpSessionCompressor::completeCompressed);
        wrote = true;
    }
    if (slots.secure != nullptr) {
        msg::ZyrpSecureMessage* secure = slots.secure;
        slots.secure = nullptr;
        _writeEnvelope(secure, &transport::ZyrtEndPoint::sendSecure, _encrypter,
                       &filter::ZyrpSessionEncrypter::completeSecure);
        wrote = true;
    }
    return wrote;
}

template <class M>
void ZyrpSessionSender::_write(M* message) {
    using Kind = ZyrpMessageKind<M>;
    try {
        message->_fix2send();
        if (_tep != nullptr) {
            _exemptFor(*message);
            const auto since = ZyrpContentThroughput::Clock::now();
            // A message the encrypter passed on is sealed now; this
            // connection's own keep-alive was never the encrypter's.
            bool sealed = _encrypter != nullptr && _encrypter->sealsAtSend<M>();
            if constexpr (std::is_same_v<M, msg::ZyrpNopMessage>) sealed = sealed && message != _ownKeepAlive;
            if (sealed) {
                _tep->sendThrough([&](msg::filter::ZyrpMessageIOFilter* io) { _encrypter->sealTo(message, io); });
            } else {
                (static_cast<transport::ZyrtEndPoint*>(_tep)->*Kind::send)(message);
            }
            if constexpr (std::is_same_v<M, msg::ZyrpDataChunkMessage>) _content.add(message->_length(), since);
            raise(_listener, &ZyrpMessageEventListener::onSent, message);
        } else {
            (static_cast<transport::ZyrtEndPoint*>(_loopback)->*Kind::send)(message);
        }
        (_handler->*Kind::complete)(message);
    } catch (...) {
        // Not a scope guard: the listener hears of the failure here and may
        // throw, which a destructor while unwinding must not.
        if (_tep != nullptr) raise(_listener, &ZyrpMessageEventListener::onSendingFailed, message);
        try {
            (_handler->*Kind::fail)(message);
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
        releaseMessage(message);
        throw;
    }
    const bool keepAlive = std::is_same_v<M, msg::ZyrpNopMessage> && _tep != nullptr && _sessionBonding != nullptr &&
                           !message->hasMessageSequence();
    if (keepAlive)
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "run keep_alive_multi_conn sent (%p).", static_cast<void*>(message));
    releaseMessage(message);
}

template <class E, class Stage>
void ZyrpSessionSender::_writeEnvelope(E* envelope, void (transport::ZyrtEndPoint::*send)(E*), Stage* stage,
                                       void (Stage::*done)(E*)) {
    try {
        envelope->_fix2send();
        if (_tep == nullptr) _zyr::internalError(CLAZZ, __LINE__);
        _exemptFor(*envelope);
        const auto since = ZyrpContentThroughput::Clock::now();
        (static_cast<transport::ZyrtEndPoint*>(_tep)->*send)(envelope);
        if (envelope->isDataChunkAsNonEncoded()) _content.add(envelope->_length(), since);
    } catch (...) {
        // Not a scope guard: the log line names the exception being handled, and
        // failing the source tells the listener.
        logCaughtInFlight(CLAZZ, __LINE__);
        _fail(envelope->takeSource());
        delete envelope;
        throw;
    }
    msg::ZyrpMessage* source = envelope->takeSource();
    sefo::_rt::SefoScopeGuard handBack([&] {
        if (stage != nullptr) (stage->*done)(envelope);
    });
    _complete(source);
}

void ZyrpSessionSender::_exemptFor(const msg::ZyrpMessage& message) {
    if (_handler == nullptr) return;
    const msg::ZyrpMessage* plain = &message;
    while (plain->isSecure() || plain->isCompressed()) {
        const msg::ZyrpMessage* carried = static_cast<const msg::ZyrpEnvelopeMessage*>(plain)->getSource();
        if (carried == nullptr) break;
        plain = carried;
    }
    const uint16_t sequence = plain->getOperationSequence();
    // Asked under the lock, so that an exemption begun meanwhile is either
    // seen here or sees this message.
    const std::lock_guard<std::mutex> held(_exemptLock);
    const bool exempt = _handler->isBandwidthExempt(sequence, true);
    _writingSequence = sequence;
    if (exempt == _exempt) return;
    _tep->setBandwidthExempt(exempt);
    _exempt = exempt;
}

void ZyrpSessionSender::exemptWriting(uint16_t operationSequence) {
    const std::lock_guard<std::mutex> held(_exemptLock);
    if (_exempt || _tep == nullptr ||
        (operationSequence != 0 && operationSequence != _writingSequence && _writingSequence != 0))
        return;
    _tep->setBandwidthExempt(true);
    _exempt = true;
}

void ZyrpSessionSender::_complete(msg::ZyrpMessage* message) {
    if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _checkHandler();
    raise(_listener, &ZyrpMessageEventListener::onSent, message);
    const bool known = dispatchPlain(message, [this](auto* plain) {
        using M = std::remove_pointer_t<decltype(plain)>;
        sefo::_rt::SefoScopeGuard undo([&] { releaseMessage(plain); });
        (_handler->*ZyrpMessageKind<M>::complete)(plain);
        undo.dismiss();
    });
    if (!known) {
        releaseMessage(message);
        throw ZyrpException(CLAZZ, __LINE__, "Unknown type of message.", 0);
    }
    releaseMessage(message);
}

void ZyrpSessionSender::_fail(msg::ZyrpMessage* message) {
    if (message == nullptr) return;
    if (_handler != nullptr) {
        raise(_listener, &ZyrpMessageEventListener::onSendingFailed, message);
        try {
            dispatchPlain(message, [this](auto* plain) {
                (_handler->*ZyrpMessageKind<std::remove_pointer_t<decltype(plain)>>::fail)(plain);
            });
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    releaseMessage(message);
}

void ZyrpSessionSender::_failUnwritten(ZyrpMessageSlots& slots) {
    slots.visitSenderOrder([this](auto*& slot) {
        _fail(slot);
        slot = nullptr;
    });
    if (slots.compressed != nullptr) _fail(slots.compressed->takeSource());
    if (slots.secure != nullptr) _fail(slots.secure->takeSource());
    slots.releaseAll();
}

void ZyrpSessionSender::_noTransportWorkAnyMore(uint16_t reason) {
    if (_handler == nullptr) {
        _SEFOLogWarn(CLAZZ, 0, __LINE__, "Notification of transport being unavailable to work could not be performed.");
        return;
    }
    if (_tep != nullptr) {
        try {
            _tep->notifySenderFinished();
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    if (_sessionBonding == nullptr) {
        _handler->noTransportWorkAnyMore(reason);
    } else {
        try {
            if (_channel != nullptr) _channel->noTransportWorkAnyMore(reason, false);
        } catch (...) {
            logCaughtInFlight(CLAZZ, __LINE__);
        }
    }
    if (_encrypter != nullptr) {
        _encrypter->onNoTransportWorkAnyMore();
    } else if (_compressor != nullptr) {
        _compressor->onNoTransportWorkAnyMore();
    }
}

}  // namespace _zyr::proto
