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
    // Whether name is a stamp, as the directory a transfer moves the files
    // it overwrites into is named.
    static bool isStamp(const std::string& name);
    // Whether name is that of a file renamed aside before it was
    // overwritten: a name, a dot, a stamp, a dot and three digits
    // ("a.txt.20261215_013012.000").
    static bool isRenamedAside(const std::string& name);
};

}  // namespace _zyr::driver::transfer::responder
