#pragma once
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

// The destination directories that files accepted in their place replace at
// their commit (ZyrdtrFileWriterSettings::replacesDirectory), for the rest
// of the transfer. A mirror's deletion of an entry beneath one leaves the
// removal to that commit, which takes the whole tree, so that a transfer
// broken before the file is complete leaves the directory whole. The
// judgement of offers holds them; the sync deleter asks.
class ZyrdtrReplacedDirectories {
public:
    void hold(const std::string& path) {
        const std::lock_guard<std::mutex> guard(_lock);
        _paths.insert(normal(path));
    }
    // Whether path lies beneath a directory held.
    bool holdsAbove(const std::string& path) const {
        const std::lock_guard<std::mutex> guard(_lock);
        if (_paths.empty()) return false;
        for (std::string level = normal(path);;) {
            const std::string parent = ZyrdtrBeneathDirectory::parentOf(level);
            if (parent.empty() || parent == level) return false;
            if (_paths.count(parent) != 0) return true;
            level = parent;
        }
    }

private:
    // The path as the deleter and the judgement may spell it ("./" and
    // trailing separators left out).
    static std::string normal(const std::string& path) {
        return ZyrdtrBeneathDirectory::trimmed(std::filesystem::path(path).lexically_normal().string());
    }

    mutable std::mutex _lock;
    std::set<std::string> _paths;
};

}  // namespace _zyr::driver::transfer::responder
