#pragma once

#include <sys/stat.h>

#include <cerrno>

#include "engine/runtime/ZyrFile.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"

namespace _zyr::driver {

// A path with a name, or a whole, longer than the system looks up names no
// file it can reach: the operations tell it by the failure of their own call
// on it, or as a file not found, never as a failure of the whole operation.

// Whether the path is such a one.
inline bool isNameTooLong(const _zyr::_rt::ZyrFile& file) {
    struct stat st;
    return file.statusOf(st, false) == ENAMETOOLONG;
}

// Whether the failure, or one of its causes, comes of such a path.
inline bool isNameTooLong(const sefo::_rt::SefoException& failure) {
    for (const sefo::_rt::SefoException* e = &failure; e != nullptr; e = e->hasCause() ? &e->getCause() : nullptr) {
        const auto* io = dynamic_cast<const sefo::io::SefoIOException*>(e);
        if (io != nullptr && io->getErrno() == ENAMETOOLONG) return true;
    }
    return false;
}

// The answer of a status test of the file (exists, is a directory, ...),
// false for such a path, which names no file as a missing one does; the
// path is looked at again only when the test threw.
template <typename Test>
bool unlessNameTooLong(const _zyr::_rt::ZyrFile& file, Test test) {
    try {
        return test();
    } catch (const sefo::_rt::SefoException&) {
        if (isNameTooLong(file)) return false;
        throw;
    }
}

}  // namespace _zyr::driver
