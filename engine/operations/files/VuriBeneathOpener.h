#pragma once

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace _zyr::driver {

// Opens a path that a document root has checked without a second look-up
// that a swapped link could redirect: the path is opened relative to the
// root's directory with openat2 and RESOLVE_BENEATH, so the kernel refuses
// any component that would lead outside the root. Where the kernel has no
// openat2, the path is resolved again component by component, checked to lie
// below the root and opened without following a final link.
class VuriBeneathOpener {
public:
    VuriBeneathOpener() = delete;

    // root and path are absolute and resolved (no links, no ".."), path at or
    // below root. Returns a descriptor with O_CLOEXEC, owned by the caller. A
    // refusal or failure throws SefoIOException with the error number (EXDEV
    // when the path leads outside the root).
    static int open(const std::string& root, const std::string& path, int flags, mode_t mode);
    // As open, for a relative path below a root named as the user gave it
    // (links in it are followed when it is opened); its real location is
    // only looked up where the kernel has no openat2.
    static int openRelative(const std::string& root, const std::string& relative, int flags, mode_t mode);
    // As openRelative, beneath the root's directory already open
    // (rootDirectory, a descriptor of the directory root names), so that a
    // caller opening many paths beneath one root opens the root once.
    static int openRelativeAt(int rootDirectory, const std::string& root, const std::string& relative, int flags,
                              mode_t mode);
    // As openRelativeAt, with -1 and errno in place of the exception, for
    // callers to whom a missing path is an ordinary answer.
    static int tryOpenRelativeAt(int rootDirectory, const std::string& root, const std::string& relative, int flags,
                                 mode_t mode);
    // Opens relative (below directory, without "..") following no link at
    // all, neither on the way nor at its end: openat2 with RESOLVE_BENEATH
    // and RESOLVE_NO_SYMLINKS, else one component at a time with O_NOFOLLOW
    // and O_DIRECTORY. For a tree that another user may change while it is
    // written: a link on the way, wherever it leads, fails (ELOOP or
    // ENOTDIR). -1 with errno on failure; the descriptor has O_CLOEXEC.
    static int tryOpenWithoutLinksAt(int directory, const std::string& relative, int flags, mode_t mode);

    // The relative part of path below root ("." for the root itself), empty
    // when path is not below root.
    static std::string _relativeTo(const std::string& root, const std::string& path);
    // The fallbacks, also used by tests.
    static int _openResolved(const std::string& root, const std::string& path, int flags, mode_t mode);
    static int _openComponentwise(int directory, const std::string& relative, int flags, mode_t mode);

private:
    // openat2 with RESOLVE_BENEATH; -1 with errno (ENOSYS: no openat2).
    static int _openBeneath(int rootDirectory, const std::string& relative, int flags, mode_t mode, uint64_t resolve);
    // The fallback for a root named as the user gave it.
    static int _openWithoutKernelHelp(const std::string& root, const std::string& relative, int flags, mode_t mode);
};

}  // namespace _zyr::driver
