#include "engine/protocol/bodies/datachunk/ZyrpStructFileFin.h"

#include <string>

#include "engine/protocol/bodies/handshake/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpStructException.h"
#include "engine/protocol/framing/ZyrpStructIO.h"
#include "engine/protocol/framing/ZyrpWire.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileFin";
}

bool ZyrpStructFileFin::_hasDigest() const {
    return ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(_digestAlgorithm) && _digest.ptr() != nullptr;
}

void ZyrpStructFileFin::setDigest(uint8_t algorithm, uint16_t length, const void* bytes) {
    if (length == 0 || length > MAX_DIGEST_LEN_ || bytes == nullptr) {
        throw ZyrpStructException(CLAZZ, __LINE__, std::string("Invalid value for a structure of FIN block."));
    }
    _digest.set(length, bytes, CLAZZ, __LINE__);
    _digestAlgorithm = algorithm;
    _digestLength = static_cast<uint8_t>(length - 1);
}

void ZyrpStructFileFin::_set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes) {
    _digestAlgorithm = algorithm;
    _digestLength = lengthByte;
    _digest.view(bytes == nullptr ? 0 : static_cast<uint16_t>(lengthByte + 1), bytes);
}

void ZyrpStructFileFin::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_netio != 0) return;
    uint8_t fixed[FIXED_LEN_] = {};
    putU32(fixed, static_cast<uint32_t>(_fileSize >> 32));
    putU32(fixed + 4, static_cast<uint32_t>(_fileSize));
    const uint16_t digest = getDigestLengthInBytes();
    if (digest != 0) {
        fixed[8] = _digestAlgorithm;
        fixed[9] = _digestLength;
    }
    io->s_send(fixed, sizeof fixed, 0);
    if (digest != 0) io->s_send(_digest.ptr(), digest, 0);
    _netio = _length();
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%016lx][%02x][%02x(%04x)]", static_cast<unsigned long>(_fileSize), fixed[8],
                   fixed[9], digest);
}

size_t ZyrpStructFileFin::s_recv(filter::ZyrpMessageIOFilter* io, size_t room) {
    if (_netio != 0) return 0;
    uint8_t fixed[FIXED_LEN_];
    if (room < FIXED_LEN_) throw ZyrpStructException(CLAZZ, __LINE__);
    readFully(io, fixed, sizeof fixed, CLAZZ, __LINE__);
    _fileSize = (uint64_t{getU32(fixed)} << 32) | getU32(fixed + 4);
    const uint8_t algorithm = fixed[8];
    const uint8_t lengthByte = fixed[9];
    // The digest area is read whatever the id, one byte of it at least.
    const size_t digest = size_t{lengthByte} + 1;
    if (room < FIXED_LEN_ + digest) throw ZyrpStructException(CLAZZ, __LINE__);
    uint8_t bytes[MAX_DIGEST_LEN_];
    readFully(io, bytes, digest, CLAZZ, __LINE__);
    if (ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(algorithm)) {
        _digest.set(static_cast<uint16_t>(digest), bytes, CLAZZ, __LINE__);
        _digestAlgorithm = algorithm;
        _digestLength = lengthByte;
    }
    _netio = static_cast<uint16_t>(FIXED_LEN_ + digest);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%016lx][%02x][%02x]...", static_cast<unsigned long>(_fileSize), algorithm,
                   lengthByte);
    return _netio;
}

}  // namespace _zyr::proto::msg::_struct::body
