#pragma once

#include <cstdint>
#include <string>

namespace _zyr::util {

// Makes a file name from a prefix, the local time to the millisecond, the
// process id and a suffix, and reserves it by creating the file (or a
// ".lock" file beside it) exclusively.
class ZyruUniqueFileGenerator {
public:
    virtual ~ZyruUniqueFileGenerator() = default;

    // The reserved name (without directory and ".lock"), or the empty text
    // when a file of that name exists already. The reservation file stays.
    static std::string generate(const std::string& directory, const std::string& prefix, const std::string& suffix,
                                const std::string& purpose, bool lock);

    // value in decimal, left-padded with "0" to width (a longer text stays
    // whole).
    static std::string _castPartOfTime(int64_t value, int width);
};

}  // namespace _zyr::util
