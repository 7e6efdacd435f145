#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/operations/driver/VuriRunner.h"
#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"
#include "engine/transfer/ZyrdtModuleState.h"
#include "engine/transfer/responder/writer/ZyrdtrAcknowledgePacer.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriterStatistics.h"
#include "engine/transfer/responder/writer/ZyrdtrWriteFinisher.h"
#include "engine/transfer/responder/destination/ZyrdtrFile.h"
#include "engine/transfer/responder/output/ZyrdrTransferFileResult.h"

namespace _zyr::util {
class ZyruHashWrapper;
}
namespace _zyr::driver::transfer {
class ZyrdtDataChunk;
class ZyrdtDataChunkQueue;
class ZyrdtLocalCopyWindow;
namespace session {
class ZyrpSessionResponder_;
}
}  // namespace _zyr::driver::transfer

namespace _zyr::driver {
class VuriException;
}

namespace _zyr::driver::transfer::responder {

class ZyrdtrBeneathDirectory;
class ZyrdtrChunkDigestCheck;
class ZyrdtrDataChunk;
class ZyrdtrDataChunkDigester;
class ZyrdtrDestination;
class ZyrdtrFileWriter;
class ZyrdtrManager;

// The receiving side's module 2: on its own thread it takes the receiver's
// chunks in queue order, refuses one that failed its digest, writes it in
// place through its file's writer and, with a file's last chunk, compares
// the file digest, closes the writer and answers the peer that the file is
// written. With digests the chunks come through the digest stage, which
// computes them beside the writes (ZyrdtrDataChunkDigester).
// A file that fails is answered once with the reason; its further chunks
// are dropped until the stream moves on to another file.
class ZyrdtrDataChunkWriter : public VuriRunner {
public:
    using ZyrpSessionResponder_ = session::ZyrpSessionResponder_;

    static constexpr const char* TAG_ = "_zyr::driver::responder::ZyrdrDataChunkWriter";

    ZyrdtrDataChunkWriter();
    ~ZyrdtrDataChunkWriter() override;

    void setManager(ZyrdtrManager* manager);
    void setSessionResponder(ZyrpSessionResponder_* responder) { _responder = responder; }
    // The previous stage's end wakes the wait for its next chunk.
    void setDataChunkQueueOnPreviousStage(ZyrdtDataChunkQueue* queue, ZyrdtModuleState* state);
    // A local copy's window gets back the bytes of every chunk taken here
    // once it is done with, whatever became of it.
    void setLocalCopyWindow(std::shared_ptr<ZyrdtLocalCopyWindow> window) { _window = std::move(window); }
    ZyrdtModuleState& getState() { return _state; }
    bool isUsingDataChunkIntegrity() const { return _chunkCheck != nullptr; }
    bool isUsingFileIntegrity() const { return _fileDigest != nullptr; }
    // The digest stage set up in front of this module; null without digests.
    ZyrdtrDataChunkDigester* getDigester() const { return _digester.get(); }
    void query(ZyrdtrDataChunkWriterStatistics& statistics) const { _statistics.query(statistics); }

    // Creates the digests, the writing settings and the acknowledgement
    // clock, and pauses in rsync-compatible delete-before mode. Without a
    // manager: SefoIllegalStateException.
    void setup();
    void start() override;
    void run() override { _runLoop(TAG_); }
    uint8_t perform() override;

protected:
    void _onLoopEnded() noexcept override;

private:
    ZyrdtrManager& _manager() const;
    ZyrpSessionResponder_& _session() const;
    uint8_t _performChunk();
    // lent: where the chunk's bytes are when the sending half of a local
    // copy lent it instead of reading it (see ZyrdtLocalCopyWindow).
    void _write(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, const ZyrdtLocalCopyWindow::Lent& lent);
    void _writeData(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, const ZyrdtLocalCopyWindow::Lent& lent);
    // The chunks queued right behind chunk that continue it in the file,
    // taken from the queue to be written with it in one system call; the
    // first that does not stays for the next step.
    std::vector<std::unique_ptr<ZyrdtDataChunk>> _takeContinuations(const ZyrdtrFile& file,
                                                                    const ZyrdtrDataChunk& chunk);
    bool _continues(const ZyrdtrFile& file, const ZyrdtDataChunk* next, uint64_t end, uint64_t gathered);
    // Writes chunk and its continuations in one system call, then tells and
    // answers each as _writeData does.
    void _writeGathered(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, ZyrdtrFileWriter& writer,
                        const std::vector<std::unique_ptr<ZyrdtDataChunk>>& continuations);
    // A chunk before a file's last is written: counted, and answered when due.
    void _acknowledgeWritten(ZyrdtrFile& file, const ZyrdtDataChunk& chunk);
    // Hands the file's write-started answer to the finisher, behind the
    // steps it still holds; false, handing nothing, when it holds none (the
    // caller answers).
    bool _answerBehindFinished(ZyrdtrFile& file, uint64_t acknowledged);
    // VuriException with the file's reason for a chunk or final size beyond
    // the offer, or a chunk that does not continue a resumed file.
    static void _checkWithinOffer(const ZyrdtrFile& file, const ZyrdtrDataChunk& chunk);
    void _finishFile(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, uint64_t acknowledged);
    // A committed file's last step: its attributes, its record and the
    // answer; true once the answer was taken. On the finisher's thread, or
    // here when there is none.
    bool _finishCommitted(ZyrdtrWriteFinisher::Job& job);
    // Waits for the finisher to have run every file posted, and fails each
    // whose step failed, in order.
    void _settleFinished();
    // Has the finisher run every file posted without waiting for it; settles
    // instead when a step failed.
    void _flushFinished();
    bool _isSkipping(uint32_t sequence);
    bool _validateChunk(const ZyrdtrFile& file, const ZyrdtrDataChunk& chunk);
    void _moveToWorking(ZyrdtrFile& file);
    // Answers the failure once the files committed before have been
    // answered (_settleFinished).
    void _handleError(uint32_t sequence, uint16_t reason, ZyrdtrFile* file);
    void _failFile(uint32_t sequence, uint16_t reason, ZyrdtrFile* file);
    // Logs and fails the file with the failure of its writing.
    void _failWriting(ZyrdtrFile& file, const VuriException& e);
    void _removeSkippingFile();
    void _finish(uint8_t result);
    void _finishAborted();
    // Offers until the session takes the answer or the operation aborts;
    // false after an abort.
    bool _respondWriteStarted(uint32_t sequence, uint64_t acknowledged);
    bool _respondWriteFinished(uint32_t sequence, uint16_t reason, uint64_t acknowledged,
                               const sefo::io::SefoFileAttributes* attributes,
                               const session::VuriTransferFileAnalysisInfo* analysisInfo);
    template <class Offer>
    bool _offerWithRetry(Offer&& offer);
    // The write answers go out in batches: the session is woken for those
    // held back before this module waits, and while it writes on once they
    // are due.
    void _wakeForWriteAnswers(bool dueOnly);
    static uint16_t _reasonOf(const sefo::_rt::SefoException& e);

    // Operation chunks: directories entered and left, and directories,
    // symbolic links, devices and special files made beneath the
    // destination (ZyrdtrDataChunkWriterOperations.cpp).
    void _performOperation(ZyrdtrFile& file);
    void _performOperationDirectoryEnter(ZyrdtrFile& file);
    void _performOperationCreateDirectory(ZyrdtrFile& file);
    void _performOperationCreateSymlink(ZyrdtrFile& file);
    // The directory a link is made in: held beneath the destination, with
    // a link at the name taken away (backed up first where asked), or made
    // with its missing levels.
    std::shared_ptr<const ZyrdtrBeneathDirectory> _symlinkDirectory(ZyrdtrFile& file,
                                                                    const ZyrdtrDestination& destination,
                                                                    const std::string& parent, const std::string& name);
    // Makes the link; false when it was not made or went again, with
    // outside set where its text would lead outside the document roots.
    bool _makeSymlink(const ZyrdtrBeneathDirectory& directory, const std::string& name, const std::string& path,
                      const std::string& target, uint16_t& outside);
    void _performOperationCreateDevice(ZyrdtrFile& file);
    void _performOperationCreateSpecial(ZyrdtrFile& file);
    void _performOperationCreateNode(ZyrdtrFile& file, bool device);
    void _deleteEmptyDirOnDirectoryExit(const ZyrdtrFile& file);
    void _answerOperationDone(ZyrdtrFile& file, uint16_t reason, bool withAttributes);
    void _answerOperationFailed(ZyrdtrFile& file, uint16_t reason);
    // Refuses (VuriException, FILE_ACCESS_DENIED) a path that would go
    // through a symbolic link the peer had this writer make.
    void _checkNotThroughCreatedLink(const ZyrdtrFile& file) const;

    ZyrdtModuleState _state;
    ZyrpSessionResponder_* _responder = nullptr;
    ZyrdtrManager* _managerPtr = nullptr;
    ZyrdtDataChunkQueue* _previousQueue = nullptr;
    ZyrdtModuleState* _previousState = nullptr;
    // A chunk taken from the queue that did not continue the chunks written
    // before it: the next step's.
    std::unique_ptr<ZyrdtDataChunk> _next;
    std::shared_ptr<ZyrdtLocalCopyWindow> _window;
    uint32_t _skippingSequence = 0;
    ZyrdtrFileRef _skippingFile;
    std::unique_ptr<ZyrdtrChunkDigestCheck> _chunkCheck;
    uint8_t _fileDigestAlgorithm = 0;
    std::unique_ptr<_zyr::util::ZyruHashWrapper> _fileDigest;
    // With digests, the stage that checks them ahead of this one; it goes
    // before the digests it borrows.
    std::unique_ptr<ZyrdtrDataChunkDigester> _digester;
    ZyrdtrFile::WriterSetup _writerSetup;
    bool _notifyAck = false;
    ZyrdtrAcknowledgePacer _pacer;
    ZyrdtrDataChunkWriterStatistics _statistics;
    std::deque<ZyrdrTransferFileResult> _directoryEnterResults;
    // The links made for the peer, by path.
    std::unordered_set<std::string> _createdLinks;
    // Runs the last step of the files committed beside the writing of the
    // next ones. A failure that halts the transfer is told before the
    // answers of the files committed after it, which still get their last
    // step. Last, so that its thread ends before the rest of this module
    // goes.
    std::unique_ptr<ZyrdtrWriteFinisher> _finisher;
};

}  // namespace _zyr::driver::transfer::responder
