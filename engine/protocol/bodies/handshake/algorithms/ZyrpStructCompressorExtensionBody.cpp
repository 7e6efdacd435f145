/*
 * Carries the compression offer in four content bytes behind the head. Local callers and s_recv
 * both store the algorithm and levels through setFlags, so these two hold no bits outside the
 * available masks, whichever side they came from.
 */
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"

#include <string>

#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/structs/ZyrpStructIO.h"
#include "engine/protocol/framing/structs/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto:msg::_struct::body::ZyrpStructCompressorExtensionBody";
}

void ZyrpStructCompressorExtensionBody::setFlags(uint8_t algorithm, uint16_t levels) {
    // Any bit outside the mask refuses the whole value: 0x81 leaves 0x01 and throws, while 0x80
    // and 0 pass.
    if ((algorithm & ~FLAGS_ALG_AVAILABLE_) != 0) {
        throw ZyrpStructException(CLAZZ, __LINE__,
                                  std::string("Invalid algorithm value for a structure of compressor extension body."));
    }
    // Tested before either field is stored, so a good algorithm is not kept beside a refused
    // level. Several levels may be set together: 0x0401 passes, 0x0800 does not.
    if ((levels & ~FLAGS_LEVEL_AVAILABLE_) != 0) {
        throw ZyrpStructException(CLAZZ, __LINE__,
                                  std::string("Invalid level value for a structure of compressor extension body."));
    }
    _algorithm = algorithm;
    _levels = levels;
}

void ZyrpStructCompressorExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    // Once bytes are counted for this body, a repeated call writes nothing.
    if (_get_netio_performed() != 0) return;
    uint8_t content[4] = {_flags.get(), _algorithm};
    putU16(content + 2, _levels);
    _s_send_block(io, content, sizeof content);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]", getNextMessageBody(), getLength(), _algorithm,
                   _levels);
}

size_t ZyrpStructCompressorExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    uint8_t bytes[MEAN_LEN_];
    readFully(io, bytes, sizeof bytes, CLAZZ, __LINE__);
    // Counted before the content is parsed, so a body refused further down still counts as read,
    // and calling again returns 0.
    _update_netio_performed(MEAN_LEN_);
    const uint8_t* content = _s_recv4parse(bytes);
    _flags.assign(content[0]);
    setFlags(content[1], getU16(content + 2));
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%02x][%04x][%02x][%04x]", getNextMessageBody(), getLength(), _algorithm,
                   _levels);
    return MEAN_LEN_;
}

}  // namespace _zyr::proto::msg::_struct::body
