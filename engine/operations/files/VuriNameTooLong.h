#pragma once

#include <climits>
#include <cerrno>
#include <string_view>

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

// Whether a name of the path, as written, is longer than any name may be:
// such a path names no file wherever it would lead, so telling so tells
// nothing of what is there.
inline bool holdsNameTooLong(std::string_view path) {
    size_t start = 0;
    while (start < path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (end - start > NAME_MAX) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace _zyr::driver
