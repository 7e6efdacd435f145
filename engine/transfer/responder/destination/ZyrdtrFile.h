#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <boost/intrusive_ptr.hpp>

#include "engine/transfer/reading/ZyrdtDigestValue.h"
#include "engine/transfer/files/ZyrdtFile.h"
#include "engine/transfer/files/ZyrdtFileNames.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/files/ZyrdtResumeAmount.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/writer/ZyrdtrFileWriter.h"
#include "sefo/io/SefoFileAttributes.h"

namespace _zyr::util {
class ZyruHashWrapper;
}
namespace _zyr::driver {
class VuriAccessRightsToken;
}

namespace _zyr::driver::transfer::responder {

struct ZyrdtrAttributeChoice;
class ZyrdtrDestination;
class ZyrdtrDirectoryModifier;
class ZyrdtrManager;
struct ZyrdtrAheadLook;

// The receiving side's record of one entry the peer offers (a regular file,
// a directory, a link, a device or a special file) from its first file
// request until the manager lets it go: its destination path and what the
// destination held before, the comparisons of the copy modes, the resume
// position, the digests the peer sent, this side computed and the writer
// wrote, the writer itself, the attributes to write and the item changes
// made by writing. Held like every transfer file (see ZyrdtFile).
//
// Only the state is locked. The workers keep the rest single-writer: the
// file responder sets comparison and resume data before the file is
// accepted, the data-chunk writer alone owns the writer, the digest
// calculator the reader, the data-chunk receiver the amount received.
class ZyrdtrFile final : public ZyrdtFile {
public:
    static constexpr uint8_t STATE_WRITE_STARTED_ = 0x21;
    static constexpr uint8_t STATE_FIN_RECEIVED = 0x7D;
    static constexpr uint8_t STATE_WRITE_FINISHED = 0x7E;
    static constexpr size_t ITEM_CHANGES_LENGTH_ = 12;

    // How an existing destination is backed up before it is overwritten.
    struct Backup {
        // The backup directory beside the file (a time stamp made once per
        // transfer), or the rsync-compatible backup directory.
        std::string directory;
        // Appended when renaming in rsync-compatible mode.
        std::string suffix = "~";
        // Appended to names moved into an rsync-compatible backup directory.
        std::string directorySuffix;
        bool rsyncCompatible = false;
        bool byRenaming = false;
        bool byMoving = false;
    };

    // How the destination's parent is made and the writer set up.
    struct WriterSetup {
        ZyrdtrFileWriterSettings settings;  // atomicLikeSaving: as requested
        // Files smaller than this are written in place; negative: all are.
        int64_t atomicLikeSavingThreshold = 0;
        bool detectNewFileCreation = false;
        std::shared_ptr<VuriTransferIOManagedContext> budget;
        // Whether the last file written in place unless found found its
        // name taken, shared by the copies of the set-up: the next one's
        // name is then looked at before it is made (a copy over a tree),
        // otherwise it is made at once (a copy into a new tree).
        std::shared_ptr<std::atomic<bool>> nameFoundTaken = std::make_shared<std::atomic<bool>>(false);
    };

    // A new record held once by the caller; running out of memory throws
    // SefoStdException. token: not owned, may be null.
    static boost::intrusive_ptr<ZyrdtrFile> createInstance(const std::string& specifier, uint64_t size,
                                                           uint32_t sequence, const Backup& backup,
                                                           const VuriAccessRightsToken* token, uint32_t sourceIndex,
                                                           bool directoryEnter, bool directoryExit,
                                                           int32_t modifyWindow);

    // Under the file's lock: a late write start does not move a file back
    // from FIN received or write finished, and whichever of the two comes
    // second completes it. The reason variant also stores the reason, which
    // the file keeps through the states that follow: the write-finished
    // reason is the file's outcome even when the FIN comes after it.
    uint8_t updateState(uint8_t state, uint8_t* previous = nullptr) override;
    uint8_t updateState(uint8_t state, uint16_t reason, uint8_t* previous = nullptr) override;

    // Binds the record to its destination path; what is there is read by
    // takeLook. partialDirectory: empty for none, relative to the
    // destination's parent, or absolute. A relative setting for a path
    // without parent throws SefoFileNotFoundException. destination: the
    // transfer's (not owned, outlives the record); every attribute write is
    // made beneath it. Null throws SefoNullPointerException.
    void setPath(const std::string& path, const std::string& linkTarget, bool modeAbsent, uint16_t mode,
                 bool numbersAbsent, int32_t deviceNumbers, bool asDirectory, bool asLink, bool asDevice,
                 bool asSpecial, const std::string& partialDirectory, const ZyrdtrDestination* destination);
    bool isLoaded() const { return _loaded; }
    // The path and normalized path every report of the file carries, made
    // once as setPath binds the path: each step of the file reported them,
    // copying and normalizing the path again every time. Before a path is
    // bound, throws SefoIllegalStateException, as reading the path does.
    const ZyrdtFileNames& getNames() const;
    // What the destination holds, from the judgement's first look at the
    // bound path (later looks change nothing): entry, the entry's lstat
    // made through its directory reached beneath the destination, or null
    // when the look found nothing there (nothing is read then, so nothing
    // a link above the entry leads to); followed, whether a link there
    // names something. The attributes are the entry's, a link's target's
    // where the record follows it.
    void takeLook(const struct stat* entry, bool followed);
    // The judgement's latest look at the bound path, for the writer: the
    // entry's lstat (as takeLook has it) and the tree's generation it was
    // made in; null when it found nothing there.
    void noteLook(const struct stat* entry, uint64_t generation);
    // The look made ahead of the judgement, if any; taking it clears it.
    void setAheadLook(std::unique_ptr<ZyrdtrAheadLook> look);
    std::unique_ptr<ZyrdtrAheadLook> takeAheadLook();
    void setModificationRequirements(bool copyIfChanged, int64_t sourceModified);

    // Comparisons; times in whole seconds. A missing destination (a dangling
    // link counts as present) or unread attributes count as modified and
    // different; failures of the file system throw VuriException (reason 0)
    // with the cause.
    bool isToCopyIfChanged() const { return _copyIfChanged; }
    bool isModified() const;
    bool isDifferent() const;
    // Both digests must be present: otherwise VuriException (reason 0).
    bool isEqualDigests() const;
    bool isDifferentStrictly() const { return isDifferent() || !isEqualDigests(); }
    bool isNeedConfirmStrictDifference() const { return !isDifferent(); }
    // The rsync-compatible rules. A missing destination throws
    // SefoFileNotFoundException; a negative modify window with times within
    // it SefoIllegalStateException.
    bool isSyncExSourceModifiedNewer() const;
    bool isSyncExSourceModifiedIdent() const;
    bool isSyncExSourceModifiedOlder() const;
    bool isSyncExSourceSizeIdent() const;
    bool isSyncExSourceSizeDifferent() const { return !isSyncExSourceSizeIdent(); }
    bool isSyncExSourceDifferentByChecksum() const { return !isEqualDigests(); }
    // Whether times a few seconds apart count as the same.
    bool hasModifyWindow() const { return _modifyWindow != 0; }
    bool isDifferentUptoResumePosition() const { return !isEqualDigests(); }

    // The destination already is a link to the requested target (letter
    // case aside).
    bool isAlreadyCreatedAsIdentLink() const;
    const std::string& getLinkTargetNameRequested() const { return _linkTarget; }
    void skipIdentLink() { _skippedIdentLink = true; }
    bool isSkippedSinceIdentLink() const { return _skippedIdentLink; }
    bool hasSourceDeviceOrFileMode() const { return !_modeAbsent; }
    uint16_t getSourceDeviceOrFileMode() const { return _sourceMode; }
    bool hasDeviceMajorMinorNumbers() const { return !_numbersAbsent; }
    int32_t getDeviceMajorMinorNumbers() const { return _deviceNumbers; }

    // Digests: the peer's, this side's and the writer's. Longer than 256
    // bytes throws SefoIllegalArgumentException.
    void setDigest(const uint8_t* bytes, uint16_t length, uint8_t algorithm);
    bool hasDigest() const { return _received.present(); }
    void setDigestCalculated(const uint8_t* bytes, uint16_t length, uint8_t algorithm);
    bool hasDigestCalculated() const { return _calculated.present(); }
    // The digest of the data written, once the file's last chunk is in.
    void setDigestWriter(const uint8_t* bytes, uint16_t length);
    bool hasDigestWriter() const { return _written.present(); }
    const uint8_t* getDigestWriterPtr() const { return _written.data(); }
    uint16_t getDigestWriterLength() const { return _written.length(); }
    bool isDigestValidationRequested() const { return _digestValidation; }
    void requestDigestValidation() { _digestValidation = true; }

    // Resume. A position past the size throws SefoIllegalArgumentException.
    bool isResumeRequested() const { return _resumeRequested; }
    void setResumeRequested(bool requested) { _resumeRequested = requested; }
    void setResume(uint64_t position, bool restOnly);
    bool hasResumePosition() const { return _resume.position() != 0; }
    uint64_t getResumePosition() const { return _resume.position(); }
    // A resume agreed with the peer counts as a first part held, also
    // before any byte past it was acknowledged.
    bool hasFirstPartAtDestination() const override {
        return ZyrdtFile::hasFirstPartAtDestination() || hasResumePosition();
    }
    uint64_t getActualAmountToReceive() const { return _resume.expected(getFileSize()); }
    uint64_t getAmountReceivedRemaining() const { return _resume.remaining(getFileSize()); }
    uint64_t addAmountReceivedInFileSize(uint64_t bytes) { return _resume.add(getFileSize(), bytes); }
    bool hasPartialDirFile() const { return _partialDirFile != nullptr; }
    // Whether the resume chosen for this file holds its partial file.
    bool holdsItsPartialFile() const { return _leftoverName.empty() && _continued.isHeld(); }
    // Whether this file may continue its partial file, name in the
    // directory (device, inode): no other transfer of the process holds
    // it. The look takes this file's hold of it in the same step, so that
    // of two resumes judged at once only one finds it free; a resume not
    // chosen after all lets it go.
    bool claimPartialFile(dev_t device, ino_t directory, const std::string& name);
    // Takes the largest temporary file beside the destination that an
    // earlier run left (ZyrdtrTemporaryName::beside: written beside an
    // existing destination, or kept on abort by a run that was killed) for
    // the resume, and removes the others: its length, or none when there is
    // none. With a partial directory, for a file the partial directory does
    // not hold: an earlier run that could not keep its data there (a link,
    // another file system) wrote beside the destination.
    std::optional<uint64_t> takeLeftover();
    bool hasLeftover() const { return !_leftoverName.empty(); }
    // SefoIllegalStateException without one.
    const _zyr::_rt::ZyrFile& getPartialDirFile() const;

    void notifyWritten(uint64_t bytes) { _written64 += bytes; }
    uint64_t getWritten() const { return _written64; }

    // The size the peer offered, which no chunk and no final size may pass;
    // the file size itself becomes the final size with the last chunk.
    uint64_t getOfferedSize() const { return _offeredSize; }
    // The peer may send data for the file only once its confirmation was
    // answered with a go: set before that answer leaves, read by the thread
    // that takes the peer's chunks.
    void admitData() { _dataAdmitted.store(true, std::memory_order_release); }
    bool isDataAdmitted() const { return _dataAdmitted.load(std::memory_order_acquire); }
    // Waits for the lock on the regular file found at the destination that
    // the writer will write in place or rename the new file over, as the
    // writer would (setup's retries and stop), and keeps it for the writer
    // (ZyrdtrDestinationLock): on the file responder's thread, before the
    // file is answered with a go and admitData. Nothing without file locks,
    // without application I/O, for a file written through a temporary file
    // (atomic-like saving, a leftover continued) or one a backup moves away
    // first: their writers wait for no lock of a file another may hold.
    // False when the transfer stopped meanwhile.
    bool lockAhead(const WriterSetup& setup);

    // The writer, made on the first call: the destination's missing parents
    // are made (when the manager's document roots allow) beneath the
    // destination and given their attributes, an existing destination is
    // backed up first unless the file is written through a temporary file.
    // Without a path: VuriException (reason 0); a parent that may not or
    // cannot be made: VuriException thrown by another reason; a failed
    // backup: VuriException (reason 0) with that as cause. No writer is
    // kept on failure. created, when given, is set when the writer was made.
    ZyrdtrFileWriter* getWriterPtr(ZyrdtrDirectoryModifier& modifier, const WriterSetup& setup, ZyrdtrManager& manager,
                                   bool* created = nullptr);
    bool hasWriter() const { return _writer != nullptr; }
    // What the writer's commit by a rename left at the destination's name,
    // its owner, group and mode as the writer gave them, until the file is
    // written again; null for a file not so committed
    // (ZyrdtrFileWriter::committedStatus).
    const struct stat* committedStatus() const { return _committedStatusKnown ? &_committedStatus : nullptr; }
    bool isAtomicLikeSaving() const { return _atomicLikeSaving; }
    // Closes the writer at the file's size; a temporary file is committed
    // over the destination after the backup. A destination written in place
    // stays open, its attributes written through it, until releaseWriter.
    // The writer's digest is kept. A failure passes through and the writer
    // stays until the record goes.
    void closeWriter(ZyrdtrManager& manager);
    // Closes and lets go of what closeWriter left open; a failing close
    // passes through as closeWriter's would.
    void releaseWriter();
    // Lets go of the writer of a transfer that aborted, as the record's end
    // would (its temporary file removed or kept), and of the hold on the
    // file it replaced: their descriptors and locks go with them.
    void abandonWriter() noexcept;
    // The reader of the partial-directory file when there is one, else of
    // the destination, opened beneath its directory without following a
    // final link. Without a path: VuriException (reason 0).
    ZyrdtFileReader* getReaderPtr(const ZyrdtFileReader::Options& options, const _zyr::util::ZyruHashWrapper* digest);
    void closeReader();

    // Keeps whether creation is detected and, when so and the destination
    // exists, what it held.
    void onBeforePerformingOperation(bool detectNewFileCreation);
    // The backup of an existing destination the text's overwrite modes ask
    // for; nothing without application I/O or without a destination. A
    // failure throws VuriException thrown by another reason.
    void onBeforeOverwrite(ZyrdtrManager& manager);
    void onPrePrivilegeSeparationReverting();
    bool canDetectNewlyFileCreation() const { return _detectCreation; }
    bool isToCreateNewFile() const { return _before.empty(); }
    // SefoIllegalStateException when nothing was read before writing.
    uint16_t getModeBeforePerforming() const;

    // The packed attributes the peer sent, copied. Null data throws
    // SefoNullPointerException.
    void setFileAttributesToWrite(uint8_t kind, const uint8_t* data, uint64_t length);
    // Applies them as chosen; written is set when the mode (or all) was
    // written. Nothing without a path or without attributes. Failures throw
    // VuriException (reason 0) with the cause.
    void writeFileAttributes(const ZyrdtrAttributeChoice& choice, bool isDirectory, bool* written = nullptr);
    void writeUnixOwners(uint32_t uid, uint32_t gid);
    // With a temporary file only: the mode the replaced file had goes to
    // the new one. SefoIllegalStateException when nothing was read before.
    void keepModeOrOthersAsPossible(bool executability);
    void writeWin32ReadOnlyFromFileAttributes(uint8_t kind, const uint8_t* data, uint64_t length);

    // The 12-byte record of what writing changed (see the output's item
    // letters); all zero while the destination's attributes are not read.
    void makeItemChanges(bool checksum, bool times, bool permissions, bool owner, bool group, bool accessTimes,
                         bool creationTimes);
    void queryItemChanges(uint8_t* out) const;

    // A directory offered in the place of another entry that was put there
    // when the offer was accepted (ZyrdtrDirectoryModifier::replaceByDirectory):
    // its operation finds it and answers as the one that made it.
    void setMadeAtAcceptance() { _madeAtAcceptance = true; }
    bool isMadeAtAcceptance() const { return _madeAtAcceptance; }

    void setDeletingResultReason(uint16_t reason) { _deletingReason = reason; }
    uint16_t getDeletingResultReason() const { return _deletingReason; }
    uint16_t takeDeletingResultReason() {
        const uint16_t reason = _deletingReason;
        _deletingReason = 0;
        return reason;
    }

    // Moves file into the rsync-compatible backup directory (relative ones
    // lie under the destination, or beside it when it is a file) as
    // relative followed by suffix. For removal, a directory is deleted
    // instead (only an empty one can be). Answers whether it worked; null
    // arguments throw SefoNullPointerException.
    static bool moveToBackupDirRsyncCompatible(const _zyr::_rt::ZyrFile* file, const std::string& relative,
                                               bool forRemoval, const ZyrdtrDestination* destination,
                                               ZyrdtrManager& manager, const std::string& backupDirectory,
                                               const std::string& suffix, uint16_t* reason = nullptr);

protected:
    ZyrdtrFile(const std::string& specifier, uint64_t size, uint32_t sequence, const Backup& backup,
               const VuriAccessRightsToken* token, uint32_t sourceIndex, bool directoryEnter, bool directoryExit,
               int32_t modifyWindow);
    ~ZyrdtrFile() override;

private:
    using AttributesWrite =
        std::function<bool(const _zyr::_rt::ZyrFile& self, int descriptor, int directory, const struct stat* known)>;
    void _applyAttributes(const AttributesWrite& write);
    bool _destinationExists() const;
    // lstat of the destination entry itself: through its directory when
    // given (held beneath the destination), else by its path.
    bool _lookAtItself(const ZyrdtrBeneathDirectory* directory, struct stat& st) const;
    void _removeLeftover();
    void _holdContinued();
    // The steps of getWriterPtr, in their order: what the set-up asks, the
    // destination's parent (made when missing; null when not held), the
    // writer's settings for this file, then the writer, made once the name
    // has been looked at as the settings need; _tryMakeWriter answers
    // false when the name was found taken or given another name, for
    // another look.
    void _takeWriterSetup(const WriterSetup& setup);
    std::shared_ptr<const ZyrdtrBeneathDirectory> _openOrMakeParent(ZyrdtrDirectoryModifier& modifier,
                                                                    ZyrdtrManager& manager,
                                                                    const ZyrdtrDestination* destination);
    ZyrdtrFileWriterSettings _settingsForWriter(const ZyrdtrFileWriterSettings& requested);
    void _makeWriter(const ZyrdtrFileWriterSettings& settings, const WriterSetup& setup, ZyrdtrManager& manager,
                     const ZyrdtrDestination* destination, std::shared_ptr<const ZyrdtrBeneathDirectory> directory,
                     uint64_t generation, bool besideWhenFound);
    bool _tryMakeWriter(const ZyrdtrFileWriterSettings& chosen,
                        const std::shared_ptr<VuriTransferIOManagedContext>& budget,
                        const ZyrdtrDestination* destination,
                        const std::shared_ptr<const ZyrdtrBeneathDirectory>& directory, bool& taken, bool& otherNames);
    int64_t _destinationTime() const;
    bool _requireForSync(int line) const;
    bool _withinWindow() const;
    void _backupByRenaming(const ZyrdtrDestination& destination, const std::string& path) const;
    void _backupByMoving(ZyrdtrManager& manager, const std::string& path) const;

    Backup _backup;
    const VuriAccessRightsToken* _token;
    std::string _linkTarget;
    bool _skippedIdentLink = false;
    bool _modeAbsent = true;
    bool _numbersAbsent = true;
    uint16_t _sourceMode = 0;
    int32_t _deviceNumbers = 0;
    bool _loaded = false;
    std::optional<ZyrdtFileNames> _names;
    bool _lookTaken = false;
    std::unique_ptr<ZyrdtrAheadLook> _aheadLook;
    // noteLook's.
    struct stat _judgedLook {};
    uint64_t _judgedGeneration = 0;
    bool _judgedLookKnown = false;
    const ZyrdtrDestination* _destination = nullptr;
    std::unique_ptr<_zyr::_rt::ZyrFile> _partialDirFile;
    bool _partialDirAbsolute = false;
    std::string _leftoverName;  // in the destination's directory; empty for none
    // What a resumed file continues, held from its choice (_holdContinued).
    ZyrdtrLiveTemporaryFiles::Hold _continued;
    std::unique_ptr<ZyrdtrFileWriter> _writer;
    struct stat _committedStatus {};
    bool _committedStatusKnown = false;
    // The directory the commit renamed the file into, with committedStatus,
    // until the writer is released: the file's attributes are written there.
    std::shared_ptr<const ZyrdtrBeneathDirectory> _committedDirectory;
    // The file the commit replaced, until the writer is released: its last
    // close frees it there, after the file's last step.
    ZyrdtrReplacedFileHold _replacedHold;
    // lockAhead's, made by it; let go with the writer.
    std::unique_ptr<ZyrdtrDestinationLock> _lockedAhead;
    bool _noApplicationIO = false;
    bool _atomicLikeSaving = false;
    uint64_t _written64 = 0;
    const uint64_t _offeredSize;
    std::atomic<bool> _dataAdmitted{false};
    bool _detectCreation = false;
    sefo::io::SefoFileAttributes _before;
    uint8_t _itemChanges[ITEM_CHANGES_LENGTH_] = {};
    std::unique_ptr<ZyrdtFileReader> _reader;
    bool _digestValidation = false;
    ZyrdtDigestValue _received;
    ZyrdtDigestValue _calculated;
    ZyrdtDigestValue _written;
    bool _resumeRequested = false;
    ZyrdtResumeAmount _resume;
    // The peer's attributes to write: in the record itself when they fit,
    // as a status's form without names does, else on the heap (every file
    // a copy writes carries them).
    static constexpr size_t INLINE_ATTRIBUTES_LENGTH = 80;
    uint8_t _attributesKind = 0;
    uint64_t _attributesLength = 0;
    const uint8_t* _attributes = nullptr;
    std::unique_ptr<uint8_t[]> _attributesOnHeap;
    uint8_t _attributesInline[INLINE_ATTRIBUTES_LENGTH];
    bool _copyIfChanged = false;
    int64_t _sourceModified = 0;
    int32_t _modifyWindow;
    uint16_t _deletingReason = 0;
    bool _madeAtAcceptance = false;
};

using ZyrdtrFileRef = boost::intrusive_ptr<ZyrdtrFile>;

}  // namespace _zyr::driver::transfer::responder
