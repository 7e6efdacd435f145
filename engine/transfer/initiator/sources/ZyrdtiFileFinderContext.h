#pragma once

#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include <boost/regex_fwd.hpp>

#include "engine/transfer/files/ZyrdtWalkedDirectory.h"
#include "engine/transfer/initiator/sources/ZyrdtiDirectory.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderRules.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver::transfer {
class ZyrdtFileQueue;
}

namespace _zyr::driver::transfer::initiator {

class ZyrdtiManager;
class ZyrdtiSource;

// The walk of one directory level of one source: each step takes at most
// one entry and offers at most one record (a file, a link, a device or
// special file, an empty directory, a directory's enter or exit marker, an
// implied parent of the relative mode, or a failed source) first to the
// manager's working map and then to the file queue on waiting. A directory
// to descend into makes the finder create a child context, which walks it
// to its end before this one takes its next entry. A record that cannot be
// handed on is kept and tried again first in the next step.
//
// A directory already being walked further up (a followed link or a bind
// mount that leads back) is passed over: every directory of one source is
// walked once at a time, known by its device and inode.
//
// A directory is listed through the descriptor it was opened with, a
// child's relative to its parent's (ZyrdtWalkedDirectory): under document
// roots a directory swapped for a link to outside them is not listed, and
// the peer hears of it as of a file refused beneath its root (0xA003).
class ZyrdtiFileFinderContext {
public:
    static constexpr uint8_t PERF_NEXT_ = 0;
    static constexpr uint8_t PERF_NEW_CTX_ = 1;
    static constexpr uint8_t PERF_PENDING_ = 2;
    static constexpr uint8_t PERF_DO_NOT_ANYTHING_ = 3;
    static constexpr uint8_t PERF_END_ = 127;

    // The root context of a source; a null manager, queue or source throws
    // SefoNullPointerException.
    ZyrdtiFileFinderContext(ZyrdtiManager* manager, ZyrdtFileQueue* queue, const ZyrdtiSource* source,
                            uint64_t numberOfSources);
    // The child context of the parent's current entry.
    ZyrdtiFileFinderContext(ZyrdtiManager* manager, ZyrdtFileQueue* queue, ZyrdtiFileFinderContext* parent,
                            uint64_t numberOfSources);
    ~ZyrdtiFileFinderContext();

    ZyrdtiFileFinderContext(const ZyrdtiFileFinderContext&) = delete;
    ZyrdtiFileFinderContext& operator=(const ZyrdtiFileFinderContext&) = delete;

    uint8_t perform();
    void queryInMerge(ZyrdtFileFinderStatistics& into) const { _statistics.queryInMerge(into); }
    // The relative path, for messages.
    std::string getIdentifier() const { return _relativePath; }
    // Whether the record held back waits for room in the manager's map
    // (else in the file queue).
    bool isHeldBackByManager() const { return _notAccepted != nullptr; }
    // After a step failed and the walk passes over what is left of this
    // context: one record with the reason for the entry the step failed on,
    // or, when the listing itself failed, for the walked directory, so that
    // the peer and the user learn of it. PERF_END_ once it is handed on (or
    // was before), PERF_PENDING_ while it waits for room.
    uint8_t offerStepFailure(uint16_t reason);

private:
    using DirectoryId = std::pair<dev_t, ino_t>;

    struct RecordKind {
        bool pathSpecifier = false;
        bool relativeSpecifier = false;
        bool asDirectory = false;
        bool asLink = false;
        bool asDevice = false;
        bool asSpecial = false;
        bool directoryEnter = false;
        bool directoryExit = false;
        bool includesName = false;
    };

    // Set-up.
    void _setupRoot(const ZyrdtiSource& source);
    void _setupPattern(const ZyrdtiSource& source, bool regex);
    // The name the relative paths begin with, empty for none.
    std::string _setupNamedRoot(const ZyrdtiSource& source);
    // The named source's status, taken beneath its document root under
    // roots; none is held when it cannot be taken there, and the file's
    // check before it is offered refuses it.
    void _holdRootStatus(ZyrdtiManager& manager);
    void _determineWithSrcDirName(const std::string& sourcePath);
    void _setupRelativeImplied(const ZyrdtiSource& source, const std::string& additionalName);
    static std::pair<std::string, std::string> _makeRelativeImpliedPath(const std::string& path, bool createParent);
    void _setupDirectoriesImplied(const std::string& impliedPath, const std::string& head);
    static std::string _makeCopyTreeRootAbsolutePath(const ZyrdtiSource& source);
    void _makePendingDirectory(const std::string& relative);
    void _enterWalkedDirectory();

    // Steps.
    bool _isDirectory();
    uint8_t _performSingleFile();
    uint8_t _performDirectory();
    uint8_t _performListingEnd();
    uint8_t _validateFileEntering();
    uint8_t _performEntry(std::unique_ptr<_zyr::_rt::ZyrFile> entry, const std::string& specifier, bool pathSpecifier,
                          bool rootEntry, bool listed);
    uint8_t _performFile(bool rootEntry);
    uint8_t _performChildDirectory(bool listed, bool rootEntry);
    uint8_t _performEmptyDirectory();
    uint8_t _act(const ZyrdtiFileFinderRules::Verdict& verdict, bool asDirectory);
    bool _isWalkedAbove(const _zyr::_rt::ZyrFile& directory) const;

    // Markers.
    bool _hasNoApplicationIOFiles() const;
    bool _hasValidPattern() const { return _pattern != nullptr; }
    bool _requireEnterDirectory() const;
    bool _requireExitDirectory() const;
    bool _requireEnterDirectoryImplied() const;
    bool _requireExitDirectoryImplied() const;
    uint8_t _performEnterDirectory();
    uint8_t _performExitDirectory();
    uint8_t _performDirectoryImplied(std::deque<std::string>& paths, std::deque<std::string>& specifiers, bool enter);
    // resumed: the marker asks the receiving side to resume the entry.
    uint8_t _offerMarker(const _zyr::_rt::ZyrFile& file, const std::string& specifier, bool enter,
                         bool resumed = false);

    // Records.
    // The record takes the file's inner file over: a caller keeping its
    // file passes a clone.
    ZyrdtiFileRef _createFile(_zyr::_rt::ZyrFile&& file, const std::string& specifier, const std::string& linkTarget,
                              const RecordKind& kind);
    uint8_t _offerFile(const ZyrdtiFileRef& file);
    uint8_t __offerFile(const ZyrdtiFileRef& file);
    void _onAccepted(const ZyrdtiFile& file);
    void _onQueued(const ZyrdtiFile& file);
    bool _performPending();
    uint8_t _offerFailure(const _zyr::_rt::ZyrFile& file, uint16_t reason);
    uint8_t _handleSecurityException(const _zyr::_rt::ZyrFile* file, uint16_t reason);
    // PERF_END_ for an offer that went on to the next.
    static uint8_t _endAfter(uint8_t result);
    uint8_t _handleSkip(const _zyr::_rt::ZyrFile* file, const std::string& specifier, uint16_t reason);

    ZyrdtiFileFinderRules::Place _place() const;
    // The listing of the walked directory, opened beneath the parent's.
    std::unique_ptr<ZyrdtWalkedDirectory> _openListing();
    ZyrdtiManager& _checkManager() const;

    ZyrdtiManager* _manager;
    ZyrdtFileQueue* _queue;
    ZyrdtiFileFinderRules _rules;
    uint32_t _sourceIndex = 0;
    uint64_t _numberOfSources = 0;
    std::shared_ptr<const _zyr::_rt::ZyrFile> _findBase;
    std::unique_ptr<ZyrdtiDirectory> _pendingDirectory;
    ZyrdtiFileFinderContext* _parent = nullptr;
    std::string _copyTreeRoot;
    // The root source's path as it was named, when named relative; empty
    // otherwise and in the contexts below the root.
    std::string _givenPath;
    bool _sourceIsDirectory = false;
    bool _includeSourceDirectoryName = false;
    bool _relativePathExtended = false;
    bool _impliedDirectories = false;
    bool _directoriesOnly = false;
    bool _skipZyrFiles = false;
    uint64_t _entryCount = 0;
    bool _sourceFailureIssued = false;
    // The source's relative name climbs with "..": it is refused, not walked.
    bool _climbing = false;
    bool _securityFailureIssued = false;
    bool _stepFailureIssued = false;
    // Set when the current entry failed to be examined or offered.
    bool _entryFailed = false;
    std::shared_ptr<const boost::regex> _pattern;
    std::string _relativePath;
    std::unique_ptr<_zyr::_rt::ZyrFile> _walkedFile;
    // The walked directory, opened when its walk starts; each entry is
    // taken from it with its status.
    std::unique_ptr<ZyrdtWalkedDirectory> _listing;
    std::string _entryName;
    // The entry being examined, and its specifier. An entry offered gives
    // its inner file to its record (a clone for each file was a quarter of
    // the walk's allocations), which then stands for the entry wherever a
    // failure after the offer reports it.
    void _setEntry(std::unique_ptr<_zyr::_rt::ZyrFile> entry);
    const _zyr::_rt::ZyrFile* _entryFile() const;
    std::unique_ptr<_zyr::_rt::ZyrFile> _entry;
    ZyrdtiFileRef _entryRecord;
    std::string _entrySpecifier;
    bool _entryPathSpecifier = false;
    ZyrdtiFileRef _notAccepted;
    ZyrdtiFileRef _notQueued;
    bool _enterIssued = false;
    bool _exitIssued = false;
    bool _directoryItselfOffered = false;
    std::deque<std::string> _enterPaths;
    std::deque<std::string> _enterSpecifiers;
    std::deque<std::string> _exitPaths;
    std::deque<std::string> _exitSpecifiers;
    std::string _rootPrefix;
    std::optional<bool> _walkedAsDirectory;
    // The directories on the way from the root to this context, shared by
    // the contexts of one source; this context's own entry while it lives.
    std::shared_ptr<std::set<DirectoryId>> _walkedDirectories;
    std::optional<DirectoryId> _walkedDirectory;
    ZyrdtFileFinderStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::initiator
