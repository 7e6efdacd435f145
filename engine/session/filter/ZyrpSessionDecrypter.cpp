/*
 * Opens the SECURE messages of the receiving direction and hands what was inside to the session.
 * Messages are offered into the input queue; the stage's thread, or the caller's when it runs
 * inline, polls one into a slot, and _handle refuses, opens or delivers it. To open one, the
 * envelope is set into the decryption filter and the inner message is read out of _io. The sink is
 * the bonding filter, the session handler or the decompressor, and has to be chosen before
 * messages flow.
 */
#include "engine/session/filter/ZyrpSessionDecrypter.h"

#include "engine/runtime/ZyrpHeldMessage.h"
#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/session/ZyrpAllocating.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/session/threads/ZyrpSessionReceiver.h"
#include "engine/session/filter/ZyrpSessionDecompressor.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoRuntimeException.h"

namespace _zyr::proto::filter {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::filter::ZyrpSessionDecrypter";
constexpr const char* DECRYPTER_THREAD = "_zyr::proto::filter::ZyrpSessionDecrypter_thread";
constexpr const char* DECRYPTER_START_FAILED = "Starting a decrypter thread was failed. %s";
}  // namespace

ZyrpSessionDecrypter::ZyrpSessionDecrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                           ZyrpSessionReceiver* receiver, bool header, bool content, uint8_t cipher,
                                           const uint8_t* key, size_t keyLength, uint8_t digest, bool noDataIntegrity,
                                           const uint8_t* aaData, size_t aaDataLength)
    : ZyrpSessionReceivingStage(CLAZZ, DECRYPTER_THREAD, DECRYPTER_START_FAILED, false, handler, channel, header,
                                content),
      _receiver(receiver) {
    _ownIO.reset(msg::filter::ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, key, keyLength, digest,
                                                                            noDataIntegrity, aaData, aaDataLength));
    _io = _ownIO.get();
    _takeDecryptionFilter();
}

ZyrpSessionDecrypter::ZyrpSessionDecrypter(ZyrpSessionHub* handler, ZyrpSessionChannel* channel,
                                           ZyrpSessionReceiver* receiver, bool header, bool content,
                                           msg::filter::ZyrpMessageIOFilter* io)
    : ZyrpSessionReceivingStage(CLAZZ, DECRYPTER_THREAD, DECRYPTER_START_FAILED, false, handler, channel, header,
                                content),
      _receiver(receiver) {
    if (io == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    _io = io;
    _takeDecryptionFilter();
}

ZyrpSessionDecrypter::~ZyrpSessionDecrypter() {
    // Stopped here and not left to the base destructor's own call: the thread uses _ownIO and this
    // class's overrides, which are gone once the base is being destroyed.
    _teardownThread();
}

void ZyrpSessionDecrypter::_takeDecryptionFilter() {
    _decryption = _io->getDecryptionFilter();
    if (_decryption == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoIllegalArgumentException(
            CLAZZ, __LINE__, "No decryption message filter was not found in an I/O filter supposed to be holding it.");
    }
    // Registered last, so that a constructor that throws above does not leave a given filter,
    // which lives on, calling back to an object that was not built.
    _io->setCallback(this);
}

ZyrpSessionDecompressor* ZyrpSessionDecrypter::createDecompressionFilter(bool header, bool content) {
    if (_decompressor != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _decompressor = allocating(CLAZZ, __LINE__,
                               [&] { return new ZyrpSessionDecompressor(_handler, _channel, this, header, content); });
    // With the session handler cleared, _deliver takes the _deliverFurther path into the
    // decompressor. If the construction above throws, this line is not reached and delivery still
    // goes to the handler.
    _deliverHandler = nullptr;
    return _decompressor;
}

void ZyrpSessionDecrypter::setChannelBondingFilter(ZyrpChannelBondingHub* filter) {
    _setBonding(filter, _decompressor != nullptr, "decrypter");
}

bool ZyrpSessionDecrypter::notifyCompressed(msg::ZyrpCompressedMessage* m) {
    delete m;
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoRuntimeException(CLAZZ, __LINE__);
}

void ZyrpSessionDecrypter::abort(const sefo::_rt::SefoException& e) {
    if (_receiver != nullptr) _receiver->abort(e);
}

bool ZyrpSessionDecrypter::_isFinished() {
    if (_isHalted()) return true;
    if (_receiver == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // The receiver is asked first, so a message it queued just before finishing is still counted
    // by size(). The other way round, the queue could look empty, gain a last message, and leave
    // it unhandled.
    return _receiver->isFinished() && _input.size() == 0;
}

void ZyrpSessionDecrypter::_handle(ZyrpMessageSlots& slots) {
    // Runs before the envelope is opened, so it judges what arrived from outside; the plain
    // message that _convertSecure later puts into the same slots is not tested.
    _refuseUnencrypted(slots);
    if (slots.compressed != nullptr) {
        msg::ZyrpCompressedMessage* compressed = slots.compressed;
        slots.compressed = nullptr;
        _notifyCompressed(compressed);
    }
    if (slots.secure != nullptr) {
        // Holds the envelope until _convertSecure returns or throws, as the decryption filter is
        // given only the raw pointer.
        std::unique_ptr<msg::ZyrpSecureMessage> secure(slots.secure);
        slots.secure = nullptr;
        _convertSecure(secure.get(), slots);
    }
    _deliver(slots);
}

void ZyrpSessionDecrypter::_refuseUnencrypted(const ZyrpMessageSlots& slots) const {
    // The peer's encrypter sends every message of a switched-on kind as a
    // SECURE message; a plain one did not come from it. SIGNAL stays
    // allowed: an endpoint's abort sends it outside the stages.
    const bool header = slots.request != nullptr || slots.response != nullptr || slots.fileRequest != nullptr ||
                        slots.fileResponse != nullptr || slots.fileSyncRequest != nullptr ||
                        slots.fileSyncResponse != nullptr || slots.nop != nullptr;
    const bool content = slots.dataChunk != nullptr || slots.textBlock != nullptr;
    // Each kind is held to its own switch. With _header on and _contentSwitch off, a lone data
    // chunk gives (false && true) || (true && false) and passes, while a response gives true and
    // is refused.
    if ((header && _header) || (content && _contentSwitch)) {
        throw ZyrpException(CLAZZ, __LINE__, "Unencrypted message on a secure channel.",
                            msg::ZyrpReasonCodes::REASON_PROTO_ERROR);
    }
}

void ZyrpSessionDecrypter::_convertSecure(msg::ZyrpSecureMessage* message, ZyrpMessageSlots& slots) {
    if (_decryption == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    _decryption->setEncrypted(message);
    _readInner(_io, slots, true, "Unexpected end of stream in decrypting message.",
               "Unknown type of message is found in decryption.");
    if (slots.compressed != nullptr) {
        if (_decompressor == nullptr) {
            slots.releaseAll();
            throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
        }
        msg::ZyrpCompressedMessage* compressed = slots.compressed;
        slots.compressed = nullptr;
        _decompressor->notifyCompressed(compressed);
        return;
    }
    // The listener is shown the message while the slots still hold it; _deliver gives it away
    // afterwards, and the sink may free it.
    slots.visitStageOrder([this](auto* inner) { _messageEventListenerOnReceived(inner); });
}

void ZyrpSessionDecrypter::_notifyCompressed(msg::ZyrpCompressedMessage* message) {
    if (_decompressor != nullptr) {
        _decompressor->notifyCompressed(message);
        return;
    }
    releaseMessage(message);
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    if (_bonding != nullptr || _deliverHandler != nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
}

ZyrpSessionReceivingStage* ZyrpSessionDecrypter::_nextStage() const {
    // waitUntilHandedOn follows this pointer with the same deadline, so a wait on the decrypter
    // covers the decompressor too; null ends the wait here.
    return _decompressor;
}

void ZyrpSessionDecrypter::_deliverFurther(ZyrpMessageSlots& slots) {
    if (_decompressor == nullptr) {
        slots.releaseAll();
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw sefo::_rt::SefoStdException(CLAZZ, __LINE__);
    }
    slots.visitStageOrder([this](auto*& slot) {
        auto* message = slot;
        // offer takes the message over even when it returns false, having released it by then, so
        // the slot must not keep the pointer.
        slot = nullptr;
        _decompressor->offer(message);
    });
}

}  // namespace _zyr::proto::filter
