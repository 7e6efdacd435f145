#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrTreeMoveWatch.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

// The directories of a destination that its files were written in, held
// open beneath the destination's root so that the next file of the same
// directory is created without resolving the directory again. An entry is
// only as good as the tree it was resolved in: every removal of a directory
// and every rename beneath any destination but a file's commit over a file
// (ZyrdtrBeneathDirectory::remove, renameTo) moves the directories'
// generation on, and the first look after that drops every entry held, so
// a directory replaced by a link, renamed or deleted is resolved afresh,
// beneath the root, as it is the first time. What another process
// does is seen by a watch on the levels held (ZyrdtrTreeMoveWatch): once a
// directory is moved or deleted at or above a held one, a directory moved
// out of the root among them, nothing held is taken again. A directory that
// cannot be opened or watched is never held.
class ZyrdtrBeneathDirectoryCache {
public:
    // How many directories are held at most; a full cache starts over.
    static constexpr size_t CAPACITY = 64;

    // root: the directory held open as the root, everything is opened
    // beneath it.
    explicit ZyrdtrBeneathDirectoryCache(std::shared_ptr<const ZyrdtrBeneathDirectory> root);
    ~ZyrdtrBeneathDirectoryCache();

    const std::shared_ptr<const ZyrdtrBeneathDirectory>& getRoot() const { return _root; }
    // The directory at path (absolute, at or below the root), as
    // ZyrdtrBeneathDirectory::openBelow opens it and fails.
    std::shared_ptr<const ZyrdtrBeneathDirectory> open(const std::string& path);
    // As open, with null and errno in place of the exception.
    std::shared_ptr<const ZyrdtrBeneathDirectory> tryOpen(const std::string& path);
    // lstat of the entry at path (below the root) through its directory;
    // false with errno when the entry or its directory cannot be looked at.
    bool lookAt(const std::string& path, struct stat& st);
    // Once the writing has ended: drops every directory held and closes the
    // watch, so that its instance is not left for the process's end to
    // close (the kernel's close waits for a grace period). A later open
    // resolves its directory afresh beneath the root, held no more.
    void letWatchesGo();

private:
    template <class Opening>
    std::shared_ptr<const ZyrdtrBeneathDirectory> _held(const std::string& path, Opening opening);

    std::shared_ptr<const ZyrdtrBeneathDirectory> _root;
    std::mutex _lock;
    uint64_t _generation = 0;
    // Drops every directory held and its watches; under _lock.
    void _forget();

    std::map<std::string, std::shared_ptr<const ZyrdtrBeneathDirectory>, std::less<>> _directories;
    ZyrdtrTreeMoveWatch _moves;
};

}  // namespace _zyr::driver::transfer::responder
