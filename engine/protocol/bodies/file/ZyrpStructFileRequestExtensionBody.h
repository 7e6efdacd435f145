#pragma once

#include <cstdint>
#include <vector>

#include "engine/protocol/bodies/ZyrpStructBytes.h"
#include "engine/protocol/bodies/ZyrpStructExtensionBody.h"
#include "engine/protocol/bodies/file/ZyrpStructRequestTypeAndFlags.h"

namespace _zyr::proto::msg::_struct::body {

// Code 66: the transfer's request for one file: type, flags, digest id and
// length byte, path separator, the packed attributes' type, three 16-bit
// lengths (attributes, path, link target name), then by flag the file
// length and the last-modified time, the attribute, path and link target
// bytes, and by flag the digest.
class ZyrpStructFileRequestExtensionBody : public ZyrpStructExtensionBody, public ZyrpStructRequestTypeAndFlags {
public:
    static constexpr uint8_t CODE_ = 66;
    static constexpr uint8_t FLAGS_FILE_ = 0x80;
    static constexpr uint8_t FLAGS_DIRECTORY_ = 0x40;
    static constexpr uint8_t FLAGS_LINK_ = 0x20;
    static constexpr uint8_t FLAGS_PATH_SPECIFIER_ = 0x10;
    static constexpr uint8_t FLAGS_RELATIVE_ = 0x08;
    static constexpr uint8_t FLAGS_DIGEST_ = 0x04;
    static constexpr uint8_t FLAGS_LAST_MODIFIED_ = 0x02;
    static constexpr uint8_t FLAGS_FILE_LENGTH_ = 0x01;

    ZyrpStructFileRequestExtensionBody() { _set_mean_length(_mean_length()); }

    // Copies lengthByte + 1 bytes and sets the digest flag when bytes are
    // given and the id names a hash; otherwise holds no digest and clears
    // the flag. Id and length byte are kept either way.
    void setDigest(uint8_t algorithm, uint8_t lengthByte, const void* bytes);
    uint8_t getDigestAlgorithm() const { return _digestAlgorithm; }
    uint8_t getDigestLength() const { return _digestLength; }
    const uint8_t* getDigestPtr() const { return _digest.ptr(); }
    uint16_t getDigestLengthInBytes() const { return static_cast<uint16_t>(_digestLength + 1); }
    uint16_t getDigestLengthInBits() const { return static_cast<uint16_t>(8 * getDigestLengthInBytes()); }

    // Each copies its bytes; a non-zero length without bytes is
    // ZyrpStructException and nothing changes.
    void setFileAttributes(uint8_t type, uint16_t length, const void* bytes);
    uint8_t getFileAttributesType() const { return _fileAttributesType; }
    uint16_t getFileAttributesLength() const { return _fileAttributes.length(); }
    const uint8_t* getFileAttributesPtr() const { return _fileAttributes.ptr(); }
    // ORs in the bits of the four kinds that are true.
    void setPath(char separator, uint16_t length, const void* bytes, bool isFile, bool isDirectory, bool isPath,
                 bool isRelative);
    signed char getPathSeparator() const { return _separator; }
    uint16_t getPathLength() const { return _path.length(); }
    const uint8_t* getPathPtr() const { return _path.ptr(); }
    // Sets the link flag, also for an empty name.
    void setLinkTargetName(uint16_t length, const void* bytes);
    uint16_t getLinkTargetNameLength() const { return _linkTargetName.length(); }
    const uint8_t* getLinkTargetNamePtr() const { return _linkTargetName.ptr(); }

    bool hasFileLength() const { return _flags.has(FLAGS_FILE_LENGTH_); }
    void setFileLength(uint64_t length) {
        _fileLength = length;
        _flags.set(FLAGS_FILE_LENGTH_);
    }
    uint64_t getFileLength() const { return _fileLength; }
    void clearFileLength() {
        _fileLength = 0;
        _flags.clear(FLAGS_FILE_LENGTH_);
    }
    bool hasLastModified() const { return _flags.has(FLAGS_LAST_MODIFIED_); }
    void setLastModified(int64_t time) {
        _lastModified = time;
        _flags.set(FLAGS_LAST_MODIFIED_);
    }
    int64_t getLastModified() const { return _lastModified; }
    void clearLastModified() {
        _lastModified = 0;
        _flags.clear(FLAGS_LAST_MODIFIED_);
    }

    // Without copying and without touching the flags.
    void _set_digest(uint8_t algorithm, uint8_t lengthByte, const uint8_t* bytes);
    void _set_file_attr(uint8_t type, uint16_t length, const uint8_t* bytes) {
        _fileAttributesType = type;
        _fileAttributes.view(length, bytes);
    }
    void _set_path(char separator, uint16_t length, const uint8_t* bytes) {
        _separator = static_cast<signed char>(separator);
        _path.view(length, bytes);
    }
    void _set_link_target_name(uint16_t length, const uint8_t* bytes) { _linkTargetName.view(length, bytes); }
    void _set_file_length(uint64_t length) { _fileLength = length; }
    void _set_last_modified(int64_t time) { _lastModified = time; }

    // Summed wide, unlike the 8-bit sum older peers formed for the content
    // up to the digest, which is the same for every body that fits.
    uint16_t _mean_length() const override { return static_cast<uint16_t>(_content_length()); }
    // A body over the most one body holds is ZyrpStructException.
    void _fix2send() override;
    void s_send(filter::ZyrpMessageIOFilter* io) override;
    // Items that do not fit inside the body: ZyrpStructException.
    size_t s_recv(filter::ZyrpMessageIOFilter* io) override;

private:
    size_t _content_length() const;
    void _trace(int line, bool sent) const;

    uint8_t _digestAlgorithm = 0;
    uint8_t _digestLength = 0;
    signed char _separator = 0;
    uint8_t _fileAttributesType = 0;
    ZyrpStructBytes _fileAttributes;
    ZyrpStructBytes _path;
    ZyrpStructBytes _linkTargetName;
    uint64_t _fileLength = 0;
    int64_t _lastModified = 0;
    ZyrpStructBytes _digest;
    std::vector<uint8_t> _block;
};

}  // namespace _zyr::proto::msg::_struct::body
