#pragma once
// Chooses the entries of a directory iteration: accept answers true to keep
// the entry of the given name found in the given directory. Implementations
// live with their users; the iterating file object does not own its filter.
#include <string>

namespace sefo {
namespace io {

class SefoFile;

class SefoFilenameFilter {
public:
    virtual ~SefoFilenameFilter() = default;
    virtual bool accept(const SefoFile& directory, const std::string& name) = 0;
};

}  // namespace io
}  // namespace sefo
