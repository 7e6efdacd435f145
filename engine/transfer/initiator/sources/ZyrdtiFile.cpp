/*
 * Keeps one entry of a sending transfer consistent while workers read it and notices about it
 * arrive. A state passed to updateState first goes through ordered(), under the record lock, so
 * the data and end notices may come in either order. Workers bracket their reading with
 * readingStarted and readingEnded, and waitForNoReadingReference blocks until their count is back
 * at zero; the same lock guards that count. The reader is made on demand by getReaderPtr and stays
 * until closeReader or the end of the record.
 */
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

#include <unistd.h>

#include <chrono>

#include "engine/operations/VuriException.h"
#include "engine/transfer/reading/ZyrdtAllocation.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/output/ZyrdtRecordLock.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoScopeGuard.h"

namespace _zyr::driver::transfer::initiator {

namespace {
// The sending side's older log tag names this class.
constexpr const char* CLAZZ = "_zyr::driver::initiator::ZyrdiFile";
// The longest a waiter for the last reader sleeps before it looks again.
constexpr std::chrono::milliseconds READERS_LEFT_WAIT{16};

// The state to store for a new one, keeping the data and end states in
// order whichever notice comes first.
uint8_t ordered(uint8_t current, uint8_t state) {
    // Supply finished (0x7D) arriving on a stored 0x7E gives STATE_COMPLETED_, and so does 0x7E
    // arriving on 0x7D; whichever of the two comes first is stored as it is.
    switch (state) {
        case ZyrdtiFile::STATE_TRANSFER_:
            // The range test relies on the three end states being consecutive, 0x7C to 0x7E.
            if (current >= ZyrdtiFile::STATE_READ_FINISHED_ && current <= ZyrdtiFile::STATE_WFIN_RECEIVED_)
                return current;
            return state;
        case ZyrdtiFile::STATE_READ_FINISHED_:
            if (current == ZyrdtiFile::STATE_SUPPLY_FINISHED_ || current == ZyrdtiFile::STATE_WFIN_RECEIVED_)
                return current;
            return state;
        case ZyrdtiFile::STATE_SUPPLY_FINISHED_:
            return current == ZyrdtiFile::STATE_WFIN_RECEIVED_ ? ZyrdtiFile::STATE_COMPLETED_ : state;
        case ZyrdtiFile::STATE_WFIN_RECEIVED_:
            return current == ZyrdtiFile::STATE_SUPPLY_FINISHED_ ? ZyrdtiFile::STATE_COMPLETED_ : state;
        default:
            // A state without a case of its own, such as an error or a rejection, replaces
            // whatever is stored.
            return state;
    }
}

bool failed(uint8_t state) {
    return state == ZyrdtiFile::STATE_ERROR_ || state == ZyrdtiFile::STATE_REJECTED_;
}
}  // namespace

boost::intrusive_ptr<ZyrdtiFile> ZyrdtiFile::createInstance(
    _zyr::_rt::ZyrFile&& file, uint32_t sequence, const std::string& specifier, const std::string& linkTargetName,
    bool pathSpecifier, bool relativeSpecifier, bool asDirectory, bool asLink, bool asDevice, bool asSpecial,
    uint32_t sourceIndex, bool directoryEnter, bool directoryExit, bool includesSourceDirectoryName) {
    return allocateOrThrow(CLAZZ, __LINE__, [&] {
        // The false keeps intrusive_ptr from adding a hold: the new record already counts one for
        // its creator, and a second would never be given back.
        return boost::intrusive_ptr<ZyrdtiFile>(
            new ZyrdtiFile(std::move(file), sequence, specifier, linkTargetName, pathSpecifier, relativeSpecifier,
                           asDirectory, asLink, asDevice, asSpecial, sourceIndex, directoryEnter, directoryExit,
                           includesSourceDirectoryName),
            false);
    });
}

ZyrdtiFile::ZyrdtiFile(_zyr::_rt::ZyrFile&& file, uint32_t sequence, const std::string& specifier,
                       const std::string& linkTargetName, bool pathSpecifier, bool relativeSpecifier, bool asDirectory,
                       bool asLink, bool asDevice, bool asSpecial, uint32_t sourceIndex, bool directoryEnter,
                       bool directoryExit, bool includesSourceDirectoryName)
    : ZyrdtFile(specifier, std::move(file), sequence, sourceIndex, asLink, directoryEnter, directoryExit,
                includesSourceDirectoryName),
      _pathSpecifier(pathSpecifier),
      _relativeSpecifier(relativeSpecifier),
      _linkTargetName(linkTargetName),
      _names(*this) {
    _setKind(asDirectory, asLink, asDevice, asSpecial);
}

ZyrdtiFile::~ZyrdtiFile() = default;

uint8_t ZyrdtiFile::updateState(uint8_t state, uint8_t* previous) {
    // Reading the current state and storing the ordered one share one lock. Otherwise supply
    // finished and the peer's write-finished notice could both read the older state, and neither
    // would store STATE_COMPLETED_.
    ZyrdtRecordLock held(*this);
    const uint8_t stored = ordered(getState(), state);
    _updateState(stored, previous);
    return stored;
}

uint8_t ZyrdtiFile::updateState(uint8_t state, uint16_t reason, uint8_t* previous) {
    ZyrdtRecordLock held(*this);
    const uint8_t stored = ordered(getState(), state);
    _updateState(stored, reason, previous);
    return stored;
}

std::string ZyrdtiFile::getReportedLinkTarget() const {
    // The text the offer carried, as the walk read it. Read again when the
    // file ends, a link replaced meanwhile told another target, or, where a
    // folder now stood, threw out of the peer's answer and ended the session.
    return isToPerformAsLink() ? _linkTargetName : std::string();
}

ZyrdtiFile::ReportedAttributes ZyrdtiFile::getReportedAttributes() const {
    if (!hasFileAttributes()) return {};
    struct timespec modified {};
    return {getMode(), getUID(), getGID(), getMTime(&modified)};
}

void ZyrdtiFile::setDigest(const uint8_t* bytes, uint16_t length, uint8_t algorithm) {
    _digest.set(CLAZZ, bytes, length, algorithm);
}

void ZyrdtiFile::setResume(uint64_t position, bool reducesAmount) {
    _resume.set(CLAZZ, getFileSize(), position, reducesAmount);
}

ZyrdtFileReader* ZyrdtiFile::getReaderPtr(const ReaderOptions& options, const _zyr::util::ZyruHashWrapper* digest,
                                          bool seekToResume, bool* made, const std::function<int()>& openBeneath) {
    // Only the call that makes the reader uses the options, digest and seek request. Later calls
    // return the reader as it stands and leave made untouched, so the caller must have set it to
    // false itself.
    if (_reader) return _reader.get();
    if (openBeneath) {
        // The reader opens the file again through its descriptor, which
        // names what was opened, not a path.
        const int fd = openBeneath();
        {
            // Closes the descriptor when making the reader throws; after dismiss() the plain close
            // below does it instead, so it is closed once either way. Descriptor 7 is opened again
            // as /proc/self/fd/7.
            sefo::_rt::SefoScopeGuard undo([&] { ::close(fd); });
            _reader = ZyrdtFileReader::create(CLAZZ, sefo::io::SefoFile("/proc/self/fd/" + std::to_string(fd)), options,
                                              digest, static_cast<int64_t>(getFileSize()));
            undo.dismiss();
        }
        ::close(fd);
    } else {
        _reader = ZyrdtFileReader::create(CLAZZ, _getFile(), options, digest, static_cast<int64_t>(getFileSize()));
    }
    if (seekToResume && _resume.position() != 0) _reader->seek(static_cast<int64_t>(_resume.position()));
    if (made != nullptr) *made = true;
    return _reader.get();
}

// Pointers handed out by getReaderPtr end here. A second call does nothing, and a later
// getReaderPtr makes a new reader.
void ZyrdtiFile::closeReader() {
    if (!_reader) return;
    _reader->_close();
    _reader.reset();
}

void ZyrdtiFile::checkAbortReading(bool& abort) {
    if (!_reader) return;
    ZyrdtRecordLock held(*this);
    // Abort is only ever set, never cleared, so a caller's earlier abort survives.
    if (failed(getState())) abort = true;
}

void ZyrdtiFile::readingStarted() {
    ZyrdtRecordLock held(*this);
    // Thrown before the count goes up, so a refused worker leaves nothing for
    // waitForNoReadingReference to wait on.
    if (failed(getState())) throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    ++_readingCount;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "readingCount++ : %d", _readingCount);
}

void ZyrdtiFile::readingEnded() {
    ZyrdtRecordLock held(*this);
    --_readingCount;
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "readingCount-- : %d", _readingCount);
    if (_readingCount <= 0 && _readersLeft) _readersLeft->notify_all();
}

void ZyrdtiFile::waitForNoReadingReference() {
    ZyrdtRecordLock held(*this);
    // The wait gives up the record lock while it sleeps; without that, readingEnded could not
    // lower the count. The loop tests the count after each wake-up, so neither a timeout nor a
    // spurious wake-up ends it early.
    if (_readingCount > 0 && !_readersLeft) {
        allocateOrThrow(CLAZZ, __LINE__, [&] { _readersLeft = std::make_unique<std::condition_variable_any>(); });
    }
    while (_readingCount > 0) _readersLeft->wait_for(held, READERS_LEFT_WAIT);
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "readingCount wait : %d", _readingCount);
}

void ZyrdtiFile::addDirectory(ZyrdtiDirectory* directory) {
    if (directory == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Owned before the vector grows, so the directory is deleted if push_back throws.
    std::unique_ptr<ZyrdtiDirectory> owned(directory);
    allocateOrThrow(CLAZZ, __LINE__, [&] { _directories.push_back(std::move(owned)); });
}

}  // namespace _zyr::driver::transfer::initiator
