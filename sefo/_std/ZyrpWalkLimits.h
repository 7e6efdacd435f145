#pragma once

#include <cstddef>

namespace _zyr::proto::msg {

// How deep a sending walk goes. It stands here, below both, because the
// engine applies it and the desktop client tells the user which folder it
// passed over and why.
struct ZyrpWalkLimits {
    // A folder whose specifier reaches this many bytes is not entered: it
    // is reported to the peer as failed with REASON_FILE_ENTRY_ERROR.
    static constexpr size_t MAX_DIRECTORY_SPECIFIER_LENGTH = 2048;
    // A specifier is "./" followed by the entry's path beneath the folder
    // its source was chosen in.
    static constexpr size_t SPECIFIER_PREFIX_LENGTH = 2;
};

}  // namespace _zyr::proto::msg
