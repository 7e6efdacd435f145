/*
 * Frames one options record as the payload of an extension body: the type byte and three reserved
 * bytes, then the record of that type. setOperationType is the single place that creates a record,
 * for a sender filling the body and for s_recv alike, and it refuses a body that holds one, so at
 * most one of the three record pointers is non-null. Sending goes through _checkSendable, which
 * turns a missing or oversized record into an exception before any byte is written. Receiving
 * checks the announced length against the limits first, then hands the record the room left after
 * the fixed bytes.
 */
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBody.h"

#include "engine/protocol/framing/ZyrpCreate.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBody";

// line is the caller's __LINE__, so the log and the exception point at the getter that was asked
// for the wrong kind.
template <class Record>
Record& held(const std::unique_ptr<Record>& record, int line) {
    if (record == nullptr) {
        _SEFOLogUnexpected(CLAZZ, 0, line, "Internal error.");
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, line);
    }
    return *record;
}
}  // namespace

// Must name the same types as the switch in setOperationType, since the bundle asks here before it
// makes a body.
bool ZyrpStructOperationExtraOptionsExtensionBody::isOperationType(uint8_t type) {
    return type == TYPE_TRANSFER_ || type == TYPE_CHANGE_ATTRIBUTES_ || type == TYPE_REMOTE_OPERATION_;
}

void ZyrpStructOperationExtraOptionsExtensionBody::setOperationType(uint8_t type) {
    // Tested before the type, so a full body is an illegal state even when the type is unknown
    // too.
    if (_changeAttributes || _remoteOperation || _transfer) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    switch (type) {
        case TYPE_TRANSFER_:
            _transfer = msg::createOwned<ZyrpStructTransferExtraOptions>(CLAZZ, __LINE__);
            break;
        case TYPE_CHANGE_ATTRIBUTES_:
            _changeAttributes = msg::createOwned<ZyrpStructChangeAttributesExtraOptions>(CLAZZ, __LINE__);
            break;
        case TYPE_REMOTE_OPERATION_:
            _remoteOperation = msg::createOwned<ZyrpStructRemoteOperationExtraOptions>(CLAZZ, __LINE__);
            break;
        default:
            throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    }
    // Set last, so a refused type leaves the old one in place.
    _type = type;
}

// Const, yet it hands out a mutable record: constness of a unique_ptr does not reach what it
// points to.
ZyrpStructChangeAttributesExtraOptions& ZyrpStructOperationExtraOptionsExtensionBody::getChangeAttributesExtraOptions()
    const {
    return held(_changeAttributes, __LINE__);
}

ZyrpStructRemoteOperationExtraOptions& ZyrpStructOperationExtraOptionsExtensionBody::getRemoteOperationExtraOptions()
    const {
    return held(_remoteOperation, __LINE__);
}

ZyrpStructTransferExtraOptions& ZyrpStructOperationExtraOptionsExtensionBody::getTransferExtraOptions() const {
    return held(_transfer, __LINE__);
}

uint32_t ZyrpStructOperationExtraOptionsExtensionBody::_recordLength() const {
    if (_changeAttributes) return _changeAttributes->_length();
    if (_remoteOperation) return _remoteOperation->_length();
    if (_transfer) return _transfer->_length();
    return 0;
}

uint16_t ZyrpStructOperationExtraOptionsExtensionBody::_mean_length() const {
    // Summed in 32 bits and compared before the cast, with 0 for too long: a record of 65530 bytes
    // gives 65538, which a bare cast would cut to 2. A 40-byte record gives 48.
    const uint32_t n = FIXED_LEN_ + _recordLength();
    return static_cast<uint16_t>(n > MAX_MEAN_LEN_ ? 0 : n);
}

void ZyrpStructOperationExtraOptionsExtensionBody::_checkSendable() const {
    // A record too long for one body is spread over several by its writer.
    if (_recordLength() == 0 || _mean_length() == 0) throw ZyrpStructException(CLAZZ, __LINE__);
}

void ZyrpStructOperationExtraOptionsExtensionBody::_fix2send() {
    _checkSendable();
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructOperationExtraOptionsExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    // Bytes already counted mean the body has travelled, so a repeated call writes nothing.
    if (_get_netio_performed() != 0) return;
    _checkSendable();
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_type).u8(0).u16(0);
    if (_changeAttributes) _changeAttributes->s_send(io);
    if (_remoteOperation) _remoteOperation->s_send(io);
    if (_transfer) _transfer->s_send(io);
    _update_netio_performed(static_cast<uint16_t>(out.count() + _recordLength()));
    _s_send_padding(io);
    _trace(false);
}

size_t ZyrpStructOperationExtraOptionsExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    const size_t limit = _get_recv_limit();
    if (limit < FIXED_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    _s_recv(io);
    const size_t bodyBytes = getLengthInBytes();
    // The record must fit the body, and the body what the message has left
    // and what a sender can size.
    if (bodyBytes < FIXED_LEN_ || bodyBytes > limit || bodyBytes > MAX_MEAN_LEN_)
        throw ZyrpStructException(CLAZZ, __LINE__);
    ZyrpStructFieldReader fixed(io, 4, 4, CLAZZ, __LINE__);
    setOperationType(fixed.u8());
    // Cannot wrap, as bodyBytes is at least 8 here.
    const size_t room = bodyBytes - FIXED_LEN_;
    if (_transfer) {
        // Takes the whole room, padding included, so nothing is left to skip in this branch.
        _transfer->s_recv(io, room);
        _update_netio_performed(static_cast<uint16_t>(4 + room));
    } else {
        const size_t record =
            _changeAttributes ? _changeAttributes->s_recv(io, room) : _remoteOperation->s_recv(io, room);
        _update_netio_performed(static_cast<uint16_t>(4 + record));
        const size_t rest = room - record;
        // With 16 body bytes and a 4-byte record, room is 8 and rest is 4, which is skipped as
        // padding; with 24 bytes rest is 12 and the body is refused.
        if (rest >= 8) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "Unexpected size to read (%zu < %zu).", rest, size_t{8});
            throw ZyrpStructException(CLAZZ, __LINE__);
        }
        _s_recv_skip(io, rest, CLAZZ, __LINE__);
    }
    _trace(true);
    return bodyBytes;
}

void ZyrpStructOperationExtraOptionsExtensionBody::_trace(bool received) const {
    const void* ca = _changeAttributes.get();
    const void* ro = _remoteOperation.get();
    const void* tr = _transfer.get();
    if (received) {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%p][%p][%p]", getNextMessageBody(), getLength(), _type,
                       ca, ro, tr);
    } else {
        _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%p][%p][%p]...[PAD(%u)]", getNextMessageBody(),
                       getLength(), _type, ca, ro, tr, _get_pad_length());
    }
}

}  // namespace _zyr::proto::msg::_struct::body
