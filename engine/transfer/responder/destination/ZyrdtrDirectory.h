#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/transfer/files/ZyrdtDirectory.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::transfer::responder {

struct ZyrdtrAttributeChoice;

// A directory the sending side offers, kept until the directories on the way
// to a destination file are made: its destination path, its path relative to
// the destination and the packed attributes it was announced with (none when
// the offer carried none).
class ZyrdtrDirectory : public ZyrdtDirectory {
public:
    // The entry of base joined with relative by one separator, a trailing
    // separator taken off. Running out of memory throws SefoStdException.
    static ZyrdtrDirectory* createInstance(const std::string& base, const std::string& relative);

    ZyrdtrDirectory() = default;
    ZyrdtrDirectory(const std::string& path, const std::string& relative);
    ~ZyrdtrDirectory() override;

    // The same path, relative path and attributes, with its own copy of
    // the attribute bytes; running out of memory throws SefoStdException.
    ZyrdtrDirectory* createClone() const override;

    // The path without a trailing separator ("/" stays).
    static std::string normalize(const std::string& path);

    // Keeps a copy of the packed attributes; null data with a length throws
    // SefoNullPointerException, running out of memory SefoStdException.
    void setFileAttributesToWrite(uint8_t type, const uint8_t* data, uint64_t length);
    // Refers to the bytes without copying; the caller keeps them alive.
    void _setFileAttrs(uint8_t type, const uint8_t* data, uint64_t length);
    bool hasFileAttributesToWrite() const { return _type != 0 && _data != nullptr && _length != 0; }
    uint8_t getFileAttributesType() const { return _type; }
    const uint8_t* getFileAttributesPtr() const { return _data; }
    uint64_t getFileAttributesLength() const { return _length; }
    // The mode the sender's attributes give, when they give one; attributes
    // that cannot be read give none.
    bool getSenderMode(uint16_t& mode) const;

    // Applies the held attributes as chosen to target (this directory when
    // null; the caller may pass the same directory reached another way).
    // Without attributes nothing happens. A failure throws VuriException
    // (reason 0) with the cause.
    void writeFileAttributes(const ZyrdtrAttributeChoice& choice, const _zyr::_rt::ZyrFile* target = nullptr) const;
    // Sets owner and group to the numeric ids; a failure throws VuriException
    // (reason 0) with the cause.
    void writeUnixOwners(uint32_t uid, uint32_t gid, const _zyr::_rt::ZyrFile* target = nullptr) const;

private:
    ZyrdtrDirectory(const ZyrdtrDirectory& other);

    uint8_t _type = 0;
    const uint8_t* _data = nullptr;
    uint64_t _length = 0;
    std::unique_ptr<uint8_t[]> _owned;
};

}  // namespace _zyr::driver::transfer::responder
