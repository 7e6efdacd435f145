#pragma once
// Runs a set-up program (ip) with an explicit argument vector.
#include <string>
#include <vector>

namespace zyrbench::link {

// Throws std::runtime_error with the command line and its error output when
// the program does not exit with 0.
void runOrThrow(const std::vector<std::string>& argv);

}  // namespace zyrbench::link
