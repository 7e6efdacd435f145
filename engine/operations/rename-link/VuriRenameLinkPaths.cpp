#include "engine/operations/rename-link/VuriRenameLinkPaths.h"

#include <sys/stat.h>

#include <climits>
#include <cstdlib>

#include "engine/operations/VuriException.h"
#include "engine/operations/VuriUtility.h"

namespace _zyr::driver::renamelink {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::renamelink::VuriRenameLinkPaths";

std::string trimmed(const std::string& path) {
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}
}  // namespace

bool VuriRenameLinkPaths::existsFollowing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool VuriRenameLinkPaths::existsNotFollowing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool VuriRenameLinkPaths::isDirectoryFollowing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VuriRenameLinkPaths::isDirectoryNotFollowing(const std::string& path) {
    struct stat st {};
    return ::lstat(trimmed(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VuriRenameLinkPaths::isSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(trimmed(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string VuriRenameLinkPaths::join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

std::string VuriRenameLinkPaths::lastName(const std::string& path) {
    const std::string p = trimmed(path);
    const size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string VuriRenameLinkPaths::parent(const std::string& path) {
    const std::string p = trimmed(path);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string VuriRenameLinkPaths::absolute(const std::string& path, const std::string& home, const std::string& work) {
    const std::string expanded = VuriUtility::replaceTildeAsHomeDirectory(path, home);
    if (!isRelative(expanded)) return expanded;
    if (work.empty()) throw VuriException(CLAZZ, __LINE__, true);
    return join(work, expanded);
}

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
