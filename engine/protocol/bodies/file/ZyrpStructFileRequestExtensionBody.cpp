#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBody.h"

#include "engine/protocol/bodies/datachunk/ZyrpStructBodyLimits.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructMessageDigestExtensionBody.h"
#include "sefo/_std/log.h"

namespace _zyr::proto::msg::_struct::body {

namespace {
constexpr const char* CLAZZ = "_zyr::proto::msg::_struct::body::ZyrpStructFileRequestExtensionBody";
constexpr const char* NULL_PATH = "The given length of a path is over zero, but the given buffer for that is null.";
constexpr size_t FIXED_ = 16;
}  // namespace

void ZyrpStructFileRequestExtensionBody::setDigest(uint8_t algorithm, uint8_t lengthByte, const void* bytes) {
    if (bytes != nullptr && ZyrpStructMessageDigestExtensionBody::isHashAlgorithm(algorithm)) {
        _digest.set(static_cast<uint16_t>(lengthByte + 1), bytes, CLAZZ, __LINE__);
        _flags.set(FLAGS_DIGEST_);
    } else {
        _digest.view(0, nullptr);
        _flags.clear(FLAGS_DIGEST_);
    }
    _digestAlgorithm = algorithm;
    _digestLength = lengthByte;
}

void ZyrpStructFileRequestExtensionBody::_set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes) {
    _digestAlgorithm = algorithm;
    _digestLength = lengthByte;
    _digest.view(bytes == nullptr ? 0 : static_cast<uint16_t>(lengthByte + 1), bytes);
}

void ZyrpStructFileRequestExtensionBody::setFileAttributes(uint8_t type, uint16_t length, const void* bytes) {
    _fileAttributes.set(length, bytes, CLAZZ, __LINE__,
                        "The given length of a file attribute is over zero, but the given buffer for that is null.");
    _fileAttributesType = type;
}

void ZyrpStructFileRequestExtensionBody::setPath(char separator, uint16_t length, const void* bytes, bool isFile,
                                                 bool isDirectory, bool isPath, bool isRelative) {
    _path.set(length, bytes, CLAZZ, __LINE__, NULL_PATH);
    _separator = static_cast<signed char>(separator);
    if (isFile) _flags.set(FLAGS_FILE_);
    if (isDirectory) _flags.set(FLAGS_DIRECTORY_);
    if (isPath) _flags.set(FLAGS_PATH_SPECIFIER_);
    if (isRelative) _flags.set(FLAGS_RELATIVE_);
}

void ZyrpStructFileRequestExtensionBody::setLinkTargetName(uint16_t length, const void* bytes) {
    _linkTargetName.set(length, bytes, CLAZZ, __LINE__, NULL_PATH);
    _flags.set(FLAGS_LINK_);
}

size_t ZyrpStructFileRequestExtensionBody::_content_length() const {
    size_t n = FIXED_ + size_t{_fileAttributes.length()} + _path.length() + _linkTargetName.length();
    if (_flags.has(FLAGS_FILE_LENGTH_)) n += 8;
    if (_flags.has(FLAGS_LAST_MODIFIED_)) n += 8;
    if (_flags.has(FLAGS_DIGEST_)) n += getDigestLengthInBytes();
    return n;
}

void ZyrpStructFileRequestExtensionBody::_fix2send() {
    // A digest flag set by hand without digest bytes would send what is not
    // there.
    if (_flags.has(FLAGS_DIGEST_) && _digest.length() != getDigestLengthInBytes()) {
        throw ZyrpStructException(CLAZZ, __LINE__);
    }
    checkMeanLength(_content_length(), CLAZZ, __LINE__);
    ZyrpStructExtensionBody::_fix2send();
}

void ZyrpStructFileRequestExtensionBody::s_send(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return;
    ZyrpStructFieldWriter out = _s_send_head(io);
    out.u8(_type).u8(_flags.get()).u8(_digestAlgorithm).u8(_digestLength);
    out.u8(static_cast<uint8_t>(_separator)).u8(_fileAttributesType);
    out.u16(_fileAttributes.length()).u16(_path.length()).u16(_linkTargetName.length());
    if (_flags.has(FLAGS_FILE_LENGTH_)) out.u64(_fileLength);
    if (_flags.has(FLAGS_LAST_MODIFIED_)) out.u64(static_cast<uint64_t>(_lastModified));
    out.bytes(_fileAttributes.ptr(), _fileAttributes.length());
    out.bytes(_path.ptr(), _path.length());
    out.bytes(_linkTargetName.ptr(), _linkTargetName.length());
    if (_flags.has(FLAGS_DIGEST_)) {
        if (_digest.length() != getDigestLengthInBytes()) throw ZyrpStructException(CLAZZ, __LINE__);
        out.bytes(_digest.ptr(), _digest.length());
    }
    _s_send_tail(io, out);
    _trace(__LINE__, true);
}

size_t ZyrpStructFileRequestExtensionBody::s_recv(filter::ZyrpMessageIOFilter* io) {
    if (_get_netio_performed() != 0) return 0;
    ZyrpStructFieldReader in = _s_recv_rest(io, CLAZZ, __LINE__);
    _type = in.u8();
    _flags.assign(in.u8());
    const uint8_t algorithm = in.u8();
    const uint8_t lengthByte = in.u8();
    _separator = static_cast<signed char>(in.u8());
    _fileAttributesType = in.u8();
    const uint16_t attributes = in.u16();
    const uint16_t path = in.u16();
    const uint16_t link = in.u16();
    if (_flags.has(FLAGS_FILE_LENGTH_)) _fileLength = in.u64();
    if (_flags.has(FLAGS_LAST_MODIFIED_)) _lastModified = static_cast<int64_t>(in.u64());
    _fileAttributes.view(attributes, in.bytes(attributes));
    _path.view(path, in.bytes(path));
    _linkTargetName.view(link, in.bytes(link));
    if (_flags.has(FLAGS_DIGEST_)) {
        _digestAlgorithm = algorithm;
        _digestLength = lengthByte;
        _digest.view(getDigestLengthInBytes(), in.bytes(getDigestLengthInBytes()));
    }
    _block = in.release();
    _trace(__LINE__, false);
    return _get_netio_performed();
}

void ZyrpStructFileRequestExtensionBody::_trace(int line, bool sent) const {
    const char* format = sent ? "[%02x][%04x][%04x][%02x][%02x][%02x][%04x][%02x][%04x][%04x][%016lx]...[PAD(%u)]"
                              : "[%02x][%04x][%04x][%02x][%02x][%02x][%04x][%02x][%04x][%04x][%016lx]...";
    _SEFOVLogDebug(CLAZZ, 0, line, format, getNextMessageBody(), getLength(), _flags.get(), _digestAlgorithm,
                   _digestLength, _fileAttributesType, _fileAttributes.length(), static_cast<uint8_t>(_separator),
                   _path.length(), _linkTargetName.length(), static_cast<unsigned long>(_fileLength),
                   _get_pad_length());
}

}  // namespace _zyr::proto::msg::_struct::body
