/*
 * Writes and reads the record that closes a file's data. On the sending side setDigest copies the
 * caller's bytes and write emits them; on the receiving side read passes _set_digest a pointer
 * into the received block, so that block must outlive the digest's use. _hasDigest decides both
 * the announced length and the bytes written, which keeps the two in step.
 */
#include "engine/protocol/bodies/datachunk/ZyrpStructFileFin.h"

#include <string>

#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileFin";
}

// The length byte cannot show absence, since 0 there means one byte; hence the test of id and
// pointer.
bool ZyrpStructFileFin::_hasDigest() const {
    return ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(_digestAlgorithm) && _digest.ptr() != nullptr;
}

void ZyrpStructFileFin::setDigest(uint8_t algorithm, uint16_t length, const void* bytes) {
    if (length == 0 || length > MAX_DIGEST_LEN_ || bytes == nullptr) {
        throw ZyrpStructException(CLAZZ, __LINE__, std::string("Invalid value for a structure of FIN block."));
    }
    // The copy comes first, so if it throws, id and length still describe the old digest.
    _digest.set(length, bytes, CLAZZ, __LINE__);
    _digestAlgorithm = algorithm;
    // Stored minus 1 so that 256 fits a byte as 255; 20 becomes 19.
    _digestLength = static_cast<uint8_t>(length - 1);
}

void ZyrpStructFileFin::_set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes) {
    _digestAlgorithm = algorithm;
    _digestLength = lengthByte;
    _digest.view(bytes == nullptr ? 0 : static_cast<uint16_t>(lengthByte + 1), bytes);
}

void ZyrpStructFileFin::write(ZyrpStructFieldWriter& out) const {
    // 0 here also blanks an id that names no hash.
    const uint16_t digest = getDigestLengthInBytes();
    out.u64(_fileSize).u8(digest != 0 ? _digestAlgorithm : 0).u8(digest != 0 ? _digestLength : 0);
    out.bytes(_digest.ptr(), digest);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%016lx][%02x][%02x(%04x)]", static_cast<unsigned long>(_fileSize),
                   digest != 0 ? _digestAlgorithm : 0, digest != 0 ? _digestLength : 0, digest);
}

void ZyrpStructFileFin::read(ZyrpStructFieldReader& in) {
    _fileSize = in.u64();
    const uint8_t algorithm = in.u8();
    const uint8_t lengthByte = in.u8();
    // The digest area is read whatever the id, one byte of it at least.
    const uint8_t* digest = in.bytes(size_t{lengthByte} + 1);
    if (ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(algorithm)) _set_digest(algorithm, lengthByte, digest);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "[%016lx][%02x][%02x]...", static_cast<unsigned long>(_fileSize), algorithm,
                   lengthByte);
}

}  // namespace _zyr::proto::msg::_struct::body
