#pragma once
#include <atomic>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "engine/transfer/responder/destination/ZyrdtrBeneathDirectory.h"

namespace _zyr::driver::transfer::responder {

// What the judgement of offers decided of the destination's directories,
// for the mirror's deletions beneath them, for the rest of the transfer.
//
// A directory is held when a file accepted in its place replaces it at its
// commit (ZyrdtrFileWriterSettings::replacesDirectory): a deletion beneath
// it is left to that commit, which takes the whole tree, so that a transfer
// broken before the file is complete leaves the directory whole.
//
// A directory is settled when no offer still to come replaces it: the
// offer of it, or of anything beneath it, was judged, or the sending side
// answered that it holds nothing there. The sending side answers that it
// holds nothing beneath a directory that became a file as soon as it is
// asked, which may be before that file's offer is judged; a deletion
// beneath a directory neither held nor settled therefore waits while offers
// are still judged.
//
// The judgement of offers holds and settles, the sync deleter settles what
// the source lacks and asks.
class ZyrdtrReplacedDirectories {
public:
    enum class Above {
        // Nothing above the path is held or waits for an offer.
        NOTHING,
        // A directory above the path is held for a commit.
        REPLACED,
        // A directory above the path is neither held nor settled.
        UNDECIDED,
    };

    // Settlements count from now on: only a transfer that mirrors asks for
    // them (the sync deleter, at its set-up).
    void follow() { _following.store(true, std::memory_order_release); }
    void hold(const std::string& path) {
        const std::string held = normal(path);
        const std::lock_guard<std::mutex> guard(_lock);
        _held.insert(held);
    }
    // The offer of path was judged, and whatever it replaces is decided:
    // the directories above path are the source's as well, and so is path
    // where directory says the destination holds a directory there.
    void settleOffer(const std::string& path, bool directory) {
        if (!_following.load(std::memory_order_acquire)) return;
        const std::string level = normal(path);
        const std::lock_guard<std::mutex> guard(_lock);
        if (directory) _settled.insert(level);
        // An offer settles every level above it: the levels above one
        // settled before are.
        for (std::string parent = ZyrdtrBeneathDirectory::parentOf(level); !parent.empty();
             parent = ZyrdtrBeneathDirectory::parentOf(parent)) {
            if (!_settled.insert(parent).second || parent == "/") break;
        }
    }
    // Whether an offer judged so far showed the sending side holding a
    // directory at path (an offer of it, or of anything beneath it), which
    // no file on its way replaces.
    bool isSourceDirectory(const std::string& path) const {
        const std::string level = normal(path);
        const std::lock_guard<std::mutex> guard(_lock);
        return _settled.count(level) != 0 && _held.count(level) == 0;
    }
    // The sending side holds nothing at path.
    void settleMissing(const std::string& path) {
        const std::string missing = normal(path);
        const std::lock_guard<std::mutex> guard(_lock);
        _missing.insert(missing);
    }
    // For a path below root, named by relative (components separated by a
    // single "/"): what the directories between them are.
    Above above(const std::string& root, const std::string& relative) const {
        const std::lock_guard<std::mutex> guard(_lock);
        Above found = Above::NOTHING;
        for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
            const std::string level = normal(ZyrdtrBeneathDirectory::joined(root, relative.substr(0, slash)));
            if (_held.count(level) != 0) return Above::REPLACED;
            if (_settled.count(level) == 0 && _missing.count(level) == 0) found = Above::UNDECIDED;
        }
        return found;
    }

private:
    // The path as the deleter and the judgement may spell it ("./" and
    // trailing separators left out). Every offer is settled by its path,
    // which is nearly always spelt so already: only one with an empty, "."
    // or ".." component goes through the library's normal form.
    static std::string normal(const std::string& path) {
        if (spelt(path)) return ZyrdtrBeneathDirectory::trimmed(path);
        return ZyrdtrBeneathDirectory::trimmed(std::filesystem::path(path).lexically_normal().string());
    }
    // Whether path has no empty (but a leading or trailing), "." or ".."
    // component, so that its normal form is itself without trailing
    // separators.
    static bool spelt(const std::string& path) {
        size_t at = path.empty() || path[0] != '/' ? 0 : 1;
        while (at < path.size()) {
            size_t end = path.find('/', at);
            if (end == std::string::npos) end = path.size();
            const size_t length = end - at;
            if (length == 0) return false;
            if (path[at] == '.' && (length == 1 || (length == 2 && path[at + 1] == '.'))) return false;
            at = end + 1;
        }
        return true;
    }

    std::atomic<bool> _following{false};
    mutable std::mutex _lock;
    std::set<std::string> _held;
    // By offers: with each directory, those above it.
    std::set<std::string> _settled;
    // By the sending side's answers.
    std::set<std::string> _missing;
};

}  // namespace _zyr::driver::transfer::responder
