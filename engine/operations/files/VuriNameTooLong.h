#pragma once

#include <cerrno>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver {

// A path with a name, or a whole, longer than the system looks up names no
// file it can reach: the operations tell it by the failure of their own call
// on it, or as a file not found, never as a failure of the whole operation
// (the status tests of ZyrFile answer for it as for a missing file).

// Whether the failure, or one of its causes, comes of such a path.
inline bool isNameTooLong(const sefo::_rt::SefoException& failure) {
    for (const sefo::_rt::SefoException* e = &failure; e != nullptr; e = e->hasCause() ? &e->getCause() : nullptr) {
        const auto* io = dynamic_cast<const sefo::io::SefoIOException*>(e);
        if (io != nullptr && io->getErrno() == ENAMETOOLONG) return true;
    }
    return false;
}

}  // namespace _zyr::driver
