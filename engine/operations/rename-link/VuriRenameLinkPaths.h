#pragma once

#include <string>

namespace _zyr::driver::renamelink {

// The path questions both operations ask of the owning side's file system,
// on plain strings: whether a name exists, with or without following a final
// link, what it is, and where a file goes under its destination.
class VuriRenameLinkPaths {
public:
    VuriRenameLinkPaths() = delete;

    static bool existsFollowing(const std::string& path);
    // A dangling link counts as existing.
    static bool existsNotFollowing(const std::string& path);
    static bool isDirectoryFollowing(const std::string& path);
    static bool isDirectoryNotFollowing(const std::string& path);
    static bool isSymlink(const std::string& path);
    static bool isRelative(const std::string& path) { return path.empty() || path[0] != '/'; }

    static std::string join(const std::string& directory, const std::string& name);
    // The last component, trailing separators ignored.
    static std::string lastName(const std::string& path);
    // Everything before the last component ("/" for a file in the root,
    // "." for a bare name).
    static std::string parent(const std::string& path);
    // A leading tilde becomes home, a relative path is taken below work; an
    // empty work directory for a relative path throws VuriException.
    static std::string absolute(const std::string& path, const std::string& home, const std::string& work);

    // What a symbolic link at the given path reaches: a relative target
    // from the link's own directory, the way the file system resolves it.
    static std::string symlinkReached(const std::string& target, const std::string& link) {
        return isRelative(target) ? join(parent(link), target) : target;
    }

    // Rename: more than one source, or an existing directory (following
    // links).
    static bool isRenameDestinationAsDirectory(const std::string& destination, size_t sources);
    // Link: the directory a destination that is a link to one leads to,
    // unless no dereference is set; empty otherwise.
    static std::string linkDestinationDereferenced(const std::string& destination, bool noDereference);
    // Link: more than one source; else the dereferenced directory; else a
    // destination that is a directory and not itself a link.
    static bool isLinkDestinationAsDirectory(const std::string& destination, const std::string& dereferenced,
                                             size_t sources);
    // Where the file goes: under the destination by its own name, or the
    // destination itself.
    static std::string targetOf(const std::string& source, const std::string& destination, bool asDirectory) {
        return asDirectory ? join(destination, lastName(source)) : destination;
    }
};

}  // namespace _zyr::driver::renamelink
