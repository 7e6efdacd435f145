/*
 * Feeds a channel's outbound messages through a compression filter and queues the results in
 * _output for the one consumer the stage was built with, a sender or an encrypter. The overrides
 * are the steps of the sending stage: _pollNextMessage fills the slots, _handle empties them into
 * the conversion, and _offerEncoded moves a finished message from the filter to the queue. The
 * consumer is also where an abort goes and where the no-block result of a poll is passed on. What
 * the consumer hands back after writing ends in releaseMessage.
 */
#include "engine/session/filter/ZyrpSessionCompressor.h"

#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/protocol/framing/filters/ZyrpMessageCompressionFilter.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/session/channels/ZyrpSessionChannel.h"
#include "engine/session/threads/ZyrpSessionSender.h"
#include "engine/session/filter/ZyrpSessionEncrypter.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpSessionCompressor";
}

ZyrpSessionCompressor::ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                             ZyrpSessionSender* sender, bool header, bool content, uint16_t level)
    : ZyrpSessionCompressor(handler, channel, sender, nullptr, header, content, level) {}

ZyrpSessionCompressor::ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                             ZyrpSessionEncrypter* encrypter, bool header, bool content, uint16_t level)
    : ZyrpSessionCompressor(handler, channel, nullptr, encrypter, header, content, level) {}

// Both public constructors end here with one of sender and encrypter null; the methods below pick
// their consumer by testing the sender first.
ZyrpSessionCompressor::ZyrpSessionCompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                             ZyrpSessionSender* sender, ZyrpSessionEncrypter* encrypter, bool header,
                                             bool content, uint16_t level)
    : ZyrpSessionSendingStage(CLAZZ, "_zyr::proto::filter::ZyrpSessionCompressor_thread",
                              "Starting a compressor thread was failed. %s", handler, channel, header, content),
      _sender(sender),
      _encrypter(encrypter) {
    // _ownIO keeps the filter chain alive, while _io and _compression are plain pointers obtained
    // from it and must not be used after it is reset.
    _ownIO.reset(msg::filter::ZyrpMessageIOFilter::createCompressionIOFilter(level));
    _io = _ownIO.get();
    _compression = _io->getCompressionFilter();
}

ZyrpSessionCompressor::~ZyrpSessionCompressor() {
    // Done here and not left to the base destructor, because the overrides of this class can no
    // longer be reached once its own part of the object is destroyed.
    _teardownThread();
}

bool ZyrpSessionCompressor::acceptsOffer(uint8_t algorithm, uint16_t level, bool asked) {
    using Body = msg::_struct::body::ZyrpStructCompressorExtensionBody;
    if (algorithm == Body::FLAG_ALG_DEFLATE_) return true;
    // True for exactly one bit that lies within the available levels. For example 6 fails, as 6 &
    // 5 is 4, while 4 passes the power-of-two test, as 4 & 3 is 0, and then needs its bit in the
    // mask.
    const bool knownLevel = level != 0 && (level & (level - 1)) == 0 && (level & ~Body::FLAGS_LEVEL_AVAILABLE_) == 0;
    if (algorithm != 0 && knownLevel && asked) {
        throw ZyrpException(CLAZZ, __LINE__, "Unknown compressor algorithm.",
                            msg::ZyrpReasonCodes::REASON_UNKNOWN_COMPR);
    }
    return false;
}

void ZyrpSessionCompressor::setChannelBondingFilter(ZyrpChannelBondingHub* filter) {
    _setBonding(filter, false, "compressor");
}

void ZyrpSessionCompressor::completeCompressed(msg::ZyrpCompressedMessage* message) {
    releaseMessage(message);
}

void ZyrpSessionCompressor::failCompressed(msg::ZyrpCompressedMessage* message) {
    releaseMessage(message);
}

void ZyrpSessionCompressor::onNoTransportWorkAnyMore() {
    // The queue is shut down first, so the channel finds the output already closed when it reacts.
    _output.shutdown();
    if (_channel != nullptr) _channel->onNoTransportWorkAnyMore();
}

void ZyrpSessionCompressor::abort(const sefo::_rt::SefoException& e) {
    if (_sender != nullptr) {
        _sender->abort(e);
    } else if (_encrypter != nullptr) {
        _encrypter->abort(e);
    }
}

bool ZyrpSessionCompressor::_isFinished() {
    // A halt finishes the stage even with messages left in _output. Otherwise a finished session
    // is not enough: with two messages still queued this stays false until the consumer has taken
    // both.
    if (_isHalted()) return true;
    bool known = false;
    const bool finished = _sessionFinished(known);
    if (!known) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return finished && _output.size() == 0;
}

void ZyrpSessionCompressor::_pollNextMessage(ZyrpMessageSlots& slots) {
    bool noBlock = false;
    if (!_pollSession(slots, noBlock)) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    // Only a poll that reported noBlock reaches the consumer; an ordinary one leaves its receive
    // boundary alone.
    if (!noBlock) return;
    if (_sender != nullptr) {
        _sender->setNoBlockRecvMessageBoundary();
    } else if (_encrypter != nullptr) {
        _encrypter->setNoBlockRecvMessageBoundary();
    }
}

void ZyrpSessionCompressor::_waitForPollNextMessage(uint32_t microseconds) {
    // One round waits in one place only: for content room, else on the session, else by a plain
    // sleep, which keeps the caller from spinning when neither of the others applies.
    if (_waitForContentRoom(microseconds)) return;
    if (!_waitOnSession(microseconds)) _sleep(microseconds);
}

void ZyrpSessionCompressor::_handle(ZyrpMessageSlots& slots) {
    slots.visitStageOrder([this](auto*& slot) {
        auto* message = slot;
        // Cleared before converting, so the slots no longer refer to a message the conversion has
        // taken over, even if it throws.
        slot = nullptr;
        _convertPlain(message);
    });
    if (slots.compressed != nullptr || slots.secure != nullptr) _convertUnexpected(__LINE__);
}

void ZyrpSessionCompressor::_offerEncoded() {
    if (_compression == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    msg::ZyrpCompressedMessage* compressed = _compression->takeCompressed();
    // Offering is valid only after a conversion has left a result in the filter; an empty filter
    // raises an exception, so a null never enters the queue.
    if (compressed == nullptr) {
        throw msg::ZyrpMessageException(CLAZZ, __LINE__, "No message compressed is taken from compression filter.");
    }
    _offerMessage(_output, compressed);
}

}  // namespace _zyr::proto::filter
