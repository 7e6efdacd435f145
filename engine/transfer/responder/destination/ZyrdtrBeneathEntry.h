#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectoryCache;

// One entry of the destination, reached as a name in its directory, which
// is opened beneath the destination's root: whatever the entry is, a link
// among them, every change acts on the entry itself and never on what a
// link at its place points to.
class ZyrdtrBeneathEntry {
public:
    // path is root or below it; root itself is the entry "." of itself. A
    // path outside root, or a directory on the way that leads out of it,
    // throws SefoIOException with EXDEV; a missing directory on the way with
    // its error number.
    static ZyrdtrBeneathEntry open(const std::string& root, const std::string& path);
    // As open, beneath the root of directories, whose held directory is
    // taken when it holds the entry's one.
    static ZyrdtrBeneathEntry open(ZyrdtrBeneathDirectoryCache& directories, const std::string& path);

    const ZyrdtrBeneathDirectory& getParent() const { return *_parent; }
    const std::string& getName() const { return _name; }
    // The path below root.
    const std::string& getRelative() const { return _relative; }
    // Whether the entry is a directory itself, not a link to one.
    bool isDirectory() const { return _parent->isDirectory(_name); }
    // Gives the entry the owner and group through a descriptor of the entry
    // itself. A missing entry or a refusal throws SefoIOException with the
    // error number.
    void giveOwner(uint32_t uid, uint32_t gid);
    // A path to the entry through the descriptor of the directory that was
    // checked, valid while this object lives: no directory on the way can be
    // swapped for a link meanwhile. Empty for a symbolic link, where a call
    // on a path would act on the link's target. A missing entry throws
    // SefoIOException with the error number.
    std::string throughDescriptor();

    ZyrdtrBeneathEntry(ZyrdtrBeneathEntry&& other) noexcept;
    ZyrdtrBeneathEntry& operator=(ZyrdtrBeneathEntry&&) = delete;
    ~ZyrdtrBeneathEntry();

private:
    ZyrdtrBeneathEntry(std::shared_ptr<const ZyrdtrBeneathDirectory> parent, std::string name, std::string relative)
        : _parent(std::move(parent)), _name(std::move(name)), _relative(std::move(relative)) {}
    // The entry at path beneath root (trimmed), with its directory opened
    // by openParent(root, the directory's path).
    template <class OpenParent>
    static ZyrdtrBeneathEntry _open(const std::string& root, const std::string& path, OpenParent openParent);
    // The entry opened with O_PATH, never following it; once.
    int _descriptor();

    std::shared_ptr<const ZyrdtrBeneathDirectory> _parent;
    std::string _name;
    std::string _relative;
    int _fd = -1;
};

}  // namespace _zyr::driver::transfer::responder
