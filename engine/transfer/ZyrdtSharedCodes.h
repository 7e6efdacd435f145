#pragma once
// The codes and constants that several of the transfer's files share.
#include <cstdint>

namespace _zyr::driver::transfer {

// What a data-chunk stage's step returns when its queue held no chunk.
inline constexpr uint8_t STEP_NO_CHUNK = 17;
// One wait for room in a full chunk queue, between the abort checks.
inline constexpr uint32_t QUEUE_WAIT_MICROSECONDS = 16000;
// The separator of the paths the file bundles carry.
inline constexpr char PATH_SEPARATOR = '/';

}  // namespace _zyr::driver::transfer
