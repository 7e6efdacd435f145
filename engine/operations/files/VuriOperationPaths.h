#pragma once

#include <string>

namespace _zyr::driver {

// The path questions the file operations ask of the owning side's file
// system, on plain strings: whether a name exists, with or without following
// a final link, what it is, and how a path a peer named is made absolute.
class VuriOperationPaths {
public:
    VuriOperationPaths() = delete;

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
    // A leading "~" or "~/" becomes home and "~name" that user's home (an
    // unknown user throws VuriException); a relative path is taken below
    // work, and an empty work directory for one throws VuriException.
    static std::string absolute(const std::string& path, const std::string& home, const std::string& work);

    // What a symbolic link at the given path reaches: a relative target
    // from the link's own directory, the way the file system resolves it.
    static std::string symlinkReached(const std::string& target, const std::string& link) {
        return isRelative(target) ? join(parent(link), target) : target;
    }
};

}  // namespace _zyr::driver
