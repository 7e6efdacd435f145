#pragma once
// The judgement of one file offer: the ordered checks that turn an offered
// file and its destination into one reason code, in the pre-confirm and in
// the confirm phase. The decision reads the options as plain values, the
// offered file through its comparison predicates and the destination through
// what the site reports of it on disk; everything it does to the world
// (document-root checks, filter rules, questions, deletions, backups,
// digests, notifications) goes through the site, so that the procedure can be
// driven by a table of cases.
#include <sys/stat.h>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/ZyrdtTransferModes.h"

namespace _zyr::driver::transfer::responder {

// What the destination path is on disk. exists and symlink are the path
// itself (a dangling link exists); directory and regularFile follow a link;
// length is that of a regular file that is no link, else 0; special is a
// device, FIFO or socket that is no link.
struct ZyrdtrDestinationKind {
    bool exists = false;
    bool symlink = false;
    bool dangling = false;
    bool directory = false;
    bool regularFile = false;
    bool special = false;
    uint64_t length = 0;
    // The entry's own status (lstat) from the look, when the look was made
    // through its directory held beneath the destination.
    bool looked = false;
    struct stat look {};
    // The tree's generation the look was made in
    // (ZyrdtrBeneathDirectory::treeGeneration), with looked.
    uint64_t generation = 0;
    // Of a look at a partial file: another transfer of this process is
    // writing it now (its name is held, ZyrdtrLiveTemporaryFiles).
    bool inUse = false;

    bool isRealDirectory() const { return directory && !symlink; }
};

// The offered file as the judgement sees it: what the peer offers and the
// comparisons of the offer with its destination.
class ZyrdtrFileOffer {
public:
    virtual ~ZyrdtrFileOffer() = default;

    virtual const std::string& getSpecifier() const = 0;
    // The destination path.
    virtual const std::string& getPath() const = 0;
    virtual uint32_t getSequence() const = 0;
    virtual uint32_t getSourceIndex() const = 0;
    virtual uint64_t getFileSize() const = 0;
    virtual bool isDirectoryEnter() const = 0;
    virtual bool isDirectoryExit() const = 0;
    virtual bool isToPerformAsDirectory() const = 0;
    virtual bool isToPerformAsDirectoryNonReferent() const = 0;
    virtual bool isToPerformAsLink() const = 0;
    virtual bool isToPerformAsDevice() const = 0;
    virtual bool isToPerformAsSpecial() const = 0;
    virtual uint16_t getAbortReason() const = 0;

    virtual bool isToCopyIfChanged() const = 0;
    virtual bool isModified() const = 0;
    virtual bool isDifferent() const = 0;
    virtual bool isDifferentStrictly() const = 0;
    virtual bool isNeedConfirmStrictDifference() const = 0;
    virtual bool isSyncExSourceModifiedNewer() const = 0;
    virtual bool isSyncExSourceModifiedIdent() const = 0;
    virtual bool isSyncExSourceModifiedOlder() const = 0;
    virtual bool isSyncExSourceSizeIdent() const = 0;
    virtual bool isSyncExSourceSizeDifferent() const = 0;
    virtual bool isSyncExSourceDifferentByChecksum() const = 0;
    virtual bool isDifferentUptoResumePosition() const = 0;
    virtual bool hasDigest() const = 0;
    virtual bool hasDigestCalculated() const = 0;
    virtual bool isDigestValidationRequested() const = 0;
    // Reads the destination's attributes again, for the comparisons.
    virtual void readFileAttributes() = 0;
    // The judgement's look at the destination path, from which the offer
    // takes what is there the first time (ZyrdtrFile::takeLook).
    virtual void takeLook(const ZyrdtrDestinationKind& /*dest*/) {}
    // Takes the destination's status once, so that the comparisons that
    // follow answer from it rather than each looking again; let go before
    // anything else reads or writes the file.
    // Holds the destination's status for the comparisons of one offer:
    // look, the entry's lstat from the judgement's look at it, when given.
    virtual void holdDestinationStatus(const struct stat* /*look*/) {}
    virtual void releaseDestinationStatus() {}

    virtual bool isResumeRequested() const = 0;
    virtual void setResumeRequested(bool value) = 0;
    virtual void setResume(uint64_t position, bool restOnly) = 0;
    virtual uint64_t getResumePosition() const = 0;
    virtual bool hasPartialDirFile() const = 0;
    // A temporary file an earlier run left beside the destination, taken
    // for the resume: its length (ZyrdtrFile::takeLeftover).
    virtual std::optional<uint64_t> takeLeftover() { return std::nullopt; }
    virtual bool hasLeftover() const { return false; }
    virtual void setDeletingResultReason(uint16_t reason) = 0;
};

// Names on this side a file the sending side failed to send (a folder
// whose path is too long to send, a link it could not follow, a file that
// was gone when it came to be read) with the sender's reason, where only
// the sender's own output named it; reasons without the failure bit (a
// file passed over) say nothing.
void logFailedBySendingSide(uint16_t reason, const std::string& path);

// What the judgement asks of and does to the world around one transfer.
class ZyrdtrFileValidationSite {
public:
    virtual ~ZyrdtrFileValidationSite() = default;

    // The destination path (or any path beneath it) as it is now.
    virtual ZyrdtrDestinationKind inspect(const std::string& path) = 0;
    // The file of the same name in the partial directory.
    virtual ZyrdtrDestinationKind inspectPartialDirFile(const ZyrdtrFileOffer& file) = 0;
    // The document roots for the access type (2 write, 3 overwrite, 4
    // delete): 0 allowed, 1 outside every root, any other value refused.
    virtual uint8_t acquire(const ZyrdtrFileOffer& file, uint8_t accessType) = 0;
    // The checks of one file may share where it lies until this is called:
    // at the start and end of each judgement and after anything it deleted.
    virtual void forgetCheckedPath() {}
    // The filter rules that apply while files offers are answered; true
    // when a rule excluded the specifier.
    virtual bool isExcludedByFilter(const ZyrdtrFileOffer& file) = 0;
    // The earlier run's result for the file, or none.
    virtual std::optional<std::string> findOutputResult(const ZyrdtrFileOffer& file) = 0;
    // The two questions to the local user; true overwrites, true takes the
    // file.
    virtual bool requestConfirmUI(const ZyrdtrFileOffer& file) = 0;
    virtual bool requestConfirmFF(const ZyrdtrFileOffer& file) = 0;
    virtual void requestPause(bool pause) = 0;
    // Queues the file for a destination digest and marks it so that the
    // confirm phase compares digests.
    virtual void pushToDigestCalculation(ZyrdtrFileOffer& file) = 0;
    virtual bool supportsDanglingSymlinkError() = 0;
    // The file is sent whole in a resume: what an earlier run left of it
    // beside its destination goes (ZyrdtrEarlierTemporaryFiles).
    virtual void removeEarlierTemporaryFiles(const ZyrdtrFileOffer& /*file*/) {}

    // The names in a directory, without "." and "..".
    virtual std::vector<std::string> entries(const std::string& path) = 0;
    // Removes one name (a directory only when empty); false when it could
    // not be removed. SefoException on a file-system failure.
    virtual bool remove(const std::string& path, bool directory) = 0;
    // Puts a new, empty directory in the place of the entry at path that is
    // no directory, in one step (ZyrdtrDirectoryModifier::replaceByDirectory),
    // for the directory offered as file; false, with nothing changed, where
    // it cannot.
    virtual bool replaceByDirectory(const ZyrdtrFileOffer& /*file*/, const std::string& /*path*/) { return false; }
    // The directory at path is left for the commit of the file that
    // replaces it (ZyrdtrReplacedDirectories).
    virtual void holdForCommit(const std::string& /*path*/) {}
    // The first judgement of the offer of path is over; directory tells
    // whether the destination held a directory there
    // (ZyrdtrReplacedDirectories::settleOffer).
    virtual void settleOffer(const std::string& /*path*/, bool /*directory*/) {}
    // Whether the link at path, which leads to a directory, may be kept as
    // that directory: false where the run's own deletion may take the
    // directory it leads to.
    virtual bool keepsLinkedDirectory(const std::string& /*path*/) { return true; }
    // The offer of path is judged for the first time: where it lies beneath
    // a link kept to a directory the mirror walks, its name there is held
    // from the mirror's deletion for the rest of the transfer.
    virtual void holdBeneathKeptLink(const std::string& /*path*/) {}
    // Moves the file away as an rsync-compatible backup.
    virtual bool backupFileRsyncCompatible(const ZyrdtrFileOffer& file, const std::string& path,
                                           const std::string& specifier, bool excluded) = 0;
    virtual void notifyFileDeleting(ZyrdtrFileOffer& file, uint16_t reason) = 0;
    virtual void notifyConflictedFileDeletedOnSync(uint32_t sourceIndex, uint32_t sequence,
                                                   const std::string& path) = 0;
};

class ZyrdtrManager;

class ZyrdtrFileValidation {
public:
    static constexpr const char* TAG_ = "_zyr::driver::responder::ZyrdrFileResponder";

    // The answers without a name among the protocol's reasons.

    static constexpr uint16_t REASON_SYNC_EX_MODIFIED_ = 0x2C06;
    static constexpr uint16_t REASON_SYNC_EX_SIZE_ = 0x2C07;
    static constexpr uint16_t REASON_INCLUDE_NOT_EVALUATED_ = 0x2C0B;
    static constexpr uint16_t REASON_MODIFIED_AND_SIZE_EXCLUDED_ = 0x2C0F;

    // The options the judgement reads, as the receiving-side manager answers
    // them for one transfer.
    struct Options {
        ZyrdtCopyMode copyMode = ZyrdtCopyMode::ALLCOPY;
        bool syncEx = false;
        // SYNC copy or overwrite mode outside sync-ex.
        bool syncMode = false;
        bool confirmOverwrite = false;
        bool availableForInteraction = false;
        bool properCopyAndSync = false;
        bool confirmFFEnabled = false;
        bool filterListEmpty = true;
        bool noApplicationIO = false;
        bool resuming = false;
        bool integrityCheckOnResume = false;
        bool fixCurrentAmountOnResume = false;
        bool rsyncResumeImplied = false;
        int64_t maximumFileSize = -1;
        // Timestamps are set when a directory is left.
        bool timestampsOnDirectoryExit = false;
        bool atomicLikeSaving = false;
        // A file written through a temporary file and renamed into place:
        // neither written in place, nor keeping what it replaces by a
        // backup, and with application I/O.
        bool committedByRename = false;
        bool atomicLikeSavingKeepOnAbort = false;
        bool atomicLikeSavingKeepOnPartialDirectory = false;
        // The file found is renamed or moved aside before the writer opens
        // the destination: a backup by rsync's rules or the overwrite modes
        // that keep what a file replaces.
        bool foundMovedAside = false;

        bool rsyncCompatible = false;
        bool ignoreNew = false;
        bool ignoreExisting = false;
        bool keepDirlinks = false;
        bool devices = false;
        bool specials = false;
        bool deleteExcluded = false;
        bool deleteExtraneous = false;
        bool forceDeleteDir = false;
        bool backup = false;
        // The suffix of backups made beside their entries, which a deletion
        // keeps (empty: none to keep).
        std::string keptBackupSuffix;
        bool useChecksum = false;
        bool andIncludes = false;
        bool includeModifiedNewer = false;
        bool includeModifiedIdent = false;
        bool includeModifiedOlder = false;
        bool includeSizeIdent = false;
        bool includeSizeDifferent = false;
        bool excludeModifiedNewer = false;
        bool excludeModifiedIdent = false;
        bool excludeModifiedOlder = false;
        bool excludeSizeDifferent = false;
        bool excludeSizeIdent = false;
        bool excludeModifiedNewerAndSizeIdent = false;
        bool excludeModifiedNewerAndSizeDifferent = false;
        // Either of the two options of identical time and size.
        bool excludeModifiedIdentAndSizeIdent = false;
        bool excludeModifiedIdentAndSizeDifferent = false;
        bool excludeModifiedOlderAndSizeIdent = false;
        bool excludeModifiedOlderAndSizeDifferent = false;
    };

    // The options as the manager answers them once it is set up.
    static Options optionsOf(const ZyrdtrManager& manager);

    ZyrdtrFileValidation(const Options& options, ZyrdtrFileValidationSite& site) : _o(options), _site(site) {}

    // The answer to one offer. The filter check keeps its subtree state
    // between offers, so one instance judges one transfer's offers in order.
    uint16_t validateFile(ZyrdtrFileOffer& file, bool preConfirm);
    // Whether the local user is asked of each file: the question handler
    // may come after the options were read.
    void setConfirmFFEnabled(bool on) { _confirmFF.store(on); }

    // The directory whose subtree the filter check skips, or empty.
    const std::string& getSkipSpecifier() const { return _skipSpecifier; }

private:
    bool _resumeRequested(const ZyrdtrFileOffer& file) const { return _o.resuming && file.isResumeRequested(); }
    bool _resumeChecked() const { return _o.rsyncResumeImplied || _o.integrityCheckOnResume; }
    uint16_t _acquire(const ZyrdtrFileOffer& file, uint8_t accessType);
    uint16_t _validateFileOver(ZyrdtrFileOffer& file, bool preConfirm, const ZyrdtrDestinationKind& dest);

    uint16_t _validateDirectoryEnter(ZyrdtrFileOffer& file, bool preConfirm, const ZyrdtrDestinationKind& dest);
    uint16_t _validateDirectoryExit(ZyrdtrFileOffer& file, bool preConfirm, const ZyrdtrDestinationKind& dest);
    uint16_t _validateByCopyMode(ZyrdtrFileOffer& file, bool preConfirm, const ZyrdtrDestinationKind& dest,
                                 bool deleteConflicted);
    uint16_t _validateFileAppSkipping(ZyrdtrFileOffer& file);
    uint16_t _validateOutputRecords(ZyrdtrFileOffer& file);
    uint16_t _validateExistingFileConfliction(ZyrdtrFileOffer& file, const ZyrdtrDestinationKind& dest,
                                              bool& deleteConflicted);
    uint16_t _validateFileSyncExModifiedAndSize(ZyrdtrFileOffer& file, const ZyrdtrDestinationKind& dest,
                                                bool deleteConflicted);
    uint16_t _validateFileSyncExModifiedAndSizeExclusions(const ZyrdtrFileOffer& file, bool modified, bool size,
                                                          bool deleteConflicted);
    uint16_t _validateFileSyncExChecksum(ZyrdtrFileOffer& file);
    uint16_t _validateResume(ZyrdtrFileOffer& file, bool preConfirm);
    uint16_t _validateFileIdentUptoResumePosition(ZyrdtrFileOffer& file);
    uint16_t _deleteConflicted(ZyrdtrFileOffer& file, bool excluded);
    uint16_t _deleteFile(ZyrdtrFileOffer& file, bool excluded);
    bool _replacedAtCommit(const ZyrdtrFileOffer& file, bool excluded) const;
    bool _deleteRecursively(const ZyrdtrFileOffer& file, const std::string& path, const std::string& specifier,
                            bool excluded, bool force, bool& notEmpty, bool atCommit);
    bool _deleteOne(const ZyrdtrFileOffer& file, const std::string& path, const std::string& specifier, bool excluded,
                    bool directory, bool atCommit);

    const Options _o;
    // Starts as the options say; see setConfirmFFEnabled.
    std::atomic<bool> _confirmFF{_o.confirmFFEnabled};
    ZyrdtrFileValidationSite& _site;
    std::string _skipSpecifier;
    bool _deleteSkippedDirectory = false;
};

}  // namespace _zyr::driver::transfer::responder
