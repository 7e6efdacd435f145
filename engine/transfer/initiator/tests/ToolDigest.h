#pragma once
// What an outside tool (sha256sum, openssl dgst, xxhsum, ...) prints as the
// digest of bytes given on its standard input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testsupport/RunCommand.h"

namespace transfertest {

// The token after "= " in the tagged form, else the first.
inline std::string toolDigestOf(const std::vector<std::string>& command, const std::string& bytes) {
    const zyrtest::CommandResult r = zyrtest::runCommand(command, bytes);
    EXPECT_EQ(r.status, 0) << command[0] << ": " << r.err;
    const std::string line = r.out.substr(0, r.out.find('\n'));
    const size_t tagged = line.rfind("= ");
    return tagged != std::string::npos ? line.substr(tagged + 2) : line.substr(0, line.find(' '));
}

}  // namespace transfertest
