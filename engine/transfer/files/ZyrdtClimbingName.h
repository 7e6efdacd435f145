#pragma once
// Whether a relative name steps up with a ".." component somewhere, and
// so could name a path above the folder it is taken beneath.
#include <string_view>

namespace _zyr::driver::transfer {

inline bool climbsWithParent(std::string_view name) {
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace _zyr::driver::transfer
