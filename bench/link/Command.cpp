/*
 * Runs a program and turns any status other than 0 into an exception carrying the space-joined
 * command line and its error output.
 */
#include "bench/link/Command.h"

#include <stdexcept>

#include "testsupport/RunCommand.h"

namespace zyrbench::link {

void runOrThrow(const std::vector<std::string>& argv) {
    const zyrtest::CommandResult r = zyrtest::runCommand(argv);
    if (r.status == 0) return;
    std::string line;
    for (const std::string& a : argv) line += (line.empty() ? "" : " ") + a;
    throw std::runtime_error("\"" + line + "\" failed: " + r.err);
}

}  // namespace zyrbench::link
