/*
 * Computes the length of a NOP, prepares it for sending and moves it through an IO filter. Sending
 * needs _fix2send first, which sets the next-body code and the final length that s_send then
 * relies on. Receiving works from the length in the already read header and counts it down, so
 * that the fixed part and any abort body stay within it. Errors from the body structures are
 * passed on as ZyrpMessageException.
 */
#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"

#include <memory>
#include <new>

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

using _struct::body::ZyrpStructAbortExtensionBody;

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpNopMessage";
}

ZyrpNopMessage::ZyrpNopMessage(ZyrpMessageHeader* header) : ZyrpMessage(header) {
    header->setCommandType(CMD_);
}

// 0 in the cache means not yet computed. With 20 bytes of headers and no abort the result is 24.
// Adding an abort later does not change a cached value until _reset_length_cache is called.
uint32_t ZyrpNopMessage::_length() {
    if (_lengthCache == 0) {
        _lengthCache = getHeader()->_length() + FIXED_BYTES_ + (hasAbort() ? _abortBody()->_length() : 0);
    }
    return _lengthCache;
}

void ZyrpNopMessage::_prepare_ext_chain() {
    if (hasAbort()) {
        _nextBody = ZyrpStructAbortExtensionBody::CODE_;
        _abortBody()->setNextMessageBody(0);
    } else {
        _nextBody = 0;
    }
}

// The order matters: the header is fixed before it is measured, and the cache is emptied so that
// _length() counts the header as it now stands. The value the header returns replaces the computed
// one in the cache.
void ZyrpNopMessage::_fix2send() {
    _prepare_ext_chain();
    getHeader()->_fix2send();
    _reset_length_cache();
    _lengthCache = getHeader()->_fix_length2send(_length());
}

void ZyrpNopMessage::s_send(filter::ZyrpMessageIOFilter* io) {
    getHeader()->s_send(io);
    io->msg_payload_start(this);
    uint8_t fixed[FIXED_BYTES_] = {_nextBody, _flags.get()};
    _struct::putU16(fixed + 2, _reserved);
    io->s_send(fixed, sizeof fixed, 0);
    try {
        // Follows the codes rather than hasAbort(). If _prepare_ext_chain has not run, _nextBody
        // may still be 0 and an attached abort is not written.
        for (uint8_t code = _nextBody; code != 0;) {
            if (code != ZyrpStructAbortExtensionBody::CODE_ || !hasAbort()) {
                throw ZyrpMessageException(CLAZZ, __LINE__);
            }
            _abortBody()->s_send(io);
            code = _abortBody()->getNextMessageBody();
            // The one abort body ends the chain whatever it names.
            if (code == ZyrpStructAbortExtensionBody::CODE_) throw ZyrpMessageException(CLAZZ, __LINE__);
        }
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_payload_end();
}

void ZyrpNopMessage::s_recv(filter::ZyrpMessageIOFilter* io) {
    io->msg_payload_start(this);
    // What the declared length leaves for the payload; more is refused.
    const uint32_t declared = getHeader()->getLength();
    const uint32_t headers = getHeader()->_length();
    // The comparison keeps the unsigned subtraction from wrapping. Declared 30 with 20 bytes of
    // headers leaves 10, and 6 after the fixed part; declared 22 leaves 2 and is refused, being
    // below 4.
    uint32_t remaining = declared > headers ? declared - headers : 0;
    if (remaining < FIXED_BYTES_) throw ZyrpMessageException(CLAZZ, __LINE__);
    uint8_t fixed[FIXED_BYTES_];
    _struct::readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__);
    remaining -= FIXED_BYTES_;
    _nextBody = fixed[0];
    _flags.assign(fixed[1]);
    _reserved = _struct::getU16(fixed + 2);
    try {
        for (uint8_t code = _nextBody; code != 0;) {
            // Checked before the body is read, so a body that does not fit is refused without
            // touching the stream. Each round uses up BODY_LEN_, which bounds a chain that keeps
            // naming another abort.
            if (code != ZyrpStructAbortExtensionBody::CODE_ || remaining < ZyrpStructAbortExtensionBody::BODY_LEN_) {
                throw ZyrpMessageException(CLAZZ, __LINE__);
            }
            auto body = createOwned<ZyrpStructAbortExtensionBody>(CLAZZ, __LINE__);
            body->s_recv(io);
            remaining -= ZyrpStructAbortExtensionBody::BODY_LEN_;
            code = body->getNextMessageBody();
            _setAbortBody(std::move(body));
        }
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_payload_end();
}

}  // namespace _zyr::proto::msg
