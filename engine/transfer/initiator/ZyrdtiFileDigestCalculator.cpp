/*
 * Runs a worker that takes one file at a time from the requester, digests its content, stores the
 * result in the file and tells the requester it is done. The manager must be set before setup(),
 * and setup() must have made the digest before the first file is calculated. The digest object,
 * data buffer and output array are reused from file to file, so calculations must not overlap. A
 * resume position decides whether the leading bytes or the whole file is read.
 */
#include "engine/transfer/initiator/ZyrdtiFileDigestCalculator.h"

#include <algorithm>
#include <new>

#include "engine/operations/VuriException.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/ZyrdtFileReader.h"
#include "engine/transfer/initiator/ZyrdtiFileDigestRequests.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/initiator/ZyrdtiReadingModule.h"
#include "sefo/_std/log.h"
#include "sefo/_std/pmemcpy.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoInsufficientBufferException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoStdException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "sefo/security/base/SefoDigestException.h"

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiFileDigestCalculator::TAG_;

// Writes the high half of each byte first, two digits per byte: 0x3C becomes "3c".
std::string hexOf(const uint8_t* bytes, size_t length) {
    static constexpr char DIGITS[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (size_t i = 0; i < length; ++i) {
        out.push_back(DIGITS[bytes[i] >> 4]);
        out.push_back(DIGITS[bytes[i] & 0xF]);
    }
    return out;
}

// Ends a file's reading however its digest ends; the reader goes too, so no
// descriptor is left open for a file the calculator gave up on.
class ReadingGuard {
public:
    explicit ReadingGuard(ZyrdtiFile& file) : _file(file) { _file.readingStarted(); }
    ~ReadingGuard() {
        // A destructor may run while another exception unwinds, and one escaping from it would end
        // the process. The digest methods close the reader themselves on success, so a failed
        // close there is still reported.
        try {
            _file.closeReader();
        } catch (const sefo::_rt::SefoException&) {
            // The failure that ends the calculation is the one reported.
        }
        // Comes after the catch, so the file's reading is ended even when closing the reader
        // failed.
        _file.readingEnded();
    }
    ReadingGuard(const ReadingGuard&) = delete;
    ReadingGuard& operator=(const ReadingGuard&) = delete;

private:
    ZyrdtiFile& _file;
};
}  // namespace

ZyrdtiFileDigestCalculator::ZyrdtiFileDigestCalculator() = default;

ZyrdtiFileDigestCalculator::~ZyrdtiFileDigestCalculator() {
    // The thread must be stopped and joined while this class's members still exist, since the loop
    // uses them. Only after the join is the pool flag read, as _onLoopEnded changes it too.
    stop();
    join();
    if (_memcpyPoolJoined) _mt_teardown();
}

void ZyrdtiFileDigestCalculator::setManager(ZyrdtiManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtiManager& ZyrdtiFileDigestCalculator::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

void ZyrdtiFileDigestCalculator::setup() {
    ZyrdtiManager& manager = _manager();
    _digest.reset(manager.createDiffStrictDigest(&_digestAlgorithm));
    // The flag pairs each join with one teardown: a repeated setup() does not join again, and it
    // is set only after the join returns, so a join that throws leaves no teardown owed.
    if (!_memcpyPoolJoined) {
        joinMemoryCopyPool(manager, CLAZZ);
        _memcpyPoolJoined = true;
    }
    _readerOptions = readerOptionsOf(manager, [this] { return _hasAbort(); });

    // Both options must be set for the module to be put in the paused state here; with only one of
    // them the state is left alone.
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "Done.");
}

void ZyrdtiFileDigestCalculator::start() {
    _startAs(TAG_);
}

void ZyrdtiFileDigestCalculator::_onLoopEnded() noexcept {
    if (_memcpyPoolJoined) {
        _mt_teardown();
        // Cleared so that the destructor does not tear the pool down a second time.
        _memcpyPoolJoined = false;
    }
}

uint8_t ZyrdtiFileDigestCalculator::perform() {
    return _performFrame(TAG_, ZyrdtiManager::MODULE_FILE_DIGEST_CALCULATOR_, _state,
                         "You have a security error during calculating digests of files",
                         [this] { return _performFiles(); });
}

uint8_t ZyrdtiFileDigestCalculator::_performFiles() {
    if (_requester == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    ZyrdtiFileRef file = _requester->getNextFileCalculatingDigest();
    // An empty reference means no more files will come; the manager is told before the loop gets
    // its finishing step.
    if (!file) {
        _manager().onModuleFinished(ZyrdtiManager::MODULE_FILE_DIGEST_CALCULATOR_, STEP_FINISHED_, _state);
        return STEP_FINISHED_;
    }
    _calculate(*file);
    // Must follow _calculate, because the notice hands back the file returned last as digested. If
    // the calculation throws, the notice is not sent.
    _requester->notifyFileDigestCalculationFinished();
    return STEP_PROGRESS_;
}

void ZyrdtiFileDigestCalculator::_calculate(ZyrdtiFile& file) {
    if (!_digest) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    // Declared before the steps that can throw, so each way out of this method closes the reader
    // and ends the reading.
    ReadingGuard reading(file);
    _statistics.startCalculation();
    // Clears what an earlier file may have left behind, such as one that failed halfway through
    // its updates.
    _digest->reset();
    const uint64_t resume = file.getResumePosition();
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "calculate (seq=%u, resume_pos=%llu) ...", file.getSequence(),
                  static_cast<unsigned long long>(resume));
    _setupDataBuffer();
    ZyrdtFileReader& reader = _openReader(file);
    // With a resume position of 150000, _digestLeading asks for 65536, 65536 and then 18928 bytes.
    // Position 0 means nothing is being resumed, so the whole file is digested.
    const uint64_t digested = resume != 0 ? _digestLeading(file, reader, resume) : _digestWhole(file, reader);
    size_t length = 0;
    try {
        // The return value is the digest's real length, which may be less than the 256 bytes of
        // _output. Either failure is rethrown with reason 0 and the original exception as its
        // cause.
        length = static_cast<size_t>(_digest->hash(_output, sizeof _output));
    } catch (const sefo::security::SefoDigestException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    } catch (const sefo::_rt::SefoInsufficientBufferException& e) {
        throw VuriException(CLAZZ, __LINE__, &e, static_cast<uint16_t>(0));
    }
    _statistics.endCalculation(digested);
    file.setDigest(_output, static_cast<uint16_t>(length), _digestAlgorithm);
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "calculate done (seq=%u, resume_pos=%llu, checksum=%s).", file.getSequence(),
                  static_cast<unsigned long long>(resume), hexOf(_output, length).c_str());
}

// Digests of files are read into a plain buffer; direct aligned file I/O
// has none to offer and is refused.
void ZyrdtiFileDigestCalculator::_setupDataBuffer() {
    ZyrdtiManager& manager = _manager();
    if (manager.getFileIOExtensionDirect() && manager.canPerformAlignmentFileIO())
        throw sefo::_rt::SefoUnsupportedOperationException(CLAZZ, __LINE__);
    // The buffer is allocated for the first file and kept for those that follow.
    if (_dataBuffer && _dataBufferSize == DATA_BUFFER_SIZE_) return;
    // The nothrow form returns null, which lets the failure be reported as a SefoStdException with
    // class and line.
    _dataBuffer.reset(new (std::nothrow) uint8_t[DATA_BUFFER_SIZE_]);
    if (!_dataBuffer) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    _dataBufferSize = DATA_BUFFER_SIZE_;
}

ZyrdtFileReader& ZyrdtiFileDigestCalculator::_openReader(ZyrdtiFile& file) {
    ZyrdtiManager& manager = _manager();
    // Works on a copy, so the direct setting chosen for this file's size does not carry over into
    // the module's shared options.
    ZyrdtiFile::ReaderOptions options = _readerOptions;
    options.direct = manager.usesLocalFileIOAlignment(static_cast<int64_t>(file.getActualAmountToSend()));
    ZyrdtFileReader* reader = file.getReaderPtr(options, nullptr, false);
    if (reader == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    return *reader;
}

// The first wanted bytes, or the whole of a shorter file.
uint64_t ZyrdtiFileDigestCalculator::_digestLeading(ZyrdtiFile& file, ZyrdtFileReader& reader, uint64_t wanted) {
    if (wanted == 0) throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
    uint64_t digested = 0;
    while (digested < wanted) {
        // The minimum is taken in 64 bits before narrowing to size_t. It also keeps reads within
        // the wanted bytes, so the subtraction cannot wrap below zero.
        const size_t ask = static_cast<size_t>(std::min<uint64_t>(_dataBufferSize, wanted - digested));
        const size_t n = reader._read(_dataBuffer.get(), ask);
        if (n == 0) break;
        _digest->update(_dataBuffer.get(), n);
        digested += n;
    }
    file.closeReader();
    return digested;
}

uint64_t ZyrdtiFileDigestCalculator::_digestWhole(ZyrdtiFile& file, ZyrdtFileReader& reader) {
    uint64_t digested = 0;
    for (;;) {
        // Reads until a read returns nothing rather than trusting a recorded size, so the returned
        // count is what was really digested.
        const size_t n = reader._read(_dataBuffer.get(), _dataBufferSize);
        if (n == 0) break;
        _digest->update(_dataBuffer.get(), n);
        digested += n;
        bool abandon = false;
        // Asked after each piece, so a file can be given up partway. The exception then keeps a
        // partial digest from being stored in the file.
        file.checkAbortReading(abandon);
        if (abandon) {
            file.closeReader();
            throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
        }
    }
    file.closeReader();
    return digested;
}

}  // namespace _zyr::driver::transfer::initiator
