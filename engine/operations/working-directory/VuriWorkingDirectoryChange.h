#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace _zyr::driver::cwd {

// Where a change of the working directory leads on the accepting side,
// and whether it may: "./" changes nothing; "../" leads to the working
// directory's parent (the root to itself); "", "~" and "~/" to the home;
// "~/x" to the home's x and "~name/x" to that user's x; an absolute path
// to itself and any other path, "." and ".." among them, below the working
// directory. The target is then resolved physically (links and dot
// components through the file system) or lexically, and only an existing
// directory that may be searched and that the document roots let be read
// is taken: a path outside every root is refused with 0xAFFE before
// anything about it is told, a missing one with 0xA001, one that is no
// directory with 0xA00A, one that may not be entered with 0xA003.
class VuriWorkingDirectoryChange {
public:
    // Whether the document roots let the directory be read; refused: the
    // root's reason (1 outside every root, 2 access denied).
    using Acquire = std::function<bool(const std::string& directory, uint32_t& reason)>;

    struct Outcome {
        // The directory to store; unchanged with reason 0 for "./".
        std::string directory;
        bool changed = false;
        uint16_t reason = 0;
    };

    VuriWorkingDirectoryChange() = delete;

    static Outcome resolve(const std::string& requested, const std::string& workingDirectory, const std::string& home,
                           bool physical, const Acquire& acquire);

    // The lexical form the logical mode stores: dot components resolved
    // ("/.." is the root), no empty components, no trailing "/" (except
    // the root itself).
    static std::string normalized(const std::string& path);
};

}  // namespace _zyr::driver::cwd
