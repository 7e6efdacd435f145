#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <memory>
#include <string>

#include <boost/regex_fwd.hpp>

#include "engine/transfer/files/ZyrdtWalkedDirectory.h"
#include "engine/transfer/statistics/ZyrdtFileFinderStatistics.h"

namespace _zyr::_rt {
class ZyrFile;
}

namespace _zyr::driver {
class VuriOperationFileQueue;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrDestination;
class ZyrdtrManager;
class ZyrdtrSyncFile;

// The walk of one directory of the destination for mirroring: each step
// takes at most one entry, applies the selection rules to it and offers
// what passes as a sync file, first to the manager's sync-file map and then
// to the sync requester's waiting queue. A directory to descend into makes
// the finder create a child context, which walks it to its end; the child
// then offers its directory itself, after its entries. A sync file that
// cannot be handed on is kept and tried again first in the next step.
//
// Symbolic links are never entered: a link is offered as itself, so that
// only the link is ever deleted. The destination the user named is the one
// exception: when it is a link to a directory, the directory it leads to is
// walked.
//
// A directory is listed through the descriptor it was opened with, a
// child's relative to its parent's (ZyrdtWalkedDirectory): under document
// roots a directory swapped for a link to outside them is not listed, and
// none of its names is asked about; its walk fails with 0xA003.
class ZyrdtrFileFinderContext {
public:
    static constexpr uint8_t PERF_NEXT_ = 0;
    static constexpr uint8_t PERF_NEW_CTX_ = 1;
    static constexpr uint8_t PERF_PENDING_ = 2;
    static constexpr uint8_t PERF_PATH_TOO_DEEP_ = 63;
    static constexpr uint8_t PERF_END_ = 127;
    // A subdirectory whose relative path reaches this many characters is
    // not entered.
    static constexpr size_t MAX_PATH_LENGTH_ = 2048;
    static constexpr char DOT_ = '.';

    // The root context of the destination; a null manager, queue or
    // destination throws SefoNullPointerException, a name pattern that does
    // not compile SefoStdException.
    ZyrdtrFileFinderContext(ZyrdtrManager* manager, VuriOperationFileQueue* queue,
                            const ZyrdtrDestination* destination);
    // The child context of the parent's current entry.
    ZyrdtrFileFinderContext(ZyrdtrManager* manager, VuriOperationFileQueue* queue, ZyrdtrFileFinderContext* parent);
    virtual ~ZyrdtrFileFinderContext();

    ZyrdtrFileFinderContext(const ZyrdtrFileFinderContext&) = delete;
    ZyrdtrFileFinderContext& operator=(const ZyrdtrFileFinderContext&) = delete;

    // One entry. A listing error throws VuriException with the cause.
    uint8_t perform();
    std::string getIdentifier() const { return _prefix; }
    void queryInMerge(ZyrdtFileFinderStatistics& into) const { _statistics.queryInMerge(into); }
    // Whether the sync file held back waits for room in the manager's map
    // (else in the waiting queue).
    bool isHeldBackByManager() const { return _pendingPut != nullptr; }
    // Whether the walk waits for the sending side's offers to tell which of
    // the destination's top-level folders it walks.
    bool waitsForOffersEnd() const { return _pendingPut == nullptr && _pendingOffer == nullptr; }

private:
    struct Entry {
        std::unique_ptr<_zyr::_rt::ZyrFile> file;
        std::string name;
        std::string relative;
        bool endOfDirectory = false;
        bool empty = false;
    };

    ZyrdtrManager& _checkManager() const;
    void _holdDirectoryStatus();
    bool _walksDirectory() const;
    bool _takeEntry(Entry& entry);
    bool _listingHasNext();
    std::unique_ptr<ZyrdtWalkedDirectory> _openListing();
    uint8_t _performChildDirectory(const Entry& entry);
    uint8_t _enterTopFolder(Entry& entry);
    uint8_t _performEndOfDirectory(Entry& entry);
    uint8_t _performFile(Entry& entry);
    bool _outOfFileSystem(const _zyr::_rt::ZyrFile& file) const;
    bool _matchesPattern(const std::string& name) const;
    bool _ownTemporaryFile(const std::string& name);
    bool _isPartialDirectory(const std::string& relative) const;
    static bool _isDatedBackup(const ZyrdtrManager& manager, const std::string& name, bool directory);
    uint8_t _offer(Entry& entry);
    bool _handOn();

    ZyrdtrManager* _manager;
    VuriOperationFileQueue* _queue;
    ZyrdtrFileFinderContext* _parent = nullptr;
    std::shared_ptr<const _zyr::_rt::ZyrFile> _findBase;
    std::unique_ptr<_zyr::_rt::ZyrFile> _directory;
    bool _rootFollowsLink = false;
    // The directory's listing, opened with its first entry.
    std::unique_ptr<ZyrdtWalkedDirectory> _listing;
    // The listed folder's own look, taken once it is needed.
    struct stat _listed {};
    bool _listedLooked = false;
    // The entry a child context walks, while it is made.
    std::unique_ptr<_zyr::_rt::ZyrFile> _entered;
    // A mirroring run's root: its top-level folders are walked only where
    // the run can delete (ZyrdtrMirroredFolders); its listing starts once
    // the offers tell which those are.
    bool _limitsTopFolders = false;
    uint64_t _entries = 0;
    bool _endProduced = false;
    std::string _prefix;
    std::string _entryName;
    std::shared_ptr<const boost::regex> _pattern;
    // The run's relative partial directory, which is not offered
    // (ZyrdtrProperties::getProtectedPartialDirectory); empty for none.
    std::string _partialDirectory;
    // The folder the run's backups go into (ZyrdtrManager::
    // getBackupDirectoryRoot), normalised; empty for none.
    std::string _backupDirectory;
    std::unique_ptr<ZyrdtrSyncFile> _pendingPut;
    std::unique_ptr<ZyrdtrSyncFile> _pendingOffer;
    ZyrdtFileFinderStatistics _statistics;
};

}  // namespace _zyr::driver::transfer::responder
