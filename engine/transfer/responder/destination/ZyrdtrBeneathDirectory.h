#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <functional>
#include <string>
#include <string_view>

namespace _zyr::driver::transfer::responder {

// A directory of the destination, held open so that every later step on a
// name in it acts on the directory that was checked. The root is opened as
// the user named it; every level beneath it is entered without following a
// symbolic link at all (openat2 with RESOLVE_BENEATH and
// RESOLVE_NO_SYMLINKS), so no link inside the destination, whoever made it
// and whenever, becomes a directory of it (but where the transfer keeps
// links to directories, keepDirectoryLinks: then a level that is one leads
// to its directory, held to the bounds); a name in it is always one
// component, acted on with *at calls that never follow a final symbolic
// link.
class ZyrdtrBeneathDirectory {
public:
    // Opens path (absolute, at or below root) beneath root. A refusal or a
    // missing directory throws SefoIOException with the error number (EXDEV
    // when path is not below root textually, ELOOP or ENOTDIR for a link on
    // the way).
    static std::unique_ptr<ZyrdtrBeneathDirectory> open(const std::string& root, const std::string& path);
    // The root held by fd (a directory's descriptor, now this object's),
    // opened by the caller the way it confines its roots; bounds, when not
    // empty, the directory (absolute, resolved) the root and everything
    // opened or made beneath it must stay within (isWithinBounds).
    static std::unique_ptr<ZyrdtrBeneathDirectory> adopt(const std::string& root, int fd,
                                                         const std::string& bounds = std::string());
    // As open, making the missing directories first, one component at a
    // time, each entered without following a symbolic link. created, when
    // given, receives how many directories were made.
    static std::unique_ptr<ZyrdtrBeneathDirectory> make(const std::string& root, const std::string& path,
                                                        size_t* created = nullptr);
    // As make, beneath this directory's descriptor (path at or below it).
    std::unique_ptr<ZyrdtrBeneathDirectory> makeBelow(const std::string& path, size_t* created = nullptr) const;
    // The path with trailing separators taken off ("/" stays); the view is
    // of the path given.
    static std::string trimmed(const std::string& path);
    static std::string_view trimmedView(std::string_view path);
    // The trimmed path's parent ("/" for a name under the root; empty for a
    // path without separator) and last component.
    static std::string parentOf(const std::string& path);
    static std::string nameOf(const std::string& path);
    // The relative path under the directory, one separator between them.
    static std::string joined(const std::string& directory, const std::string& relative);
    // The path without its empty and "." levels ("a//./b/." is "a/b", "/"
    // stays), absolute or relative as it was; ".." levels stay, for the walk
    // to refuse.
    static std::string normal(const std::string& path);
    // Whether name is one plain component: not empty, ".", "..", and
    // without "/" or NUL.
    static bool isPlainName(const std::string& name);
    // How often an entry beneath a destination was removed or renamed (by
    // remove, renameTo or renameFileTo) in this process: a directory
    // resolved before may since lead elsewhere, or nowhere, and an entry
    // looked at before may be another one.
    static uint64_t treeGeneration();
    // Whether a look at path made in generation (treeGeneration then) still
    // stands for what this process has changed since: every change was a
    // file this side made committed over a name (renameFileTo), none of them
    // from or onto path. Such a commit puts a regular file of this side's at
    // one name and frees another; it moves no directory, so no other entry
    // is another one after it.
    static bool treeUnchangedFor(const std::string& path, uint64_t generation);
    // As treeGeneration, counting only what may have removed or moved a
    // directory (remove of a directory, renameTo): a directory resolved
    // before may since lead elsewhere, or nowhere.
    static uint64_t directoryGeneration();

    ~ZyrdtrBeneathDirectory();
    ZyrdtrBeneathDirectory(const ZyrdtrBeneathDirectory&) = delete;
    ZyrdtrBeneathDirectory& operator=(const ZyrdtrBeneathDirectory&) = delete;

    const std::string& getPath() const { return _path; }
    // The descriptor held, valid while this object lives.
    int descriptor() const { return _fd; }
    // The device and inode of the directory held: what a descriptor refers
    // to never changes, so it is looked at once, at the first call, and
    // every file written in the directory asks again. False when it could
    // not be looked at.
    bool identity(dev_t& device, ino_t& inode) const;
    std::string pathOf(const std::string& name) const;
    // A name in the directory as a path through its descriptor: with "."
    // calls act on the directory that was opened, whether they follow a
    // final link or not; with a name, calls that do not follow a final link
    // act on that entry of it. Valid while this object lives.
    std::string throughDescriptor(const std::string& name = ".") const;

    // openat with O_NOFOLLOW and O_CLOEXEC added; -1 with errno on failure.
    int openFile(const std::string& name, int flags, mode_t mode) const;
    // Whether name exists, a dangling link included.
    bool exists(const std::string& name) const;
    // Whether name is a directory itself, not a link to one.
    bool isDirectory(const std::string& name) const;
    // renameat2 onto a name of another (or the same) directory; flags 0,
    // RENAME_NOREPLACE or RENAME_EXCHANGE. 0, or -1 with errno. Moves the
    // tree's generation on.
    int renameTo(const std::string& name, const ZyrdtrBeneathDirectory& target, const std::string& targetName,
                 unsigned int flags) const;
    // renameat2 of a file this side made itself (a temporary file) onto a
    // name of another (or the same) directory, replacing a file there. 0,
    // or -1 with errno. Moves the tree's generation on, not the
    // directories': no directory is moved.
    int renameFileTo(const std::string& name, const ZyrdtrBeneathDirectory& target,
                     const std::string& targetName) const;
    // unlinkat; 0, or -1 with errno. Moves the tree's generation on, and
    // the directories' with a directory.
    int remove(const std::string& name, bool directory = false) const;
    // Removes an entry (a name in the directory of a descriptor, unlinkat's
    // flags); whether it went.
    using Unlink = std::function<bool(int directory, const std::string& name, int flags)>;
    // The tree under name removed, each directory entered by descriptor
    // without following a link, each entry removed by unlink (unlinkat when
    // none is given); false when anything of it stayed. Moves the tree's and
    // the directories' generations on.
    bool removeTree(const std::string& name, const Unlink& unlink = Unlink()) const;
    // faccessat(W_OK) of name without following it, with the effective ids
    // when effective is set.
    bool canWrite(const std::string& name, bool effective) const;
    // path (absolute, at or below this directory) opened beneath this
    // directory's descriptor, so that the directories of many files below
    // one root are reached without opening the root again; failures as
    // open. tryOpenBelow gives null with errno in place of the exception.
    std::unique_ptr<ZyrdtrBeneathDirectory> openBelow(const std::string& path) const;
    std::unique_ptr<ZyrdtrBeneathDirectory> tryOpenBelow(const std::string& path) const;
    // fstatat of name, following a final symbolic link only when asked;
    // false with errno when it cannot be looked at.
    bool lookAt(const std::string& name, struct stat& st, bool followLink = false) const;
    // The directory's parent, opened beneath root; null when this is root.
    std::unique_ptr<ZyrdtrBeneathDirectory> openParent() const;
    // From now on, in this directory and in those opened or made beneath
    // it: a level that is a symbolic link to a directory is entered through
    // it, as the directory it leads to (the transfer keeps the links to
    // directories it finds), where that directory lies within the bounds;
    // one outside them fails with EXDEV. No other link is ever followed.
    void keepDirectoryLinks() { _keepsDirectoryLinks = true; }

    // Whether the directory lies within the bounds its root was adopted
    // with, by the kernel's name of it at this moment (a link of /proc): a
    // directory that anyone moved out of them at any time before is seen so,
    // whether a watch has told of the move yet or not. true without bounds;
    // outside, errno is EXDEV, and a name too long for the kernel to tell
    // counts as outside with errno ENAMETOOLONG, so that what fails there
    // fails for its name's length rather than as moved out.
    bool isWithinBounds() const;
    // Whether the directory has bounds to stay within (the roots'
    // confinement).
    bool hasBounds() const { return _bounds != nullptr; }
    // The kernel's name of the directory at this moment (a link of /proc);
    // empty with errno ENAMETOOLONG where it is too long to tell, else
    // EXDEV.
    std::string kernelName() const;
    // Whether path is top or lies beneath it, both absolute and trimmed.
    static bool isAtOrBelow(std::string_view path, std::string_view top);
    // After name was made in this directory (made: a descriptor of the
    // entry, or its status taken before): true while the directory lies
    // within its bounds. Otherwise the entry goes again where name is still
    // the one made, the directories' generation moves on (nothing held is
    // taken again), and false with isWithinBounds' errno: a directory moved
    // out of the bounds between its look-up and the making keeps nothing of
    // it, nor does one too deep to be told within them.
    bool keepsMade(const std::string& name, int made) const;
    bool keepsMade(const std::string& name, const struct stat& made) const;

    // A test's seam at the moment between a directory's look-up and the
    // making of an entry in it (a file opened to be made, a rename onto a
    // name, a directory made): called, when set, with the directory and the
    // name just before the call that makes it. Unset in the program.
    using MakingHook = void (*)(const ZyrdtrBeneathDirectory& directory, const std::string& name);
    static void setMakingHook(MakingHook hook);

private:
    ZyrdtrBeneathDirectory(std::string root, std::string path, int fd,
                           std::shared_ptr<const std::string> bounds = nullptr);
    // Calls the making hook, when one is set.
    void _aboutToMake(const std::string& name) const;
    // The level component below the directory held as level, opened
    // without following a link, or through a link to a directory where
    // this tree keeps them (followed then set); -1 with errno.
    int _openLevel(int level, const std::string& component, bool& followed) const;
    // tryOpenBelow where a level on the way is a link this tree keeps.
    std::unique_ptr<ZyrdtrBeneathDirectory> _tryOpenThroughLinks(const std::string& p,
                                                                 const std::string& relative) const;
    // The part of keepsMade for a directory found outside its bounds: name
    // removed where it is still made (unknown: null, kept); false with errno
    // cause.
    bool _unmake(const std::string& name, const struct stat* made, int cause) const;

    std::string _root;
    std::string _path;
    int _fd;
    mutable std::once_flag _identityLooked;
    mutable bool _identityKnown = false;
    mutable dev_t _device = 0;
    mutable ino_t _inode = 0;
    // Shared by the root and every directory opened or made beneath it;
    // null without bounds.
    std::shared_ptr<const std::string> _bounds;
    bool _keepsDirectoryLinks = false;
};

}  // namespace _zyr::driver::transfer::responder
