#pragma once

#include <cstdint>
#include <string>

namespace _zyr::driver::transfer::responder {

// The reason told for a folder a file is saved through (a temporary,
// partial or backup folder) that could not be opened or made at path,
// beneath root, without following links. The folder is looked at again by its name to tell the user the
// cause rather than a failed write: one whose link leads out of root
// answers the path outside the document roots, one that is missing (a
// dangling link among them) the file not found, one that is a file or a
// link to one within root a parent that is not a directory. 0 when none of
// these is the cause (a folder there now, made or put back meanwhile), for
// the caller's own reason.
uint16_t savingFolderReason(const std::string& root, const std::string& path);

}  // namespace _zyr::driver::transfer::responder
