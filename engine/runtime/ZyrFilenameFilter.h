#pragma once

#include <string>

namespace _zyr::_rt {

class ZyrFile;

// Decides which entries of a directory iteration are handed out, given the
// directory being iterated and the entry's name.
class ZyrFilenameFilter {
public:
    virtual ~ZyrFilenameFilter() = default;
    virtual bool accept(const ZyrFile& directory, const std::string& name) = 0;
};

}  // namespace _zyr::_rt
