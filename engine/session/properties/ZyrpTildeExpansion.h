#pragma once

#include <string>

namespace _zyr::proto {

// A leading "~" of a path: "~" and "~/rest" name the given home directory,
// "~name" and "~name/rest" the home of the user called name. A path without
// one, and one naming a user who does not exist, stay as they are.
class ZyrpTildeExpansion {
public:
    static std::string expand(const std::string& path, const std::string& homeDirectory);
};

}  // namespace _zyr::proto
