#pragma once

#include <cstdint>
#include <string>

#include "engine/transfer/files/ZyrdtDirectory.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::driver::transfer::initiator {

// A directory met while the sources are walked, as the peer is told about
// it in a file request: its path relative to its source and its attributes
// in the packed form. An entry that is a symbolic link the transfer does not
// follow describes the link itself, any other the directory it names.
class ZyrdtiDirectory : public ZyrdtDirectory {
public:
    // A new record owned by the caller; memory running out throws
    // SefoStdException.
    static ZyrdtiDirectory* createInstance(const std::string& path, const std::string& relative, bool unfollowedLink);

    ZyrdtiDirectory(const std::string& path, const std::string& relative, bool unfollowedLink);
    ~ZyrdtiDirectory() override;

    // A copy of the path, the relative path and the link rule; the
    // attributes are not copied and must be read again.
    ZyrdtiDirectory* createClone() const override;

    // Reads the attributes of the path (of the link itself when it is not
    // followed). A failure throws VuriException (no reason) with the
    // foundation's exception as cause.
    void readFileAttributes();
    uint8_t getFileAttributesType() const { return _attributes.getType(); }
    size_t getFileAttributesLength() const { return _attributes.getLength(); }
    const uint8_t* getFileAttributesPtr() const { return _attributes.getBufferPtr(); }

    bool isFollowLinks() const { return _followLinks; }

private:
    ZyrdtiDirectory(const ZyrdtiDirectory& other);

    bool _followLinks;
    sefo::io::SefoFileAttributes _attributes;
};

}  // namespace _zyr::driver::transfer::initiator
