/*
 * Creates message headers and moves them through an I/O filter, the protocol header always before
 * the message header. Both directions bracket the transfer with msg_header_start and
 * msg_header_end, so that a filter knows which bytes are headers. To send, _fix2send and
 * _fix_length2send prepare the structures and s_send writes them.
 */
#include "engine/protocol/framing/ZyrpMessageHeader.h"

#include <new>

#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoStdException.h"

namespace _zyr::proto::msg {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::ZyrpMessageHeader";
}

ZyrpMessageHeader* ZyrpMessageHeader::createInstance(bool sessionLayer) {
    ZyrpMessageHeader* header = new (std::nothrow) ZyrpMessageHeader();
    if (header == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    if (sessionLayer) header->_protocol.setFlags(_struct::header::ZyrpStructProtocolHeader::FLAGS_SESSION_LAYER_);
    return header;
}

void ZyrpMessageHeader::setProtocolVersion(uint8_t number, uint8_t revision) {
    _protocol.setVersionNumber(number);
    _protocol.setVersionRevised(revision);
}

void ZyrpMessageHeader::setCommandType(uint8_t t) {
    _message.setCommandType(t);
    // Keeps the plain type when a message is encoded: after FDCHUNK and then SECURE the wire type
    // is SECURE, while the non-encoded type is still FDCHUNK.
    if (t != Header::CMD_TYPE_SECURE_ && t != Header::CMD_TYPE_COMPRESSED_) _nonEncodedType = t;
}

void ZyrpMessageHeader::_fix2send() {
    _protocol._fix2send();
    _message._fix2send();
}

uint32_t ZyrpMessageHeader::_fix_length2send(uint32_t length) {
    try {
        return _message._fix_length2send(length);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
}

void ZyrpMessageHeader::s_send(filter::ZyrpMessageIOFilter* io) {
    io->msg_header_start(this);
    try {
        _protocol.s_send(io);
        _message.s_send(io);
    } catch (const _struct::ZyrpStructException& e) {
        // The filter hears of the failure before the exception leaves, and gets the structure's
        // own exception as the reason.
        io->msg_header_end(e);
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_header_end(false);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "sent %u bytes of headers.", _length());
}

void ZyrpMessageHeader::s_recv(filter::ZyrpMessageIOFilter* io, bool* endOfStream) {
    *endOfStream = false;
    io->msg_header_start(this);
    try {
        // A result of 0 means that the stream ended before a header began. That is a normal end,
        // so the bracket is closed with true and no exception is thrown; the message header is not
        // read.
        if (_protocol.s_recv(io) == 0) {
            io->msg_header_end(true);
            *endOfStream = true;
            return;
        }
        _message.s_recv(io);
    } catch (const _struct::ZyrpStructException& e) {
        throw ZyrpMessageException(CLAZZ, __LINE__, &e);
    }
    io->msg_header_end(false);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "received %u bytes of headers, message length %u.", _length(), getLength());
}

}  // namespace _zyr::proto::msg
