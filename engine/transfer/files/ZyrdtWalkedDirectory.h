#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver {
class VuriManager;
}

namespace _zyr::driver::transfer {

// A directory that a walk of either side lists, held open by its
// descriptor: its names are read from that descriptor and each entry is
// looked at relative to it, and a directory the walk descends into is
// opened relative to it too, so that the walk lists the directories it
// opened, wherever their paths lead by then.
//
// Under document roots no directory is listed outside them: the walk's
// start is opened beneath the root that holds it, and each directory below
// it relative to the one above without following a link; a link the walk
// follows as asked is followed only where it stays beneath a root. A
// directory swapped for a link since it was looked at is refused, as a
// file is that leads out of its root (FILE_ACCESS_DENIED). A
// local user's own transfers, without roots, open directories as they are
// named, links followed.
class ZyrdtWalkedDirectory {
public:
    // The directory a walk starts at (its path as the file names it). A
    // refusal beneath the roots throws VuriException with
    // FILE_ACCESS_DENIED, a refused access (EACCES)
    // SefoSecurityException, any other failure SefoStdException.
    static std::unique_ptr<ZyrdtWalkedDirectory> openStart(VuriManager& manager, const _zyr::_rt::ZyrFile& directory);
    // A directory whose entries its file object invents (a measuring
    // transfer's tree), listed through the object's own iterator; the
    // object stays the caller's and outlives the listing.
    static std::unique_ptr<ZyrdtWalkedDirectory> ofInventedEntries(_zyr::_rt::ZyrFile& directory);

    ~ZyrdtWalkedDirectory();
    ZyrdtWalkedDirectory(const ZyrdtWalkedDirectory&) = delete;
    ZyrdtWalkedDirectory& operator=(const ZyrdtWalkedDirectory&) = delete;

    // The entry taken last (entry, its status held, named name here) opened
    // to be walked in turn: a link the walk follows beneath the roots from
    // where it leads, anything else relative to this directory. Failures
    // throw as openStart.
    std::unique_ptr<ZyrdtWalkedDirectory> openEntry(VuriManager& manager, const _zyr::_rt::ZyrFile& entry,
                                                    const std::string& name) const;

    // Whether an entry is left ("." and ".." are passed over). A failed
    // read throws SefoStdException.
    bool hasNext();
    // The next entry (its path the directory's path and its name) with its
    // status held, owned by the caller; null at the end. name, when given,
    // receives the entry's name, as the file's getName would give it.
    // Failures as hasNext.
    std::unique_ptr<_zyr::_rt::ZyrFile> takeNext(std::string* name = nullptr);
    // fstat of the directory opened; false for invented entries or when it
    // fails.
    bool lookAtItself(struct stat& st) const;

private:
    // The entries are read with getdents64 in blocks of this many bytes, as
    // readdir would, without the calls fdopendir makes on the descriptor.
    static constexpr size_t BLOCK_BYTES_ = 32768;

    ZyrdtWalkedDirectory(std::string path, int fd, bool confined);
    explicit ZyrdtWalkedDirectory(_zyr::_rt::ZyrFile& invented);
    static std::unique_ptr<ZyrdtWalkedDirectory> _adopt(const std::string& path, int fd, bool confined);

    std::string _path;
    int _fd = -1;
    bool _confined = false;
    _zyr::_rt::ZyrFile* _invented = nullptr;
    std::unique_ptr<char[]> _block;
    size_t _filled = 0;
    size_t _read = 0;
    // The name read ahead by hasNext, not yet taken.
    std::string _next;
    bool _ended = false;
};

}  // namespace _zyr::driver::transfer
