#pragma once

#include <cstdint>

namespace _zyr::driver::transfer::responder {

// How often the data chunk writer tells the peer of a file's progress: not
// within 64 ms of the last acknowledgement; after that once more than 1 MiB
// was written since, or more than 512 KiB after 128 ms, or anything after
// 256 ms.
class ZyrdtrAcknowledgePacer {
public:
    // Starts the clock with position 0. A failing clock throws
    // SefoStdException.
    void start();
    // Whether the position is to be acknowledged now.
    bool isDue(uint64_t position) const;
    // The acknowledgement of the position was accepted.
    void acknowledged(uint64_t position);

    // The rule, by the microseconds since the last acknowledgement and the
    // bytes since its position.
    static bool isDue(uint64_t elapsedMicroseconds, uint64_t distance);

private:
    static uint64_t _now();

    uint64_t _lastMicroseconds = 0;
    uint64_t _lastPosition = 0;
};

}  // namespace _zyr::driver::transfer::responder
