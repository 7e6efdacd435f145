#pragma once

#include <string>
#include <vector>

namespace _zyr::driver::transfer::responder {

// Tells whether a directory held open still has the name it had when it was
// watched, without reading that name again: one inotify watch on the
// directory and on each directory above it up to "/", each taking its own
// move, and each above the directory the deletion of, a move away from or a
// move onto the name of the one below it. Whatever changes the kernel's name
// of the held directory (a rename or deletion of it or of a directory above
// it, a swap for a link, another directory moved onto its name) reaches the
// queue before the call that made it returns; a look then asks the queue for
// its count of waiting bytes (one call) where the name's check reads a link of /proc. Mounting over a
// directory on the way, which only a privileged user can, is not seen, as
// the name's check does not see it either.
class ZyrdtrHeldDirectoryWatch {
public:
    ZyrdtrHeldDirectoryWatch();
    ~ZyrdtrHeldDirectoryWatch();
    ZyrdtrHeldDirectoryWatch(const ZyrdtrHeldDirectoryWatch&) = delete;
    ZyrdtrHeldDirectoryWatch& operator=(const ZyrdtrHeldDirectoryWatch&) = delete;

    // Watches the directory held by fd and those above it, reached through
    // ".." from it, in place of what was watched before; name is the
    // kernel's name the caller expects of it (absolute, without "." or ".."
    // components), which names the entries on the way. The caller reads the
    // kernel's name afterwards and takes the watch only where it is name. false
    // when it cannot (no inotify instance, a level that cannot be opened or
    // watched, a change while the watches were set): the caller then reads
    // the name on every look.
    bool watch(int fd, const std::string& name);
    // Whether nothing watched has changed since watch; false once something
    // did (and from then on), and when nothing is watched.
    bool unchanged();
    // Lets every watch go and closes the instance, once nothing is to be
    // watched any more: from then on watch answers false.
    void close();

private:
    // Reads every event waiting; true when one concerns what is watched.
    bool _changed();
    void _forget();

    // A watched directory, its name and the name of the entry below it on
    // the way to the held directory (empty for the held directory itself).
    struct Level {
        int watch;
        std::string path;
        std::string below;
    };

    int _inotify;
    bool _closed = false;
    std::vector<Level> _levels;
};

}  // namespace _zyr::driver::transfer::responder
