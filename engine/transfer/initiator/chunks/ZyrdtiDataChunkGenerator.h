#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/initiator/chunks/ZyrdtiDataChunkGeneratorStatistics.h"
#include "engine/transfer/initiator/chunks/ZyrdtiUnflushedChunks.h"
#include "engine/transfer/initiator/sources/ZyrdtiFile.h"

namespace _zyr::util {
class ZyruHashWrapper;
}

namespace _zyr::driver::transfer {
class ZyrdtFileQueue;
class ZyrdtLocalCopyWindow;
class ZyrdtFileReader;
namespace session {
class ZyrpSessionInitiator_;
}
}  // namespace _zyr::driver::transfer

namespace _zyr::driver::transfer::initiator {

class ZyrdtiChunkSigner;
class ZyrdtiDataChunk;
class ZyrdtiManager;

// The sending side's module 1: it takes the files the peer accepted one at
// a time, reads each into chunks of at most the content block size with an
// optional digest per chunk, and ends it with a fin chunk that carries the
// whole-file digest (the supplier's, run over the chunks beside the reads,
// or with skip-supplier the reader's). A directory, link, device, special
// file or directory marker becomes one empty operation chunk. The chunks go to its own queue,
// which the supplier empties, or with skip-supplier straight to the session.
//
// The bytes are read into payload buffers that the chunk owns and the
// session takes over, so they are never copied on the way. Waiting for a
// file, for room or for a buffer is one bounded wait followed by the abort
// check; nothing spins. A step reads at most about 128 MiB before the loop
// looks at stop and abort again.
class ZyrdtiDataChunkGenerator : public VuriRunner {
public:
    using ZyrpSessionInitiator_ = session::ZyrpSessionInitiator_;

    static constexpr const char* TAG_ = "_zyr::driver::initiator:ZyrdiDataChunkGenerator";
    // What one step reads at most before it hands back to the loop.
    static constexpr uint64_t STEP_READ_LIMIT_ = 0x7FFFFFF;
    // The largest file a local copy reads whole into one chunk rather than
    // lends to the writer.
    static constexpr uint64_t READ_WHOLE_MAXIMUM_ = 64U << 10;

    ZyrdtiDataChunkGenerator();
    ~ZyrdtiDataChunkGenerator() override;

    void setSessionInitiator(ZyrpSessionInitiator_* initiator) { _initiator = initiator; }
    void setManager(ZyrdtiManager* manager);
    // The requester's end wakes the wait for its next file.
    void setFileQueueOnAccepted(ZyrdtFileQueue* queue, ZyrdtModuleState* requesterState);
    // A local copy reads each chunk only once the window has room for it.
    void setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window) { _window = std::move(window); }
    ZyrdtModuleState& getState() { return _state; }
    // The supplier's state, whose end this module reports along with its
    // own where it hands the chunks to the session itself. Not owned.
    void setSupplierState(ZyrdtModuleState* state) { _supplierState = state; }
    ZyrdtDataChunkQueue& getDataChunkQueue() { return _chunks; }

    // Takes the block size, the digests, the measuring data and the
    // capacities from the manager. Without a manager or session initiator:
    // SefoIllegalStateException; an initial content block size of 0:
    // SefoIllegalArgumentException.
    void setup();
    void start() override;
    void run() override;
    uint8_t perform() override;

    // A new content block size, used from the next chunk on; any thread.
    // 0 is ignored and a size above the maximum content block size is taken
    // as the maximum.
    void notifyBlockSize(uint32_t size);
    bool isUsingDataChunkIntegrity() const { return _signer != nullptr; }
    bool isUsingFileIntegrity() const { return _fileDigest != nullptr; }
    void query(ZyrdtiDataChunkGeneratorStatistics& statistics) const { _statistics.query(statistics); }

private:
    struct Buffer {
        uint8_t* data = nullptr;
        size_t usable = 0;
        size_t aligned = 0;
    };

    ZyrdtiManager& _manager() const;
    ZyrpSessionInitiator_& _session() const;
    void _setupMeasuringData();
    void _onLoopEnded() noexcept override;
    void _finish(uint8_t result);

    uint8_t _performFiles();
    // 0 with a file to read, else the step's result.
    uint8_t _fetchCurrentFile();
    bool _startReading();
    uint8_t _performCurrentFile();
    uint8_t _readCurrentFile();
    // How the file's reader opens it: beneath its document root where the
    // session has roots, else (empty) by its path.
    std::function<int()> _beneathRootOpener(const ZyrdtiFile& file, const ZyrdtiFile::ReaderOptions& options);
    void _failCurrentFile(uint16_t reason);
    size_t _readDataChunk(ZyrdtFileReader& reader, uint64_t fileSize, bool& end);
    // The first step of a chunk: the block size, announced to the peer once
    // it changed, cut to the send limit; the queue's capacity follows the
    // session's send pace.
    size_t _chunkRequest();
    // Whether a local copy lends this transfer's chunks to the writer
    // instead of reading them: nothing on the way needs their bytes.
    bool _lendsChunks() const;
    // The source a chunk of the reader's file is lent from; null when the
    // reader's file cannot be lent.
    std::shared_ptr<const ZyrdtLocalCopyWindow::Source> _lendingSource(const ZyrdtFileReader& reader);
    Buffer _acquireBuffer(size_t request);
    void _waitForWindow(size_t request);
    // digestDue: the chunk carries the digest of its data.
    void _createAndOfferDataChunk(uint64_t offset, size_t size, Buffer buffer, bool digestDue, bool fin, bool operation,
                                  ZyrdtFileReader* reader);
    // Gives the chunk of a file read its part of the file digest: marked for
    // the supplier, or, without one, the reader's digest with the fin chunk.
    void _digestFile(ZyrdtiDataChunk& chunk, ZyrdtFileReader& reader);
    void _offerDataChunk(std::unique_ptr<ZyrdtiDataChunk> chunk);
    // Whether the current file failed or was rejected while its chunk waited
    // for room; the chunk is then dropped (_droppedForFailedFile).
    bool _currentFileFailedWhileWaiting();
    void _closeCurrentFile(uint16_t reason, bool readFinished, bool notify);
    void _notifyFileError(ZyrdtiFile& file, uint16_t reason);
    void _throwOnAbort(int line) const;

    ZyrpSessionInitiator_* _initiator = nullptr;
    ZyrdtiManager* _managerPtr = nullptr;
    ZyrdtFileQueue* _acceptedFiles = nullptr;
    ZyrdtModuleState* _requesterState = nullptr;
    std::shared_ptr<ZyrdtLocalCopyWindow> _window;
    // The current reader's file as the source of lent chunks, made with its
    // first lent chunk; none is made again for a reader that cannot lend.
    std::shared_ptr<const ZyrdtLocalCopyWindow::Source> _lentSource;
    bool _lendingTried = false;
    ZyrdtModuleState _state;
    ZyrdtModuleState* _supplierState = nullptr;
    ZyrdtDataChunkQueue _chunks;
    // The chunk queue's capacity, and the part of it the session's pace
    // leaves now (ZyrpSessionInitiator_::aheadAtSendPace).
    uint64_t _chunkCapacity = 0;
    uint64_t _chunkCapacityInForce = 0;
    ZyrdtiDataChunkGeneratorStatistics _statistics;

    mutable std::mutex _mutex;
    uint32_t _blockSize = 0;
    uint32_t _maximumBlockSize = 0;
    bool _blockSizePending = false;

    ZyrdtiFileRef _currentFile;
    bool _readingPending = false;
    // readingStarted was called for the current file.
    bool _reading = false;
    // The last chunk offered was dropped: its file had failed meanwhile.
    bool _droppedForFailedFile = false;
    bool _localAlignment = false;
    bool _asynchronous = false;
    uint64_t _position = 0;

    // With chunk digests; used here only while the supplier is skipped.
    std::unique_ptr<ZyrdtiChunkSigner> _signer;
    // With file digests; each reader clones it while the supplier is
    // skipped, else the supplier runs its own.
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _fileDigest;
    uint8_t _fileDigestAlgorithm = 0;
    // A reader was made: its first chunk starts the supplier's file digest.
    bool _fileDigestStarts = false;
    // What every reader is made with; announce and the measuring offset
    // change per file.
    ZyrdtiFile::ReaderOptions _readerOptions;
    bool _resuming = false;
    bool _firstReader = false;
    bool _skipSupplier = false;
    // Without a supplier: chunks handed to the session since its last flush.
    ZyrdtiUnflushedChunks _unflushed;
    std::unique_ptr<uint8_t[]> _measuringData;
    uint64_t _measuringDataLength = 0;
    uint64_t _measuringOffset = 0;
    // This module has joined the process's memory-copy pool.
    bool _memcpyPoolJoined = false;
};

}  // namespace _zyr::driver::transfer::initiator
