#pragma once
// The temporary files an earlier, interrupted run left beside its
// destinations (".NAME.XXXXXX", the name a file written beside its
// destination takes). A resume continues the one of a file its record names
// in transfer (ZyrdtrFile::takeLeftover); a file the record does not name so
// (its data arrived before the record named it, or it was made and not yet
// written) is sent whole, and what the earlier run left of it goes, as it
// goes in a run keeping data on an abort that is not a resume. Each
// directory is listed once, the first time one of its files asks, so that a
// resume does not list a directory for every file in it.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrDestination;

class ZyrdtrEarlierTemporaryFiles {
public:
    // The regular files in directory whose names wanted takes, with their
    // sizes; none when it cannot be listed.
    static std::vector<std::pair<std::string, uint64_t>> list(const ZyrdtrBeneathDirectory& directory,
                                                              const std::function<bool(const std::string&)>& wanted);

    // Removes the earlier run's temporary files of the file at path (beneath
    // destination) that were in its directory when the directory was first
    // listed here.
    void removeBeside(const ZyrdtrDestination& destination, const std::string& path);

private:
    std::mutex _lock;
    // By directory: the temporary names found in it, by the name of the
    // file each stands for.
    std::unordered_map<std::string, std::unordered_map<std::string, std::vector<std::string>>> _found;
};

}  // namespace _zyr::driver::transfer::responder
