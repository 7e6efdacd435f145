#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/transfer/reading/ZyrdtFileLockWait.h"
#include "engine/transfer/responder/writer/ZyrdtrDestinationLock.h"
#include "engine/transfer/responder/destination/ZyrdtrLiveTemporaryFiles.h"
#include "engine/transfer/responder/writer/ZyrdtrAllocationAhead.h"
#include "engine/transfer/responder/writer/ZyrdtrReplacedFileHold.h"

namespace sefo::io {
class SefoFile;
}
namespace _zyr::driver::transfer {
class VuriTransferIOManagedContext;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrBeneathDirectoryCache;
class ZyrdtrDestination;
class ZyrdtrTemporaryName;

// How one destination file is to be written, as the receiving side's settings
// and the file's record decide it.
struct ZyrdtrFileWriterSettings {
    bool useFileLock = false;
    uint32_t lockRetries = 0;
    uint32_t lockRetryInterval = 0;  // seconds
    // The transfer's stop: a wait for a file lock another process holds
    // gives up at it. Waited on only while the writer is made.
    ZyrdtStopWait stopped;
    // The lock waited for on the file found at the destination before its
    // data was asked for, if any (owned by the file's record): the file it
    // covers is taken as locked, or as refused, without a wait of its own;
    // the file replaced keeps it through its descriptor, taken over.
    ZyrdtrDestinationLock* lockedAhead = nullptr;
    bool atomicLikeSaving = false;  // for this file
    std::string temporaryPrefix;
    std::string temporarySuffix;
    uint16_t randomPrefixLength = 0;
    uint16_t randomSuffixLength = 0;
    std::string temporaryDirectory;
    bool rsyncCompatible = false;
    std::string partialDirectory;
    bool keepOnAbort = false;
    bool keepOnPartialDirectory = false;
    bool rejectOverwriteOfTemporaryFile = false;
    bool overwriteTemporaryFile = false;
    bool effectiveAccessValidation = false;
    bool rsyncCompatible2 = false;
    bool noApplicationIO = false;
    bool resumed = false;
    // The temporary and partial directories are the peer's (the accepting
    // side of an upload): only names relative to the destination are taken.
    bool settingsFromPeer = true;
    // Writing in place was asked for: a destination that exists is written
    // as it is, not beside it.
    bool inPlace = false;
    // The permission bits a file made here gets before the umask: the
    // source's, as cp and rsync give a new file; 0666 when they are unknown.
    mode_t newFileMode = 0666;
    // A destination that exists is written through a temporary file beside
    // it (with atomicLikeSaving) in place of in place: an abort leaves the
    // destination as it was, and the data received so far beside it under
    // the temporary name, where a resumed run continues it.
    bool besideExisting = false;
    // The destination is a directory that the file replaces (a mirror whose
    // source turned a folder into a file): it stays until the file is
    // complete, the commit exchanges the two in one rename and then removes
    // the old tree.
    bool replacesDirectory = false;
    // With resumed, and no partial directory: the temporary file beside the
    // destination that an earlier run left, continued and then committed.
    std::string resumeName;
    // The size the file is to have once written (the size offered for it);
    // 0 when not known.
    uint64_t expectedSize = 0;
    // The caller did not look at the destination's name and took it for
    // free: the file is made exclusively, and a name found taken fails the
    // writer with NameTaken (nothing made, nothing opened), so that the
    // caller looks at what is there and decides as it does for an entry it
    // found. Only for a file written in place and not resumed.
    bool unlooked = false;
    // Under document roots: a destination found with more than one name is
    // not written in place, since another name may lie outside them and
    // would change with it; the writer throws OtherNames (nothing written),
    // a resumed one fails as access denied.
    bool oneNameInPlace = false;
    // The caller's look at the destination found the regular file that this
    // one is written beside and renamed over, and nothing moves it away
    // before the commit (no backup): the completed file takes that file's
    // owner and mode from this look rather than from one of its own.
    bool replacedLooked = false;
    struct stat replaced {};
    // The transfer deletes what the source lacks from the destination: the
    // temporary or partial file (or the leftover continued) is held as this
    // run's own (ZyrdtrLiveTemporaryFiles) for as long as the writer lives,
    // and a copy made to commit it for as long as it is there, so that the
    // mirror's listing never takes them for extraneous.
    bool mirrored = false;
};

// Writes the contents of one destination file on the receiving side: the
// destination itself, or a temporary file that is committed over it by one
// rename once the file is complete. Every directory it touches is reached
// beneath the transfer's destination (ZyrdtrBeneathDirectory) and every file
// is opened without following a final symbolic link; a temporary file is
// created exclusively with mode 0600. Each write grant is one write(2) of the
// chunk's own buffer; the file's digest is computed before, by the digest
// stage in front of the data chunk writer. Without
// application I/O nothing is opened; "/dev/null" is written as a device.
//
// Deleting an unfinished writer is the abort: the temporary file is removed,
// or kept in the partial directory, or (keep on abort without a partial
// directory, where no destination is there) left beside the destination
// under a temporary name, as it is also (written
// beside an existing destination, or beside it since the partial directory
// could not hold it) left beside it under its temporary name;
// a file that received nothing leaves nothing, no empty partial directory
// either. A destination that exists is never replaced by partial data, nor
// truncated unless writing in place was asked for. A file whose
// data a partial directory keeps is written there under its own name from
// the start, so that a run that ends without an abort (killed) leaves it
// where a resumed run continues it.
class ZyrdtrFileWriter {
public:
    // Thrown by the constructor with unlooked set when the destination's
    // name is taken.
    struct NameTaken {};
    // Thrown by the constructor with oneNameInPlace set when the destination
    // to be written in place has another name.
    struct OtherNames {};

    static constexpr uint16_t REASON_TEMPORARY_FILE_ = 0xA014;
    static constexpr uint16_t REASON_COMMIT_FAILED_ = 0xA015;

    // destination: absolute. transferDestination: the transfer's destination
    // (a directory, or a single file); null makes destination's directory the
    // one everything stays beneath. budget: the
    // transfer's write budget; null for no limit. directory, when given, is
    // destination's directory as the caller has just taken it from
    // transferDestination's held directories (tryOpenHeldDirectory), so
    // that it is not looked up a second time for the same file.
    ZyrdtrFileWriter(const sefo::io::SefoFile& destination, std::shared_ptr<VuriTransferIOManagedContext> budget,
                     const ZyrdtrFileWriterSettings& settings, const ZyrdtrDestination* transferDestination,
                     std::shared_ptr<const ZyrdtrBeneathDirectory> directory = nullptr);
    virtual ~ZyrdtrFileWriter();
    ZyrdtrFileWriter(const ZyrdtrFileWriter&) = delete;
    ZyrdtrFileWriter& operator=(const ZyrdtrFileWriter&) = delete;

    int64_t _offset();
    void _seek(long long position);
    // alignedLength is for aligned writing, which this platform never uses.
    void _write(const void* data, size_t length, size_t alignedLength);
    // Whether _writeGathered may take this file's bytes: written through
    // its descriptor, under no write budget.
    bool _gathers() const;
    // As _write for the bytes of parts in their order, length in all, in
    // one system call where the kernel takes them all; parts is used up.
    void _writeGathered(std::vector<iovec>& parts, size_t length);
    // As _write, with the length bytes at offset of the open file source
    // in place of bytes in memory: copied in the kernel (copy_file_range)
    // where it can, through memory where it cannot. A source that ends
    // before them fails the write.
    void _copyFrom(int source, int64_t offset, size_t length);
    // Writes out and closes; a temporary file is synced to disk first.
    void _close(int64_t fileSize);
    void onSavingCompleted();
    // Commits the temporary file over the destination; true when it did.
    bool fixAtomicLikeSaving();
    // A file written beside the one it was to replace that cannot take its
    // place (the backup of the one found failed) goes with the writer: no
    // later run is to continue or commit it.
    void dropKeptBeside() { _keepBeside = false; }
    void onPrePrivilegeSeparationReverting();

    bool keepOnPartialDirectory() const { return _keepOnPartialDirectory; }
    // The open descriptor of a destination written in place (not through a
    // temporary file, nor a device), until _close; -1 otherwise.
    int inPlaceDescriptor() const { return _inPlace ? _fd : -1; }
    // The status of a destination this writer made (exclusively, in place)
    // as it was once locked, until _close: its owner, group and mode are
    // still those (writing changes none of them for a file made without
    // set-id bits); null for any other file, or without file locks.
    const struct stat* madeStatus() const {
        return _fd >= 0 && _inPlace && _made && _lockedStatusKnown ? &_lockedStatus : nullptr;
    }

    // The status of the temporary file this writer committed by renaming it
    // over the destination, with the owner and mode it gave the file as it
    // closed (no set-id bits among them), which the rename keeps: what a
    // look at the destination would find of them now, but for another
    // process's changes since. Null for any other file, and before the
    // commit.
    const struct stat* committedStatus() const { return _committedByRename ? &_givenStatus : nullptr; }
    // The directory that the commit renamed the file into, as this writer
    // held it (its name there is the destination's), while committedStatus
    // is known; null otherwise.
    const std::shared_ptr<const ZyrdtrBeneathDirectory>& committedDirectory() const {
        static const std::shared_ptr<const ZyrdtrBeneathDirectory> none;
        return _committedByRename ? _destinationDirectory : none;
    }

    // The file the commit replaced, held past the rename (see
    // ZyrdtrReplacedFileHold), handed over once; nothing held otherwise.
    ZyrdtrReplacedFileHold takeReplacedHold() { return std::move(_replacedHold); }

    // The path of the file being written (the temporary file when there is
    // one); empty without application I/O.
    const std::string& getWritingPath() const { return _writingPath; }

private:
    void _setupAwaringAtomicLikeSaving(const sefo::io::SefoFile& destination, const ZyrdtrFileWriterSettings& s);
    std::string _setupTemporaryDirectory(const std::string& setting, bool relativeToFile,
                                         const ZyrdtrFileWriterSettings& s);
    // A temporary directory on another file system than the destination's
    // gives way to the destination's own directory.
    void _keepTemporaryDirectoryOnDestinationFileSystem();
    void _setupPartialDirectory(const ZyrdtrFileWriterSettings& s);
    std::string _directoryOf(const std::string& setting, bool relativeToFile, bool fromPeer) const;
    void _openTemporaryFile(const ZyrdtrFileWriterSettings& s);
    // The two ways of _openTemporaryFile: a resumed file continues what an
    // earlier run left (only a regular file of this user with one name);
    // another is made exclusively under the first free name of names.
    void _continueTemporaryFile(const ZyrdtrFileWriterSettings& s);
    void _createTemporaryFile(const ZyrdtrTemporaryName& names, const ZyrdtrFileWriterSettings& s);
    bool _openPartialFile();
    std::unique_ptr<ZyrdtrBeneathDirectory> _makePartDir(size_t* made) const;
    void _openDestination(const ZyrdtrFileWriterSettings& s);
    void _lockFile(const ZyrdtrFileWriterSettings& s);
    void _lockReplaced(const ZyrdtrFileWriterSettings& s);
    void _releaseReplacedLock() noexcept;
    // Whether the exclusive lock on fd was had within the retries (0: waited
    // for); another failure than a lock held elsewhere throws, and so does
    // the transfer stopping meanwhile.
    static bool _lockExclusively(int fd, const std::string& path, const ZyrdtrFileWriterSettings& s);
    size_t _acquire(size_t length);
    void _writeAll(const uint8_t* data, size_t length);
    bool _removeTempFile(bool keep, bool removeOnPartialDirectoryFailure);
    // The steps of _removeTempFile's rename of the temporary file to target
    // (the destination's directory, or partial, the partial directory made
    // with madeLevels levels): the rename, then its failure (true where a
    // copy committed the file instead, else it throws) or what follows it.
    bool _renameTempFile(const ZyrdtrBeneathDirectory& target, const ZyrdtrBeneathDirectory* partial, size_t madeLevels,
                         const std::string& temporaryPath);
    bool _renameTempFileFailed(const ZyrdtrBeneathDirectory& target, const ZyrdtrBeneathDirectory* partial,
                               size_t madeLevels, int error, const std::string& temporaryPath);
    void _settleRenamedTempFile(const ZyrdtrBeneathDirectory& target, bool exchange, const struct stat& made,
                                const std::string& targetPath, const std::string& temporaryPath);
    bool _keptBeside();
    bool _keptBesideOnAbort();
    // name held in directory as this run's own, with mirrored or when it is
    // a partial file under the destination's own name; nothing held
    // otherwise.
    ZyrdtrLiveTemporaryFiles::Hold _heldIn(const ZyrdtrBeneathDirectory& directory, const std::string& name) const;
    // The temporary file is a regular file with data in it.
    bool _holdsData() const;
    void _commitByCopy(const ZyrdtrBeneathDirectory& target);
    void _removeStalePartial();
    // Deletes the temporary file; false when it is still there.
    bool _cleanTempFile();
    void _cleanTempDir();
    void _checkRf() const;
    void _closeDescriptor();

    std::shared_ptr<VuriTransferIOManagedContext> _budget;
    bool _noApplicationIO = false;
    bool _device = false;
    std::mutex _positionLock;
    int64_t _position = 0;
    int _fd = -1;
    // The descriptor's offset as the writer last set or read it (0 once
    // opened), so that writing in order asks the kernel for nothing; -1 when
    // it must be asked, as after a write that appends.
    int64_t _fileOffset = 0;
    bool _appending = false;
    // The file's blocks, allocated ahead of its writing.
    ZyrdtrAllocationAhead _allocation;
    // The destination opened in place was empty already: no truncation,
    // which on some file systems would make the close start write-back.
    bool _openedEmpty = false;
    bool _locked = false;
    // The destination itself is written (_openDestination).
    bool _inPlace = false;
    // The destination was made here, exclusively.
    bool _made = false;
    // The file's status, taken once it was locked.
    struct stat _lockedStatus {};
    bool _lockedStatusKnown = false;
    // A temporary file's status as it closed: what the commit renames.
    struct stat _closedStatus {};
    bool _closedStatusKnown = false;
    // Its status with the owner and mode it was given as it closed, when
    // known and without set-id bits; the file was committed by a rename.
    struct stat _givenStatus {};
    bool _givenStatusKnown = false;
    bool _committedByRename = false;

    std::string _root;  // everything the writer touches stays beneath it
    // The transfer's directories, held open beneath _root; null without a
    // transfer's destination.
    std::shared_ptr<ZyrdtrBeneathDirectoryCache> _directories;
    std::shared_ptr<const ZyrdtrBeneathDirectory> _destinationDirectory;
    std::string _destinationName;
    std::shared_ptr<const ZyrdtrBeneathDirectory> _temporaryDirectory;  // with a temporary file only
    // The temporary directory set lay on another file system: the file is
    // written in the destination's directory instead.
    bool _temporaryDirectoryElsewhere = false;
    std::string _temporaryName;
    ZyrdtrLiveTemporaryFiles::Hold _ownTemporary;  // see _heldIn
    std::string _partialDirectory;                 // path; empty for none
    size_t _partialDirectoryOwnLevels = 0;         // levels of a relative setting
    std::string _writingPath;
    bool _temporary = false;
    bool _savingCompleted = false;
    bool _keepOnAbort = false;
    bool _keepOnPartialDirectory = false;
    // The temporary file lies beside the destination and stays there on an
    // abort (besideExisting, or a resumed leftover).
    bool _keepBeside = false;
    bool _replacesDirectory = false;
    // Whether something had the destination's name as the file closed, and
    // whether it was a regular file.
    bool _replacesEntry = false;
    bool _replacesFile = false;
    ZyrdtrReplacedFileHold _replacedHold;
    // A descriptor of the file being replaced, open only to hold its lock
    // until the rename is over (_lockReplaced), when the hold of the file
    // replaced takes it over; -1 otherwise.
    int _replacedLockFd = -1;
    // The regular file the caller found at the destination's name, when it
    // looked (replacedLooked).
    bool _replacedLooked = false;
    struct stat _replaced {};
    // A write or the close of the file failed (a full disk, a quota).
    bool _writeFailed = false;
    mode_t _newFileMode = 0666;
    bool _mirrored = false;
    // The partial directory could not be made or lies on another file
    // system than the destination: the file is written beside it.
    bool _partialDirectoryUnusable = false;
    // The partial file an earlier run left under the file's name, which this
    // run did not continue: removed once the file is committed.
    bool _stalePartial = false;
    // How many levels of the temporary directory, from itself up, are
    // removed once empty after the file has left it.
    size_t _temporaryDirectoryLevels = 0;
};

}  // namespace _zyr::driver::transfer::responder
