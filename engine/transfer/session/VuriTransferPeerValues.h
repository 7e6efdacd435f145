#pragma once
// How the transfer handler takes values its peer sent in the opening
// messages: every refusal is a ZyrpException, and a directory or a name part
// the peer gives for this side's files can never lead out of where they go.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "engine/protocol/framing/ZyrpReasonCodes.h"

namespace _zyr::driver::transfer::session::peer {

// ZyrpException of clazz with the message and reason (0 unless given).
[[noreturn]] void refuse(const char* clazz, int line, const std::string& message, uint16_t reason = 0);
// The reason of a peer's path that leads out of where this side's files go.

// A directory the peer names for this side's files must lie beneath where
// they go (the destination, or a list's source directory): a relative name
// without "..", NUL or a leading "/"; empty is none. Refused otherwise, with
// FILE_OUT_OF_DOC_ROOT and a message that names what and which.
void checkDirectory(const char* clazz, const std::string& name, const char* what, int line);
// A prefix or suffix the peer adds to this side's file names must stay part
// of one name: no "/" and no NUL. Refused otherwise, with
// FILE_OUT_OF_DOC_ROOT.
void checkNamePart(const char* clazz, const std::string& part, const char* what, int line);

// A peer's unsigned number in a signed field: the largest value instead of
// a negative one, which would read as unset.
template <class T>
T clampedTo(uint64_t value) {
    return static_cast<T>(std::min<uint64_t>(value, static_cast<uint64_t>(std::numeric_limits<T>::max())));
}

}  // namespace _zyr::driver::transfer::session::peer
