#include "engine/runtime/ZyruUserFolder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace _zyr::util {

namespace {

std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string ZyruUserFolder::path() {
    const char* named = std::getenv(VARIABLE_);
    if (named != nullptr && *named != '\0') {
        const std::string folder = withoutTrailingSlashes(named);
        return folder == "/" ? std::string() : folder;
    }
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::string home;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr) {
        home = withoutTrailingSlashes(found->pw_dir);
    }
    if (home.empty() || home == "/") return std::string();
    return home + "/.zyr";
}

}  // namespace _zyr::util
