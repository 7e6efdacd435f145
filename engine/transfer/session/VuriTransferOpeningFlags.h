#pragma once

#include <cstdint>

namespace _zyr::driver::transfer::session {

// Values of the opening messages that both the writing and the reading of
// them name.
// The flag of HELLO, REQUEST and the operation indication that says the
// requesting side sends the files.
inline constexpr uint8_t OPENING_FLAGS_SRC_ = 0x01;
// The flag of a source body (and of an old peer's REQUEST) that says every
// source has been handed over.
inline constexpr uint8_t OPENING_SOURCE_SUPPLIED_ = 0x80;
// The reason a negotiation the modes cannot serve fails with.

}  // namespace _zyr::driver::transfer::session
