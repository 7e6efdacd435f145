#pragma once

#include <ctime>
#include <string>

namespace _zyr::driver::transfer::responder {

// The local-time stamp ("20261215_013012") that names the directory into
// which a transfer moves the files it overwrites. Every stamp of the process
// is its own second: a stamp asked for within a second already taken gets
// the next free second at once instead of waiting for the clock.
class ZyrdtrBackupStamp {
public:
    // The next stamp of the process. Local time that cannot be computed
    // logs "Internal error." and throws SefoStdException.
    static std::string take();
    // The stamp of a broken-down local time: year, month, day, an
    // underscore, hour, minute and second.
    static std::string format(const struct tm& local);
};

}  // namespace _zyr::driver::transfer::responder
