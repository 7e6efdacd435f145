#pragma once

#include <cstdint>
#include <string>

#include <boost/regex_fwd.hpp>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "sefo/_std/ZyrpWalkLimits.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;

// The rules that decide what the walk makes of each entry it takes: pass it
// over, report it as a skipped device or special file, send it as a file or
// as a link, descend into it, or send an empty directory. The first skip
// condition that holds decides, and names the entry in one debug line.
class ZyrdtiFileFinderRules {
public:
    // A subdirectory whose specifier reaches this many bytes is not entered:
    // it is reported to the peer as failed with 0x9006 (FILE_ENTRY_ERROR), the
    // reason with which a receiver refuses a name it cannot hold, so that
    // both sides' results and outputs name it; the walk goes on with the
    // next entry and the report fails that folder alone, whatever the fail
    // action. The transfer then ends with that reason, not 0 as for a step
    // that passes a deep folder over silently: a copy that left a folder
    // out is not whole, as rsync's exit 23 tells a partial transfer.
    static constexpr size_t MAX_PATH_LENGTH_ = _zyr::proto::msg::ZyrpWalkLimits::MAX_DIRECTORY_SPECIFIER_LENGTH;
    static constexpr char DOT_ = '.';

    // Where an entry was met: the walk context's values the rules read,
    // made for each entry and lent from the context for the rules' call.
    struct Place {
        bool rootContext = true;
        bool skipZyrFiles = false;
        // The directory the context lists, or the single file of a root.
        const _zyr::_rt::ZyrFile* walkedFile = nullptr;
        // The parent context's walked directory; null in a root context.
        const _zyr::_rt::ZyrFile* parentWalkedFile = nullptr;
        // Present when the transfer keeps to one file system.
        const _zyr::_rt::ZyrFile* findBase = nullptr;
        const std::string& copyTreeRoot;
        // A valid name pattern, or null.
        const boost::regex* pattern = nullptr;
    };

    // One entry: its file, the name the peer sees, its own name, and
    // whether it is the root entry of its source; the names are the walk
    // context's, lent for the rules' call.
    struct Entry {
        const _zyr::_rt::ZyrFile* file = nullptr;
        const std::string& specifier;
        const std::string& name;
        bool rootEntry = false;
    };

    struct Verdict {
        enum Action : uint8_t {
            SKIP_,
            // A record with the verdict's reason tells the peer.
            REPORT_SKIP_,
            OFFER_FILE_,
            OFFER_LINK_,
            DESCEND_,
            OFFER_EMPTY_DIRECTORY_,
        };
        Action action = SKIP_;
        bool asDevice = false;
        bool asSpecial = false;
        uint16_t reason = _zyr::proto::msg::ZyrpReasonCodes::REASON_SKIPPED_NON_REGULAR;
        std::string linkTarget;
    };

    explicit ZyrdtiFileFinderRules(ZyrdtiManager& manager) : _manager(manager) {}

    // Anything that is not a directory (links followed).
    Verdict examineFile(const Place& place, const Entry& entry) const;
    // A directory; listed tells an entry of a directory from the root entry
    // of a single-file root.
    Verdict examineChildDirectory(const Place& place, const Entry& entry, bool listed) const;
    // The context's own directory, found without entries.
    Verdict examineEmptyDirectory(const Place& place, const Entry& entry) const;

    // Whether the entry goes to the peer as a link rather than as what it
    // names.
    bool requireToPerformAsSymlink(const Place& place, const _zyr::_rt::ZyrFile& file, bool isDirectory,
                                   bool rootEntry) const;
    // The engine's own work files, by their exact names.
    static bool hasZyrSpecificFileName(const _zyr::_rt::ZyrFile& file);
    // A relative link whose target stays inside the copy tree. A file that
    // is no link throws SefoIllegalArgumentException.
    static bool isSafeSymlink(const _zyr::_rt::ZyrFile& link, const std::string& copyTreeRoot);

private:
    bool _rejectsByFilter(const std::string& specifier, bool isDirectory) const;
    bool _matchesPattern(const Place& place, const std::string& name) const;
    bool _outOfFileSystem(const Place& place, const _zyr::_rt::ZyrFile& file) const;
    // The size and document-root checks of a regular file; true to skip.
    bool _failsValidation(const Entry& entry) const;
    Verdict _linkVerdict(const Entry& entry) const;

    ZyrdtiManager& _manager;
};

}  // namespace _zyr::driver::transfer::initiator
