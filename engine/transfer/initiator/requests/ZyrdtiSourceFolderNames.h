#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace _zyr::driver::transfer::initiator {

// The names a few source folders hold, each listed once, for the sync
// responder's answers: the peer asks about every entry of its destination,
// and one listing of a folder answers all of its entries, where a look at
// each entry's own full path walks that path again (a mirror of 10,000
// files in folders of 100: 100 listings against 10,000 looks down the
// whole path).
//
// A folder is listed only at or below the source folder given (the
// source's local path, not a document root), opened without following a
// link at its last step (a folder swapped for a link is not listed, and
// the answer looks at the entry itself), and only once a look at one of
// its entries has gone through it. A name the listing
// holds is one the source held: a later removal goes unseen, as rsync judges
// deletions by the list it made. A name it lacks is not taken as missing:
// the caller looks, so that what a missing entry is answered with (not
// there, a file on the way, access refused) comes from that look.
//
// One thread's; holds at most FOLDERS_MOST_ listings and namesMost names
// in all (about 1 MiB), letting the oldest go first; a folder of more names
// is not held, and its entries are looked at one by one. Such a folder is
// remembered (the last FOLDERS_MOST_ of them), so that it is read once, not
// once for each of its entries.
class ZyrdtiSourceFolderNames {
public:
    static constexpr size_t FOLDERS_MOST_ = 8;
    static constexpr size_t NAMES_MOST_ = 16384;

    explicit ZyrdtiSourceFolderNames(size_t namesMost = NAMES_MOST_) : _namesMost(namesMost) {}

    // Whether a listing of path's folder holds path's name (path without a
    // closing separator). False when there is none yet.
    bool holds(std::string_view path) const;
    // After a look at path went through its folder: lists the folder, if
    // it lies at or below sourceFolder and is not held already.
    void list(std::string_view path, std::string_view sourceFolder);

private:
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const { return std::hash<std::string_view>()(text); }
    };
    struct Folder {
        std::string path;
        std::unordered_set<std::string, Hash, std::equal_to<>> names;
    };
    static bool _split(std::string_view path, std::string_view& folder, std::string_view& name);
    const Folder* _find(std::string_view folder) const;
    bool _read(Folder& folder) const;

    size_t _namesMost;
    // The newest at the back.
    std::deque<Folder> _folders;
    // The folders last found to hold more names than are held, newest at
    // the back.
    std::deque<std::string> _tooLarge;
    size_t _names = 0;
};

}  // namespace _zyr::driver::transfer::initiator
