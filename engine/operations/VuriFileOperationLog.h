#pragma once

#include <string>

namespace _zyr::driver {

// The time stamp that begins every line of a server's file-operation log.
class VuriFileOperationLog {
public:
    VuriFileOperationLog() = delete;

    // "YYYY/MM/DD hh:mm:ss.uuuuuu" of now, in local time; false when the
    // time cannot be told.
    static bool stamp(std::string& text);
};

}  // namespace _zyr::driver
