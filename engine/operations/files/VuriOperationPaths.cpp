/*
 * Answers path questions with stat and lstat and builds paths by plain string work. Nothing is
 * cached, so an answer holds only for the moment of the call. absolute expands a tilde first and
 * then puts a relative result below the work directory; ".", ".." and links stay in the path as
 * written.
 */
#include "engine/operations/files/VuriOperationPaths.h"

#include <pwd.h>
#include <sys/stat.h>

#include <vector>

#include "engine/operations/VuriException.h"

namespace _zyr::driver {

namespace {
constexpr const char* CLAZZ = "_zyr::driver::VuriOperationPaths";

std::string trimmed(const std::string& path) {
    // The first character is never dropped, so "///" becomes "/" and not an empty string.
    std::string p = path;
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

// "~" and "~/..." are the user's own home; "~name" and "~name/..." that
// user's, looked up in the user database.
std::string _expandTilde(const std::string& path, const std::string& home) {
    if (path.empty() || path[0] != '~') return path;
    const size_t slash = path.find('/');
    // For "~name/x" slash is 5, so 4 characters from 1 give "name" and rest is "/x".
    const std::string user = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? std::string() : path.substr(slash);
    if (user.empty()) return home + rest;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwnam_r(user.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
        found->pw_dir == nullptr)
        throw VuriException(CLAZZ, __LINE__, true);
    // pw_dir points into buffer, so the home is copied into a string before buffer goes.
    return std::string(found->pw_dir) + rest;
}
}  // namespace

bool VuriOperationPaths::existsFollowing(const std::string& path) {
    struct stat st {};
    // Any failure of stat answers false, a refused access as well as a missing name.
    return ::stat(path.c_str(), &st) == 0;
}

bool VuriOperationPaths::existsNotFollowing(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

bool VuriOperationPaths::isDirectoryFollowing(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VuriOperationPaths::isDirectoryNotFollowing(const std::string& path) {
    struct stat st {};
    // A trailing slash would make lstat follow a final link, so "link/" is asked about as "link".
    return ::lstat(trimmed(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool VuriOperationPaths::isSymlink(const std::string& path) {
    struct stat st {};
    return ::lstat(trimmed(path).c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::string VuriOperationPaths::join(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    if (directory.back() == '/') return directory + name;
    return directory + "/" + name;
}

std::string VuriOperationPaths::lastName(const std::string& path) {
    const std::string p = trimmed(path);
    const size_t slash = p.rfind('/');
    // For "/" this is the empty string.
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string VuriOperationPaths::parent(const std::string& path) {
    const std::string p = trimmed(path);
    const size_t slash = p.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return p.substr(0, slash);
}

std::string VuriOperationPaths::absolute(const std::string& path, const std::string& home, const std::string& work) {
    const std::string expanded = _expandTilde(path, home);
    // Must come after the expansion: "~/x" does not begin with '/' and would count as relative.
    if (!isRelative(expanded)) return expanded;
    if (work.empty()) throw VuriException(CLAZZ, __LINE__, true);
    return join(work, expanded);
}

}  // namespace _zyr::driver
