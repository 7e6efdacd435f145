#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/types.h>

#include "engine/runtime/ZyrFile.h"
#include "engine/transfer/responder/destination/ZyrdtrBeneathEntry.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrBeneathDirectoryCache;

// The destination of a transfer as the receiving side resolved it: the
// directory (or single file) into which received files are written. The
// names the peer sends are taken only beneath it: a name with an absolute
// start, a ".." component or a NUL byte is refused, and a name is opened by
// the kernel beneath the destination, so no symbolic link inside it leads
// out of it.
class ZyrdtrDestination : public _zyr::_rt::ZyrFile {
public:
    // New destinations owned by the caller; memory running out throws
    // SefoStdException.
    static ZyrdtrDestination* createInstance(const std::string& path);
    static ZyrdtrDestination* createInstance(const std::string& parent, const std::string& name);
    // The destination as the user or the peer wrote it: "~" and "~/..." lead
    // to the home directory given, "~name/..." to that user's home, and a
    // relative path is taken below the current directory. A relative path
    // without a current directory throws VuriException marked thrown by
    // another reason.
    static ZyrdtrDestination* createResolved(const std::string& text, const std::string& homeDirectory,
                                             const std::string& currentDirectory);

    ~ZyrdtrDestination() override;

    // A deep copy of the same kind, owned by the caller.
    ZyrdtrDestination* createClone() const override;

    // A name the peer sent, made relative to the destination: "." and empty
    // components dropped, "." for the destination itself. An empty name, a
    // NUL byte, a leading "/" or a ".." component throws SefoIOException
    // with EINVAL.
    static std::string _checkPeerPath(std::string_view peerPath);
    // The same refusals, for a caller that needs no relative name made.
    static void _checkPeerName(std::string_view peerPath);
    // The peer's name below the destination's path, checked as above.
    std::string resolvePeerPath(std::string_view peerPath) const;
    // Opens the peer's name (checked as above) beneath the destination
    // directory with the open flags and mode (O_CLOEXEC is added; O_NOFOLLOW
    // keeps a final link from being followed at all). A name that leads out
    // of the destination, through ".." or a link, fails with EXDEV; every
    // failure throws SefoIOException with the error number. The descriptor
    // is the caller's.
    int openBeneath(std::string_view peerPath, int flags, mode_t mode) const;
    // Opens a directory that becomes a root of what is written (the
    // destination, or its parent while it is missing) and gives its
    // descriptor, or throws SefoIOException; the session sets one where
    // document roots bound the paths, so that the first open of the
    // destination already stays beneath them and follows no link swapped
    // in since the destination was checked. bounds receives the directory
    // (resolved) that everything beneath the root must stay within: the
    // document root that holds it.
    using RootOpener = std::function<int(const std::string& path, std::string& bounds)>;
    void setRootOpener(RootOpener opener);
    // Whether the directories beneath the root are entered through the
    // links to directories found there (ZyrdtrBeneathDirectory::
    // keepDirectoryLinks), as a transfer that keeps them asks; set before
    // the root is first opened.
    void setKeepsDirectoryLinks(bool keeps) { _keepsDirectoryLinks = keeps; }
    // The directory at root opened as a root: through the opener set, else
    // as the user named it (ZyrdtrBeneathDirectory::open). Failures throw
    // SefoIOException.
    std::unique_ptr<ZyrdtrBeneathDirectory> openRoot(const std::string& root) const;
    // The directory everything written stays beneath: the destination when
    // it is a directory, or when it does not exist yet and ends with a
    // separator; otherwise its parent (none: SefoFileNotFoundException).
    // Once the destination itself is held open as the root (below), it is
    // the root without another look.
    std::string getBeneathRoot() const;
    // The directories that files are written in, opened beneath the
    // directory root names (what getBeneathRoot returned; getRoot), which is
    // held open while it stays the root, and held while the tree keeps them.
    // A root that cannot be opened throws SefoIOException as
    // ZyrdtrBeneathDirectory::open.
    // A destination the transfer made after its parent was held as the
    // root is opened beneath that parent without following a link.
    std::shared_ptr<ZyrdtrBeneathDirectoryCache> getBeneathDirectories(const std::string& root) const;
    // The directory at path (getBeneathRoot() or below it) through the
    // directories held as above, failing as ZyrdtrBeneathDirectory::open.
    std::shared_ptr<const ZyrdtrBeneathDirectory> openHeldDirectory(const std::string& path) const;
    // The directory at path (getBeneathRoot() or below it) made beneath the
    // root held as above, with its missing ancestors, failing as
    // ZyrdtrBeneathDirectory::makeBelow. A destination named with a
    // separator and missing is made first, beneath its parent, where
    // makesMissingRoot says so; created counts it among the levels made.
    std::unique_ptr<ZyrdtrBeneathDirectory> makeHeldDirectory(const std::string& path, size_t* created,
                                                              bool makesMissingRoot) const;
    // The entry at path (getBeneathRoot() or below it) reached through the
    // directories held as above, failing as ZyrdtrBeneathEntry::open.
    ZyrdtrBeneathEntry openBeneathEntry(const std::string& path) const;
    // Whether the directory at path opens beneath getBeneathRoot() through
    // the directories held; false, never an exception, when it does not or
    // the root cannot be opened.
    bool opensHeldDirectory(const std::string& path) const;
    // The directory itself as opensHeldDirectory opens it; null when it does
    // not open so.
    std::shared_ptr<const ZyrdtrBeneathDirectory> tryOpenHeldDirectory(const std::string& path) const;
    // lstat of the entry at path (below getBeneathRoot()) through its
    // directory held as above; false when it cannot be looked at so.
    bool lookAtHeld(const std::string& path, struct stat& st) const;
    // Once the writing has ended: the directories held let their watches go
    // (ZyrdtrBeneathDirectoryCache::letWatchesGo).
    void letWatchesGo() const;

protected:
    explicit ZyrdtrDestination(const std::string& path) : ZyrFile(path) {}
    ZyrdtrDestination(const std::string& parent, const std::string& name) : ZyrFile(parent, name) {}
    ZyrdtrDestination(const ZyrdtrDestination& other)
        : ZyrFile(&other), _rootOpener(other._rootOpener), _keepsDirectoryLinks(other._keepsDirectoryLinks) {}

private:
    // The directories held beneath getBeneathRoot(); what getting them
    // throws passes through.
    std::shared_ptr<ZyrdtrBeneathDirectoryCache> _rootDirectories() const;
    // As _rootDirectories, null when the root cannot be opened.
    std::shared_ptr<ZyrdtrBeneathDirectoryCache> _heldDirectories() const;
    // The directories held, where the destination itself is their root;
    // null otherwise.
    std::shared_ptr<ZyrdtrBeneathDirectoryCache> _heldAsRoot() const;
    // Makes root, when it is the destination named with a separator and
    // missing, beneath its parent; the number of levels made (0 or 1).
    size_t _makeMissingRoot(const std::string& root) const;

    mutable std::mutex _rootLock;
    mutable std::shared_ptr<ZyrdtrBeneathDirectoryCache> _directories;
    RootOpener _rootOpener;
    bool _keepsDirectoryLinks = false;
};

}  // namespace _zyr::driver::transfer::responder
