/*
 * Turns received COMPRESSED messages back into the messages inside them and delivers these with
 * the ones that came uncompressed. Input comes from a receiver or a decrypter, whichever the stage
 * was built with, and that same object receives aborts and decides when no more input is to be
 * expected. _handle is the centre: it takes the compressed message out of the slots, lets
 * _convertCompressed put the inner message in its place, and then delivers whatever the slots
 * hold. No stage follows this one, so _deliverFurther is an error here.
 */
#include "engine/session/filter/ZyrpSessionDecompressor.h"

#include "engine/protocol/framing/filters/ZyrpMessageDecompressionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/properties/ZyrpSessionProperties.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/filter/ZyrpSessionDecrypter.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpSessionDecompressor";

// The longest message the session accepts: its negotiated buffer size, when
// it has one within what a message length can declare.
void limitToBufferSize(ZyrpSessionHub* handler, msg::filter::ZyrpMessageIOFilter* io) {
    const ZyrpSessionProperties* properties = handler != nullptr ? handler->getProperties() : nullptr;
    if (properties == nullptr) return;
    const uint64_t size = properties->getBufferSize();
    // The limit is only ever lowered, and a size of 0 leaves it as it is. Comparing before the
    // cast matters: 4294967297 would be cut to 1, but it is not below a 32-bit limit and so never
    // gets there.
    if (size != 0 && size < io->getMessageLengthLimit()) io->setMessageLengthLimit(static_cast<uint32_t>(size));
}
}  // namespace

ZyrpSessionDecompressor::ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                                 ZyrpSessionReceiver* receiver, bool header, bool content)
    : ZyrpSessionDecompressor(handler, channel, receiver, nullptr, header, content) {}

ZyrpSessionDecompressor::ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                                 ZyrpSessionDecrypter* decrypter, bool header, bool content)
    : ZyrpSessionDecompressor(handler, channel, nullptr, decrypter, header, content) {}

ZyrpSessionDecompressor::ZyrpSessionDecompressor(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                                 ZyrpSessionReceiver* receiver, ZyrpSessionDecrypter* decrypter,
                                                 bool header, bool content)
    : ZyrpSessionReceivingStage(CLAZZ, "_zyr::proto::filter::ZyrpSessionDecompressor_thread",
                                "Starting a decompressor thread was failed. %s", true, handler, channel, header,
                                content),
      _receiver(receiver),
      _decrypter(decrypter),
      _io(msg::filter::ZyrpMessageIOFilter::createDecompressionIOFilter()) {
    _decompression = _io->getDecompressionFilter();
    // The filter chain holds a pointer back to this stage, which owns the chain through _io, so
    // the stage must stay at its address while the chain is in use.
    _io->setCallback(this);
    limitToBufferSize(handler, _io.get());
}

ZyrpSessionDecompressor::~ZyrpSessionDecompressor() {
    // Has to come before the members go: _io belongs to this class and is destroyed ahead of the
    // base part, while _handle still reads through it.
    _teardownThread();
}

void ZyrpSessionDecompressor::setChannelBondingFilter(ZyrpChannelBondingHub* filter) {
    _setBonding(filter, false, "decompressor");
}

void ZyrpSessionDecompressor::abort(const sefo::_rt::SefoException& e) {
    if (_receiver != nullptr) {
        _receiver->abort(e);
    } else if (_decrypter != nullptr) {
        _decrypter->abort(e);
    }
}

bool ZyrpSessionDecompressor::_isFinished() {
    if (_isHalted()) return true;
    bool behindFinished;
    if (_receiver != nullptr) {
        // The stage behind is asked before the input queue is looked at. In the other order, a
        // message queued between the two checks, just before that stage finished, would be missed
        // and the stage would end with it undelivered.
        behindFinished = _receiver->isFinished();
    } else if (_decrypter != nullptr) {
        behindFinished = _decrypter->isFinished();
    } else {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    return behindFinished && _input.size() == 0;
}

ZyrpSessionReceiver* ZyrpSessionDecompressor::_notifiedTarget() {
    // With a decrypter in between, the target is the receiver that the decrypter itself works for;
    // with neither, it is null.
    if (_receiver != nullptr) return _receiver;
    return _decrypter != nullptr ? _decrypter->getReceiver() : nullptr;
}

void ZyrpSessionDecompressor::_deliverFurther(ZyrpMessageSlots& slots) {
    // Released before the throw, since the messages in the slots would otherwise be left without
    // anyone to delete them.
    slots.releaseAll();
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

void ZyrpSessionDecompressor::_handle(ZyrpMessageSlots& slots) {
    if (slots.compressed != nullptr) {
        // Ownership moves to the local pointer and the slot is emptied before the conversion. The
        // compressed message is thus freed once, whether the conversion returns or throws, and
        // _deliver sees only what came out of it. It stays alive throughout _convertCompressed,
        // which reads from it.
        std::unique_ptr<msg::ZyrpCompressedMessage> compressed(slots.compressed);
        slots.compressed = nullptr;
        _convertCompressed(compressed.get(), slots);
    }
    _deliver(slots);
}

void ZyrpSessionDecompressor::_convertCompressed(msg::ZyrpCompressedMessage* message, ZyrpMessageSlots& slots) {
    if (_decompression == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The filter must be given its source first, because _readInner then reads the inner message
    // through _io, under the length limit set at construction, and stores it in the slots.
    _decompression->setCompressed(message);
    _readInner(_io.get(), slots, false, "Unexpected end of stream in decompressing message.",
               "Unknown type of message is found in decompression.");
    // The listener hears of the inner message while the slots still hold it; after _handle has
    // passed it to _deliver, this stage can no longer count on it being there.
    slots.visitStageOrder([this](auto* inner) { _messageEventListenerOnReceived(inner); });
}

}  // namespace _zyr::proto::filter
