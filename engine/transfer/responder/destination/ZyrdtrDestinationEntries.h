#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/transfer/responder/offers/ZyrdtrFileValidation.h"

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;

// The entries of a destination as the judgement of an offer looks at them
// and deletes them. Every name is reached through its parent directory,
// opened beneath the destination's root, so no symbolic link or ".." inside
// the destination leads a look or a deletion out of it; a deletion never
// follows a final link, so a link is removed as itself.
class ZyrdtrDestinationEntries {
public:
    explicit ZyrdtrDestinationEntries(std::string root);
    ~ZyrdtrDestinationEntries();

    // The entry at path (absolute, below the root). A path whose parent
    // cannot be reached beneath the root does not exist.
    ZyrdtrDestinationKind inspect(const std::string& path) const;
    // The names in the directory at path; SefoIOException when it cannot be
    // opened beneath the root or read.
    std::vector<std::string> entries(const std::string& path) const;
    // Removes the entry (a directory only when empty); false when it could
    // not be removed or is the root itself.
    bool remove(const std::string& path, bool directory) const;

private:
    // The parent directory's path and the entry's name; false for the root
    // or a path not below it.
    bool _split(const std::string& path, std::string& parent, std::string& name) const;
    // The directory at path opened beneath the root; null when it cannot be.
    std::unique_ptr<ZyrdtrBeneathDirectory> _directory(const std::string& path) const;

    std::string _root;
    // The root, held open from the first time it could be opened (it may be
    // made by the transfer itself), so that each look opens one directory.
    mutable std::mutex _rootLock;
    mutable std::unique_ptr<ZyrdtrBeneathDirectory> _rootDirectory;
};

}  // namespace _zyr::driver::transfer::responder
