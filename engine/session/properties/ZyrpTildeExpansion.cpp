#include "engine/session/properties/ZyrpTildeExpansion.h"

#include "sefo/rt/SefoSystem.h"

namespace _zyr::proto {

std::string ZyrpTildeExpansion::expand(const std::string& path, const std::string& homeDirectory) {
    if (path.empty() || path[0] != '~') return path;
    const size_t slash = path.find('/');
    const std::string name = path.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
    const std::string rest = slash == std::string::npos ? "" : path.substr(slash);
    if (name.empty()) return homeDirectory + rest;
    const std::string home = sefo::_rt::SefoSystem::getHomeDirectory(name.c_str());
    return home.empty() ? path : home + rest;
}

}  // namespace _zyr::proto
