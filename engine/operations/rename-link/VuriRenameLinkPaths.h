#pragma once

#include "engine/operations/files/VuriOperationPaths.h"

#include <string>

namespace _zyr::driver::renamelink {

// Where a rename's or a link's file goes under its destination.
class VuriRenameLinkPaths : public VuriOperationPaths {
public:
    VuriRenameLinkPaths() = delete;

    // Rename: more than one source, or an existing directory (following
    // links).
    static bool isRenameDestinationAsDirectory(const std::string& destination, size_t sources);
    // Link: the directory a destination that is a link to one leads to,
    // unless no dereference is set; empty otherwise.
    static std::string linkDestinationDereferenced(const std::string& destination, bool noDereference);
    // Link: more than one source; else the dereferenced directory; else a
    // destination that is a directory and not itself a link.
    static bool isLinkDestinationAsDirectory(const std::string& destination, const std::string& dereferenced,
                                             size_t sources);
    // Where the file goes: under the destination by its own name, or the
    // destination itself.
    static std::string targetOf(const std::string& source, const std::string& destination, bool asDirectory) {
        return asDirectory ? join(destination, lastName(source)) : destination;
    }
};

}  // namespace _zyr::driver::renamelink
