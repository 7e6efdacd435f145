#pragma once
// A folder of a fuzz target's own for the files an input makes, beneath the
// folder TMPDIR names (else /tmp), so that a run given a folder of its own
// leaves nothing elsewhere.
#include <stdlib.h>

#include <cstdlib>
#include <string>

namespace zyrfuzz {

// A new folder whose name begins with prefix; empty when none can be made.
inline std::string makeTemporaryFolder(const char* prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) return std::string();
    return pattern;
}

}  // namespace zyrfuzz
