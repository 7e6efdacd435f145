#pragma once
// A text, such as a statistics file, split into its lines.
#include <sstream>
#include <string>
#include <vector>

namespace zyrttest {

inline std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

}  // namespace zyrttest
