/*
 * Sends and receives one file's extra options: the inherited header, a four-byte type block, then
 * the transfer record and any padding. Setting the type and receiving both go through _new_obj, so
 * the same types are accepted from a caller and from the wire. The inherited count of bytes
 * handled makes each transfer run once: a nonzero count turns a further s_send or s_recv into a
 * no-op.
 */
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtraOptionsExtensionBody.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileRequestExtraOptionsExtensionBody";
// The type byte and its three reserved bytes. FIXED_ is 8, so the remaining 4 are the header that
// _s_send and _s_recv handle.
constexpr size_t TYPE_BLOCK_ = 4;
}  // namespace

void ZyrpStructFileRequestExtraOptionsExtensionBody::_new_obj(uint8_t type) {
    // Tested before the type, so once options exist even an unknown type reports the illegal state
    // and not the illegal argument.
    if (_transfer) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    if (type != OPTYPE_TRANSFER_) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    _transfer = createOwned<ZyrpStructTransferFileRequestExtraOptions>(CLAZZ, __LINE__);
}

void ZyrpStructFileRequestExtraOptionsExtensionBody::setOperationType(uint8_t type) {
    _new_obj(type);
    _operationType = type;
}

void ZyrpStructFileRequestExtraOptionsExtensionBody::_checkTransferFileRequestExtraOptions() const {
    if (_transfer) return;
    _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
    throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
}

ZyrpStructTransferFileRequestExtraOptions*
ZyrpStructFileRequestExtraOptionsExtensionBody::getTransferFileRequestExtraOptions() const {
    _checkTransferFileRequestExtraOptions();
    // The body keeps ownership; the pointer is good only while this body lives.
    return _transfer.get();
}

void ZyrpStructFileRequestExtraOptionsExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    _s_send(io);
    // The initialiser names one byte and the language zeroes the rest, so type 1 goes out as 01 00
    // 00 00.
    const uint8_t block[TYPE_BLOCK_] = {_operationType};
    io->s_send(block, sizeof block, 0);
    _update_netio_performed(TYPE_BLOCK_);
    if (_transfer) {
        _transfer->s_send(io);
        _update_netio_performed(static_cast<uint16_t>(_transfer->_length()));
    }
    _s_send_padding(io);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%p]...[PAD(%u)]", getNextMessageBody(), getLength(),
                   _operationType, static_cast<const void*>(_transfer.get()), _get_pad_length());
}

size_t ZyrpStructFileRequestExtraOptionsExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    const size_t limit = _get_recv_limit();
    if (limit < FIXED_) throw ZyrpStructException(CLAZZ, __LINE__);
    _s_recv(io);
    const size_t length = getLengthInBytes();
    // The length comes from the peer. The lower bound keeps length - FIXED_ from wrapping round to
    // a huge size_t, and the upper one keeps the reads within what the enclosing message allows.
    if (length < FIXED_ || length > limit) throw ZyrpStructException(CLAZZ, __LINE__);
    uint8_t block[TYPE_BLOCK_];
    readFully(io, block, sizeof block, CLAZZ, __LINE__);
    // Either makes _transfer or throws, so the record read below needs no null test.
    _new_obj(block[0]);
    _operationType = block[0];
    const size_t record = _transfer->s_recv(io, length - FIXED_);
    _update_netio_performed(static_cast<uint16_t>(TYPE_BLOCK_ + record));
    // With an 8-byte record, a length of 16 leaves 0 and 20 leaves 4, which are skipped; 24 leaves
    // 8 and is refused.
    const size_t left = length - FIXED_ - record;
    if (left >= 8) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected size to read (%zu < %zu).", left, size_t{8});
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    _s_recv_skip(io, left, CLAZZ, __LINE__);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%p]", getNextMessageBody(), getLength(), _operationType,
                   static_cast<const void*>(_transfer.get()));
    return length;
}

}  // namespace _zyr::proto::msg::_struct::body
