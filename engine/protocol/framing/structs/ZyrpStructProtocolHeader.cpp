/*
 * Moves the four header bytes through an I/O filter in one piece each way, and edits the two parts
 * of the version byte through ZyrpProtocolVersion. Version and flags have to be set before s_send,
 * which copies them into the wire bytes. Sending and receiving share _netio, so one object makes a
 * single transfer in one direction and later calls do nothing.
 */
#include "engine/protocol/framing/structs/ZyrpStructProtocolHeader.h"

#include "engine/protocol/framing/filters/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersion.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::header {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::header::ZyrpStructProtocolHeader";
}

void ZyrpStructProtocolHeader::setVersionNumber(uint8_t number) {
    _version = ZyrpProtocolVersion::toVersionWithNumber(number, _version);
}

uint8_t ZyrpStructProtocolHeader::getVersionNumber() const {
    // The default byte 0x19 is 3 << 3 | 1, so it holds number 3 and revision 1.
    return ZyrpProtocolVersion::getVersionNumber(_version);
}

void ZyrpStructProtocolHeader::setVersionRevised(uint8_t revision) {
    _version = ZyrpProtocolVersion::toVersionWithRevised(revision, _version);
}

uint8_t ZyrpStructProtocolHeader::getVersionRevised() const {
    return ZyrpProtocolVersion::getVersionRevised(_version);
}

void ZyrpStructProtocolHeader::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    const uint8_t bytes[4] = {MAGIC_, _version, 0, _flags};
    io->s_send(bytes, sizeof bytes, 0);
    _netio += 4;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%02x]", MAGIC_, _version, _flags);
}

size_t ZyrpStructProtocolHeader::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return 0;
    uint8_t bytes[4];
    const size_t got = io->s_recv(bytes, sizeof bytes, 0, true);
    // Nothing read is passed on as 0; one to three bytes mean a header cut short, which throws.
    if (got == 0) return 0;
    if (got < sizeof bytes) throwEndOfStream(got, sizeof bytes, CLAZZ, __LINE__);
    // Counted before the magic check, so a header refused there is not read again: the next s_recv
    // returns 0.
    _netio += 4;
    if (bytes[0] != MAGIC_) {
        _SEFOLogUnexpected(CLAZZ, 0, __LINE__, "Internal error.");
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    // The flags travel in the last byte; the one before it is reserved.
    _version = bytes[1];
    // Replaces the flags, where setFlags only adds to them.
    _flags = bytes[3];
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%02x][%02x]", bytes[0], _version, _flags);
    return 4;
}

}  // namespace _zyr::proto::msg::_struct::header
