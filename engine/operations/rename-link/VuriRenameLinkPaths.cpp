#include "engine/operations/rename-link/VuriRenameLinkPaths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"

namespace _zyr::driver::renamelink {

bool VuriRenameLinkPaths::isRenameDestinationAsDirectory(const std::string& destination, size_t sources) {
    return sources > 1 || isDirectoryFollowing(destination);
}

std::string VuriRenameLinkPaths::linkDestinationDereferenced(const std::string& destination, bool noDereference) {
    if (noDereference || !isSymlink(destination) || !isDirectoryFollowing(destination)) return {};
    char resolved[PATH_MAX];
    if (::realpath(destination.c_str(), resolved) == nullptr) return {};
    return resolved;
}

bool VuriRenameLinkPaths::isLinkDestinationAsDirectory(const std::string& destination, const std::string& dereferenced,
                                                       size_t sources) {
    if (sources > 1) return true;
    if (!dereferenced.empty()) return isDirectoryFollowing(dereferenced);
    return isDirectoryFollowing(destination) && !isSymlink(destination);
}

}  // namespace _zyr::driver::renamelink
