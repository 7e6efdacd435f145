#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::mkd::initiator {

// What became of one directory: its reason (0 created, FILE_ALREADY_EXISTS
// for an existing directory, NOT_CREATED when the creation failed, NOT_DIR
// for an existing entry that is no directory, a refusal of the document
// roots) and the flags its report carries.
struct ZyrdiMakeDirectoryOutcome {
    uint16_t reason = 0;
    bool created = false;
    bool parentCreated = false;
    bool alreadyExists = false;
    // A refusal is reported at once, before any directory is made.
    bool rejected = false;
};

// Creates directories on the owning side's file system, confined to the
// session's document roots: the deepest existing ancestor is resolved to
// its real location, checked against the roots and opened beneath its root
// as a directory descriptor; each missing component is then made with
// mkdirat and opened with O_NOFOLLOW relative to the one before, so no
// component swapped for a link leads outside. The mode is 0777 less the
// process umask and the extra directory umask; an authenticated user
// becomes the owner of each new directory through its own descriptor
// (fchown), never by path; one whose owner cannot be set is removed again.
// A final name that exists is never followed, a dangling link neither: a
// directory there answers FILE_ALREADY_EXISTS, anything else NOT_DIR. Each
// directory made in is first asked where it lies by the kernel's name of
// it, so that nothing is made in one moved out of the roots. The parent of
// the last directory made stays open, checked, so that its siblings named
// after it are each made with one mkdirat beneath it.
class ZyrdiMakeDirectoryCreation {
public:
    explicit ZyrdiMakeDirectoryCreation(VuriManager& manager) : _manager(manager) {}
    ~ZyrdiMakeDirectoryCreation();
    ZyrdiMakeDirectoryCreation(const ZyrdiMakeDirectoryCreation&) = delete;
    ZyrdiMakeDirectoryCreation& operator=(const ZyrdiMakeDirectoryCreation&) = delete;

    // path is absolute; with parents the missing ancestors are made too.
    ZyrdiMakeDirectoryOutcome create(const std::string& path, bool parents);

private:
    // Makes the last name of path in directory (the descriptor of its
    // parent, opened and checked), owned by the authenticated user.
    ZyrdiMakeDirectoryOutcome _makeLast(int directory, const std::string& path);
    void _keepParent(const std::string& path, int fd, const std::string& granted);
    // The steps of create: which of path's names are missing beneath its
    // deepest existing ancestor, answering 0 or the reason it is refused
    // with; then the missing ones made one after the other from base (the
    // ancestor's descriptor, opened beneath its root, taken over).
    struct Missing;
    uint16_t _findMissing(const std::string& path, Missing& missing);
    ZyrdiMakeDirectoryOutcome _makeMissing(const std::string& path, bool parents, const Missing& missing, int base);

    VuriManager& _manager;
    // The parent of the last directory made, as named, and its descriptor.
    std::string _parentPath;
    int _parentFd = -1;
    // Where the kept parent lay when last found within the roots.
    std::string _parentGranted;
};

}  // namespace _zyr::driver::mkd::initiator
