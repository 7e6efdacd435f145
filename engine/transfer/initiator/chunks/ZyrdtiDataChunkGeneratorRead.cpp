// The data-chunk generator's reading: one file into chunks, each in a
// payload buffer that the chunk and then the session own.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <memory>
#include <new>
#include <utility>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/runtime/process/ZyrSystem.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/reading/ZyrdtFileReader.h"
#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"
#include "engine/transfer/initiator/chunks/ZyrdtiChunkSigner.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunk.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGenerator.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoException.h"
#include "sefo/rt/SefoStdException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiDataChunkGenerator::TAG_;
constexpr uint32_t SESSION_RETRY_MICROSECONDS = 2000;
constexpr uint32_t WINDOW_WAIT_MICROSECONDS = 16000;

// A payload buffer until a chunk takes it.
struct PayloadRelease {
    void operator()(uint8_t* buffer) const { _zyr::_rt::ZyrSystem::releasePayloadBuffer(buffer); }
};
using PayloadBuffer = std::unique_ptr<uint8_t, PayloadRelease>;

// What a local copy's window counted for one read and no chunk carries on
// (the rest of a short read, or everything when the read fails) goes back
// to it at once; the chunk's own bytes go back when the writer is done.
class WindowShare {
public:
    WindowShare(ZyrdtLocalCopyWindow* window, size_t counted) : _window(window), _counted(counted) {}
    ~WindowShare() { _giveBack(_counted); }
    WindowShare(const WindowShare&) = delete;
    WindowShare& operator=(const WindowShare&) = delete;
    void carried(size_t bytes) {
        _giveBack(_counted - std::min(bytes, _counted));
        _counted = 0;
    }

private:
    void _giveBack(size_t bytes) {
        if (_window != nullptr && bytes != 0) _window->release(bytes);
    }
    ZyrdtLocalCopyWindow* _window;
    size_t _counted;
};

// A file that cannot be read beneath its document root: refused (0xA003),
// gone (0xA001), a folder now (0xA009), which is no refusal, or one whose
// opening or status meets an I/O error (0xA008), as a read without roots
// fails.
}  // namespace

std::function<int()> ZyrdtiDataChunkGenerator::_beneathRootOpener(const ZyrdtiFile& file,
                                                                  const ZyrdtiFile::ReaderOptions& options) {
    ZyrdtiManager& manager = _manager();
    if (options.noApplicationIO || options.usingSpecialDevices || !manager.hasDocumentRoots()) return {};
    // Under document roots a file is read only beneath the root that holds
    // it, as it was checked: a folder on the way swapped for a link since,
    // or a link at the file's place that was not asked to be followed,
    // leads the read nowhere outside the root (the kernel refuses it).
    return [&manager, &file] {
        const bool followLinks = manager.isCopySymbolicLink();
        try {
            const int fd = manager.openBeneath(file, O_RDONLY | O_NOCTTY | O_NONBLOCK | (followLinks ? 0 : O_NOFOLLOW),
                                               0, followLinks);
            struct stat st {};
            if (::fstat(fd, &st) != 0) {
                const sefo::io::SefoIOException cause(CLAZZ, __LINE__, "The file's status could not be read.", errno);
                ::close(fd);
                throw VuriException(CLAZZ, __LINE__, &cause, ZyrpReasonCodes::REASON_READ_ERROR);
            }
            if (!S_ISREG(st.st_mode)) {
                ::close(fd);
                throw VuriException(
                    CLAZZ, __LINE__,
                    S_ISDIR(st.st_mode) ? ZyrpReasonCodes::REASON_IS_DIR : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
            }
            return fd;
        } catch (const sefo::io::SefoIOException& e) {
            throw VuriException(CLAZZ, __LINE__, &e,
                                e.getErrno() == ENOENT ? ZyrpReasonCodes::REASON_FILE_NOT_FOUND
                                : e.getErrno() == EIO  ? ZyrpReasonCodes::REASON_READ_ERROR
                                                       : ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED);
        }
    };
}

uint8_t ZyrdtiDataChunkGenerator::_readCurrentFile() {
    ZyrdtiManager& manager = _manager();
    ZyrdtiFile& file = *_currentFile;
    ZyrdtiFile::ReaderOptions options = _readerOptions;
    options.direct = _localAlignment;
    options.async = _asynchronous;
    options.announce = _firstReader;
    if (_firstReader) _session().restartSendPace();
    options.dataOffset = static_cast<size_t>(_measuringOffset);
    // What is sent is what was listed, however the file changes meanwhile.
    options.endsAtSize = true;
    bool made = false;
    // The reader keeps the file digest only where no supplier runs it.
    ZyrdtFileReader* reader = file.getReaderPtr(options, _skipSupplier ? _fileDigest.get() : nullptr, _resuming, &made,
                                                _beneathRootOpener(file, options));
    if (made) {
        _lentSource.reset();
        _lendingTried = false;
        _fileDigestStarts = true;
        manager.notifyFileReadStarted(&file);
        _position = static_cast<uint64_t>(reader->offset());
        _asynchronous = _asynchronous && reader->hasAsyncLinux();
    }
    _firstReader = false;
    if (_measuringData && _measuringDataLength != 0 && made) {
        _measuringOffset = _measuringOffset + 1 > _measuringDataLength ? 0 : _measuringOffset + 1;
    }

    const uint64_t fileSize = file.getFileSize();
    uint64_t stepBytes = 0;
    for (;;) {
        if (stepBytes > STEP_READ_LIMIT_) return STEP_PROGRESS_;
        bool end = false;
        _statistics.startReadChunk();
        const size_t got = _readDataChunk(*reader, fileSize, end);
        _statistics.endReadChunk(got);
        _position += got;
        manager.notifyFileRead(&file, got);
        bool abandon = std::exchange(_droppedForFailedFile, false);
        if (end && !abandon) {
            _closeCurrentFile(0, true, true);
            return STEP_PROGRESS_;
        }
        if (!abandon) file.checkAbortReading(abandon);
        if (abandon) {
            _closeCurrentFile(0, false, false);
            return STEP_PROGRESS_;
        }
        stepBytes += got;
        _throwOnAbort(__LINE__);
    }
}

size_t ZyrdtiDataChunkGenerator::_chunkRequest() {
    uint32_t blockSize = 0;
    bool announce = false;
    {
        std::lock_guard<std::mutex> guard(_mutex);
        blockSize = _blockSize;
        announce = _blockSizePending;
        _blockSizePending = false;
    }
    if (announce) _session().requestContentBlockSizeUsing(blockSize);

    const size_t request = _session().cutToSendLimit(std::min(blockSize, ZyrdtiManager::CHUNK_DATA_MAXIMUM_));
    if (!_skipSupplier) {
        const uint64_t ahead = _session().aheadAtSendPace(_chunkCapacity);
        if (ahead != _chunkCapacityInForce) {
            _chunkCapacityInForce = ahead;
            _chunks.setCapacity(ahead);
        }
    }
    return request;
}

// One chunk at the current position: the bytes read (0 at the end of the
// file), with end set once the file has ended.
size_t ZyrdtiDataChunkGenerator::_readDataChunk(ZyrdtFileReader& reader, uint64_t fileSize, bool& end) {
    size_t request = _chunkRequest();
    // A small file that one chunk holds whole is read into it rather than
    // lent: its writer, the copy's busiest thread, then writes it from
    // memory, which costs it less than copying so few bytes in the kernel
    // and closing the lent descriptor, and the reading is done here, beside
    // it. It is sent as a lent file is, in one chunk that ends the file.
    const bool readWhole = _position == 0 && fileSize <= std::min<uint64_t>(request, READ_WHOLE_MAXIMUM_) &&
                           fileSize != 0 && _lendsChunks();
    std::shared_ptr<const ZyrdtLocalCopyWindow::Source> source =
        _position < fileSize && !readWhole ? _lendingSource(reader) : nullptr;
    if (source) request = static_cast<size_t>(_window->lendingExtent(request));
    if (_position < fileSize && fileSize - _position < request) request = static_cast<size_t>(fileSize - _position);
    _waitForWindow(request);
    WindowShare counted(_window.get(), request);
    const uint32_t sequence = _currentFile->getSequence();
    if (source) {
        // The bytes as far as the size the file was offered with; the writer
        // copies them from the source and fails the file should it have
        // become shorter.
        _statistics.startMalloc();
        Buffer buffer = _acquireBuffer(request);
        _statistics.endMalloc(buffer.usable);
        counted.carried(request);
        // The kernel starts reading the lent bytes now, while the writer is
        // still busy with the files before: it copies them later from the
        // page cache instead of waiting for the disk itself, file after file.
        ::posix_fadvise(source->fd(), static_cast<off_t>(_position), static_cast<off_t>(request), POSIX_FADV_WILLNEED);
        _window->lend(sequence, _position, request, std::move(source));
        const bool ended = _position + request == fileSize;
        _createAndOfferDataChunk(_position, request, buffer, false, ended, false, &reader);
        end = ended;
        return request;
    }
    _statistics.startMalloc();
    Buffer buffer = _acquireBuffer(request);
    _statistics.endMalloc(buffer.usable);
    PayloadBuffer held(buffer.data);

    size_t got = 0;
    bool ended = false;
    while (got < request) {
        const size_t n = reader._read(buffer.data + got, buffer.usable - got);
        if (n == 0) {
            ended = true;
            break;
        }
        got += n;
        _throwOnAbort(__LINE__);
    }
    // Read only as far as the size it was offered with, the whole file is
    // in the chunk.
    if (readWhole && got == fileSize) ended = true;
    counted.carried(got);

    if (got == 0 && _position != 0 && ended) {
        held.reset();
        _createAndOfferDataChunk(_position, 0, Buffer{}, false, true, false, &reader);
        end = true;
        return 0;
    }
    buffer.data = held.release();
    // A lending left over from an earlier try of this chunk is no longer
    // the chunk's.
    if (_window != nullptr && got != 0) _window->forget(sequence, _position, got);
    _createAndOfferDataChunk(_position, got, buffer, _signer != nullptr, ended, false, &reader);
    end = ended;
    return got;
}

bool ZyrdtiDataChunkGenerator::_lendsChunks() const {
    // The supplier, where it runs, touches a chunk's bytes only for the
    // digests, which a transfer that lends has none of.
    return _window != nullptr && _signer == nullptr && !_fileDigest && !_localAlignment && !_asynchronous &&
           !_measuringData;
}

std::shared_ptr<const ZyrdtLocalCopyWindow::Source> ZyrdtiDataChunkGenerator::_lendingSource(
    const ZyrdtFileReader& reader) {
    if (_lentSource || _lendingTried) return _lentSource;
    _lendingTried = true;
    const int fd = _lendsChunks() ? reader.lendableDescriptor() : -1;
    if (fd < 0) return nullptr;
    // A descriptor of its own, which lives as long as a lent chunk needs it.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return nullptr;
    _lentSource = std::make_shared<const ZyrdtLocalCopyWindow::Source>(own);
    return _lentSource;
}

// A payload buffer for the request: aligned to the manager's unit when the
// file is read with aligned I/O and the manager can align, plain otherwise.
// While the pool has nothing to give, it waits for a buffer given back, 16
// ms at most at a time, and asks for an abort between the waits.
ZyrdtiDataChunkGenerator::Buffer ZyrdtiDataChunkGenerator::_acquireBuffer(size_t request) {
    ZyrdtiManager& manager = _manager();
    const bool aligned = _localAlignment && manager.canPerformAlignmentFileIO();
    const size_t size = aligned ? static_cast<size_t>(manager.calculateAlignedSize(request)) : request;
    const size_t alignment = aligned ? static_cast<size_t>(manager.getFileIOAlignmentSize()) : 0;
    for (;;) {
        bool granted = false;
        void* data = _zyr::_rt::ZyrSystem::tryToAcquirePayloadBuffer(size, &granted, alignment);
        if (granted) {
            if (data == nullptr) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
            return Buffer{static_cast<uint8_t*>(data), size, aligned ? size : 0};
        }
        _throwOnAbort(__LINE__);
        if (isStop()) throw sefo::_rt::SefoException(CLAZZ, __LINE__);
        _chunks.releaseHeld();
        _zyr::_rt::ZyrSystem::waitForPayloadBuffer();
    }
}

// A local copy reads on only while the receiving half keeps up; each wait
// is bounded and followed by the abort check.
void ZyrdtiDataChunkGenerator::_waitForWindow(size_t request) {
    if (!_window || _window->reserve(request, 0)) return;
    _chunks.releaseHeld();
    while (!_window->reserve(request, WINDOW_WAIT_MICROSECONDS)) {
        _throwOnAbort(__LINE__);
        if (isStop()) throw sefo::_rt::SefoException(CLAZZ, __LINE__);
    }
}

void ZyrdtiDataChunkGenerator::_createAndOfferDataChunk(uint64_t offset, size_t size, Buffer buffer, bool digestDue,
                                                        bool fin, bool operation, ZyrdtFileReader* reader) {
    PayloadBuffer data(buffer.data);
    ZyrdtiManager& manager = _manager();
    ZyrdtiFile& file = *_currentFile;
    _statistics.startMalloc();
    std::unique_ptr<ZyrdtiDataChunk> chunk(new (std::nothrow) ZyrdtiDataChunk());
    _statistics.endMalloc(sizeof(ZyrdtiDataChunk));
    if (!chunk) throw sefo::_rt::SefoStdException(CLAZZ, __LINE__, std::bad_alloc());
    chunk->setFileSequence(file.getSequence());
    chunk->setSourceInfo(offset, size);
    chunk->setAlignmentExpected(
        manager.expectsRemoteFileIOAlignment(static_cast<int64_t>(file.getActualAmountToSend())));
    chunk->setSpecificAlignment(manager.getFileIOExtensionRemoteAlignment());
    if (data) chunk->setData(data.release(), size, buffer.aligned);
    chunk->setHash(0, nullptr, 0);
    if (digestDue && _skipSupplier) {
        _signer->sign(*chunk);
    } else if (digestDue) {
        chunk->setDigestDue();
    }
    if (fin) {
        chunk->setFin(offset + size);
        uint32_t blockSize = 0;
        {
            std::lock_guard<std::mutex> guard(_mutex);
            blockSize = _blockSize;
        }
        if (file.hasResumePosition() && file.getFileSize() - file.getResumePosition() < blockSize)
            chunk->setFlush(true);
    }
    if (reader != nullptr && _fileDigest) _digestFile(*chunk, *reader);
    if (operation) chunk->setOperation();
    _offerDataChunk(std::move(chunk));
    _statistics.updateOnDataChunkGenerated(size);
}

void ZyrdtiDataChunkGenerator::_digestFile(ZyrdtiDataChunk& chunk, ZyrdtFileReader& reader) {
    if (!_skipSupplier) {
        chunk.setFileDigestDue(_fileDigestStarts);
        _fileDigestStarts = false;
        return;
    }
    if (!chunk.hasFin()) return;
    reader.hash();
    chunk.setFileHash(_fileDigestAlgorithm, reader.getHashPtr(), reader.getHashSize());
}

void ZyrdtiDataChunkGenerator::_offerDataChunk(std::unique_ptr<ZyrdtiDataChunk> chunk) {
    const size_t size = chunk->getDataSize();
    _statistics.startOfferChunk();
    if (_skipSupplier) {
        ZyrpSessionInitiator_& session = _session();
        while (!session.requestDataChunk(chunk.get())) {
            session.waitForRequestDataChunk(SESSION_RETRY_MICROSECONDS);
            _throwOnAbort(__LINE__);
            if (isStop()) throw sefo::_rt::SefoException(CLAZZ, __LINE__);
            if (_currentFileFailedWhileWaiting()) return;
        }
        _statistics.endOfferChunk(size);
        _unflushed.handed();
        if (chunk->hasFin()) {
            if (ZyrdtiFileRef file = _manager().queryFile(chunk->getFileSequence(), true))
                _manager().notifyFileSupplyFinished(file.get());
        }
        return;
    }
    // A file's last chunk is followed at once by the next file's read: the
    // supplier is left asleep for a few of them (small files' one chunks)
    // and woken before this thread waits for anything.
    while (!(chunk->hasFin() ? _chunks.offerHeld(chunk.get()) : _chunks.offer(chunk.get()))) {
        _chunks.waitForOffer(0);
        _throwOnAbort(__LINE__);
        if (isStop()) throw sefo::_rt::SefoException(CLAZZ, __LINE__);
        if (_currentFileFailedWhileWaiting()) return;
    }
    chunk.release();
    _statistics.endOfferChunk(size);
}

// The peer's answer that fails a file waits, on the thread that delivers
// what the peer sends, until this thread has let go of the file. A chunk
// of it that waits here for room the session does not make (its
// connection has failed, and the session waits to hear the peer's last
// words first) would hold both until the session gave up on them, and end
// it with the failed connection's reason instead of the peer's. Such a
// chunk is dropped: the file's error has been reported. A local copy's
// chunks count against its copy window until written, and keep waiting.
bool ZyrdtiDataChunkGenerator::_currentFileFailedWhileWaiting() {
    if (_window != nullptr || !_currentFile) return false;
    bool failed = false;
    _currentFile->checkAbortReading(failed);
    if (failed) {
        _droppedForFailedFile = true;
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "offer_dchunk dropped [file_failed] (file=%u).", _currentFile->getSequence());
    }
    return failed;
}

}  // namespace _zyr::driver::transfer::initiator
