/*
 * Turns outgoing messages into SECURE messages and queues them for the sender. Each round polls
 * the session side, or the compressor once one is attached, and _handle writes the message through
 * _io, takes the finished envelope from the encryption filter and puts it into _output. When the
 * sender does the sealing, plain messages go into the same queue and sealTo later writes them
 * through the same filter. The end of transport work is passed the other way, to the compressor or
 * the channel.
 */
#include "engine/session/filter/ZyrpSessionEncrypter.h"

#include <memory>
#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/filter/ZyrpSessionCompressor.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpSessionEncrypter";
constexpr const char* ENCRYPTER_THREAD = "_zyr::proto::filter::ZyrpSessionEncrypter_thread";
constexpr const char* ENCRYPTER_START_FAILED = "Starting a encrypter thread was failed. %s";
}  // namespace

ZyrpSessionEncrypter::ZyrpSessionEncrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                           ZyrpSessionSender* sender, bool header, bool content, uint8_t cipher,
                                           const uint8_t* key, size_t keyLength, uint8_t digest, bool noDataIntegrity,
                                           const uint8_t* aaData, size_t aaDataLength)
    : ZyrpSessionSendingStage(CLAZZ, ENCRYPTER_THREAD, ENCRYPTER_START_FAILED, handler, channel, header, content),
      _sender(sender) {
    _ownIO.reset(msg::filter::ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, key, keyLength, digest,
                                                                            noDataIntegrity, aaData, aaDataLength));
    _io = _ownIO.get();
    _takeEncryptionFilter();
}

ZyrpSessionEncrypter::ZyrpSessionEncrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                           ZyrpSessionSender* sender, bool header, bool content,
                                           msg::filter::ZyrpMessageIOFilter* io)
    : ZyrpSessionSendingStage(CLAZZ, ENCRYPTER_THREAD, ENCRYPTER_START_FAILED, handler, channel, header, content),
      _sender(sender) {
    if (io == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _io = io;
    _takeEncryptionFilter();
}

ZyrpSessionEncrypter::~ZyrpSessionEncrypter() {
    // The thread uses the encryption filter and this class's overrides, so it has to end before
    // either goes.
    _teardownThread();
}

void ZyrpSessionEncrypter::_takeEncryptionFilter() {
    // Kept for later use: _offerEncoded takes envelopes from it and _sendNextTo redirects it, so
    // an I/O filter without one is refused at construction and not at the first message.
    _encryption = _io->getEncryptionFilter();
    if (_encryption != nullptr) return;
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoIllegalArgumentException(
        CLAZZ, __LINE__, "No encryption message filter was not found in an I/O filter supposed to be holding it.");
}

ZyrpSessionCompressor* ZyrpSessionEncrypter::createCompressionFilter(bool header, bool content, uint16_t level) {
    if (_compressor != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _compressor = allocating(
        CLAZZ, __LINE__, [&] { return new ZyrpSessionCompressor(_handler, _channel, this, header, content, level); });
    // The session handler stops being the source, and _sealsAtSend is false from now on. Attach
    // the compressor before messages flow: a plain message queued earlier for sealing at send
    // would no longer be reported by sealsAtSend.
    _sourceHandler = nullptr;
    return _compressor;
}

void ZyrpSessionEncrypter::setChannelBondingFilter(ZyrpChannelBondingHub* filter) {
    _setBonding(filter, _compressor != nullptr, "encrypter");
}

void ZyrpSessionEncrypter::completeSecure(msg::ZyrpSecureMessage* message) {
    releaseMessage(message);
}

void ZyrpSessionEncrypter::failSecure(msg::ZyrpSecureMessage* message) {
    releaseMessage(message);
}

void ZyrpSessionEncrypter::setNoBlockRecvMessageBoundary() {
    if (_sender == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _sender->setNoBlockRecvMessageBoundary();
}

void ZyrpSessionEncrypter::onNoTransportWorkAnyMore() {
    // Shut down first, so that a thread waiting for room in a queue that the sender no longer
    // empties gives up before the news goes further.
    _output.shutdown();
    if (_compressor != nullptr) {
        _compressor->onNoTransportWorkAnyMore();
    } else if (_channel != nullptr) {
        _channel->onNoTransportWorkAnyMore();
    }
}

void ZyrpSessionEncrypter::abort(const sefo::_rt::SefoException& e) {
    if (_sender != nullptr) _sender->abort(e);
}

bool ZyrpSessionEncrypter::_isFinished() {
    if (_isHalted()) return true;
    bool known = false;
    bool finished = _sessionFinished(known);
    if (!known) {
        if (_compressor == nullptr) {
            _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
            throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
        }
        finished = _compressor->isFinished();
    }
    // A finished source is not enough: with two messages still in _output the stage reports false
    // until the sender has taken both.
    return finished && _output.size() == 0;
}

void ZyrpSessionEncrypter::_pollNextMessage(ZyrpMessageSlots& slots) {
    bool noBlock = false;
    if (_pollSession(slots, noBlock)) {
        if (noBlock) setNoBlockRecvMessageBoundary();
        return;
    }
    if (_compressor == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // The compressor's queue is first in first out: while no content fits,
    // nothing is taken from it (the compressor holds its own content back
    // the same way).
    if (_takesContent()) slots.pullFrom(_compressor);
}

void ZyrpSessionEncrypter::_waitForPollNextMessage(uint32_t microseconds) {
    // Room for content comes first because _pollNextMessage takes nothing from the compressor
    // until content fits; waiting on the source would not help then.
    if (_waitForContentRoom(microseconds)) return;
    if (_waitOnSession(microseconds)) return;
    if (_compressor != nullptr) {
        _compressor->waitForNextMessage(static_cast<int>(microseconds));
    } else {
        _sleep(microseconds);
    }
}

void ZyrpSessionEncrypter::_sendNextTo(msg::filter::ZyrpMessageIOFilter* out) {
    // Kept out of the header, which only forward-declares the encryption filter, although the
    // sealTo template there needs the call. A null out ends the redirection.
    _encryption->sendNextTo(out);
}

void ZyrpSessionEncrypter::_handle(ZyrpMessageSlots& slots) {
    const bool sealedAtSend = _sealsAtSend();
    slots.visitStageOrder([this, sealedAtSend](auto*& slot) {
        auto* message = slot;
        slot = nullptr;
        if (!sealedAtSend) {
            _convertPlain(message);
            return;
        }
        if (message == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
        message->_fix2send();
        // Queued as it is, whatever its kind, and sealsAtSend tells the sender what to do. With
        // the header switch on and content off, a response is sealed there and a data chunk is
        // written plain.
        _offerMessage(_output, message);
    });
    if (slots.compressed != nullptr) {
        msg::ZyrpCompressedMessage* compressed = slots.compressed;
        slots.compressed = nullptr;
        _convertCompressed(compressed);
    }
    if (slots.secure != nullptr) _convertUnexpected(__LINE__);
}

void ZyrpSessionEncrypter::_convertCompressed(msg::ZyrpCompressedMessage* message) {
    message->_fix2send();
    // The header switch alone decides, even when the COMPRESSED message carries a data chunk. With
    // it off, the message itself is handed to the output queue and must not be freed here.
    if (!_header) {
        _offerMessage(_output, message);
        return;
    }
    std::unique_ptr<msg::ZyrpCompressedMessage> emptied(message);
    const bool timed = message->isDataChunkAsNonEncoded();
    const auto since = ZyrpContentThroughput::Clock::now();
    // Length and kind are read before s_send, so they describe the message as it was before
    // writing. The time is added before _offerEncoded, so a wait for room in _output does not
    // count as encryption time.
    const uint32_t length = message->_length();
    message->s_send(_io);
    if (timed) _content.add(length, since);
    _offerEncoded();
}

void ZyrpSessionEncrypter::_offerEncoded() {
    if (_encryption == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Collects the envelope that the s_send into _io just before has completed, so one call
    // belongs to each message written. Null means no envelope came of it, which is raised as an
    // error and not skipped.
    msg::ZyrpSecureMessage* secure = _encryption->takeEncrypted();
    if (secure == nullptr) {
        throw msg::ZyrpMessageException(CLAZZ, __LINE__, "No message encrypted is taken from encryption filter.");
    }
    _offerMessage(_output, secure);
}

}  // namespace _zyr::proto::filter
