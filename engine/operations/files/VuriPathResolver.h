#pragma once

#include <string>

namespace _zyr::driver {

// The real location of a path as the file system resolves it, for checks
// that confine paths to a directory. The walk opens one component at a time
// with O_NOFOLLOW from the directory before it, follows symbolic links
// (absolute targets from "/", relative ones from the link's directory, at most
// 40), and takes ".." from the directory actually reached, so neither a link
// nor ".." can hide where a path leads. The part behind the last existing
// directory is appended as written, so a file that does not exist yet is
// checked by its parent; a ".." inside that part, or a component behind a
// file that is no directory, cannot be resolved.
class VuriPathResolver {
public:
    VuriPathResolver() = delete;

    // path must be absolute. Returns an absolute path without ".", "..",
    // links or a trailing "/" (except "/" itself). A path that cannot be
    // resolved throws SefoIOException carrying the error number (ELOOP,
    // ENOTDIR, ENOENT, EACCES, ...).
    static std::string resolve(const std::string& path);

    // The same answer by the walk alone, component by component, as
    // resolve gives it wherever the kernel's own resolution is not taken.
    static std::string walk(const std::string& path);

    // The name the kernel keeps for what the descriptor refers to, as
    // resolve takes it from the kernel; empty where resolve would not take
    // it (no name under this process's root, deleted, in /proc, or not to
    // be read), with errno ENAMETOOLONG where the name is longer than the
    // kernel tells (past PATH_MAX), ENOENT otherwise.
    static std::string nameOfDescriptor(int fd);
};

}  // namespace _zyr::driver
