#include "engine/transfer/responder/writer/ZyrdtrDataChunkWriter.h"

#include <cerrno>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/protocol/security/versions/ZyrpProtocolVersionUtility.h"
#include "engine/runtime/ZyruHashWrapper.h"
#include "engine/transfer/VuriTransferIOManagedContext.h"
#include "engine/transfer/reading/ZyrdtDataChunkQueue.h"
#include "engine/transfer/reading/ZyrdtLocalCopyWindow.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/responder/writer/ZyrdtrChunkDigestCheck.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunk.h"
#include "engine/transfer/responder/writer/ZyrdtrDataChunkDigester.h"
#include "engine/transfer/responder/writer/ZyrdtrWriterSetup.h"
#include "engine/transfer/responder/ZyrdtrManager.h"
#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"
#include "sefo/rt/SefoSecurityException.h"
#include "sefo/rt/SefoUnpermittedOperationException.h"
#include "sefo/security/SefoMessageDigest.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::responder {

namespace {
constexpr const char* CLAZZ = ZyrdtrDataChunkWriter::TAG_;
// The most one system call writes of chunks queued one after another: the
// size the sending side reads. A connection carries a file in messages of a
// quarter of it, and a write of each cost the kernel's page cache about half
// again as much as a write of the four together.
constexpr uint64_t GATHERED_MOST_ = ZyrdtrManager::CHUNK_DATA_MAXIMUM_;

// Times the file look-up in the statistics.
class QueryFileTiming {
public:
    explicit QueryFileTiming(ZyrdtrDataChunkWriterStatistics& statistics) : _statistics(statistics) {
        _statistics.startQueryFile();
    }
    ~QueryFileTiming() { _statistics.endQueryFile(); }

private:
    ZyrdtrDataChunkWriterStatistics& _statistics;
};

// Gives a chunk's bytes back to a local copy's window once the writer is
// done with the chunk.
struct WindowRelease {
    ZyrdtLocalCopyWindow* window;
    uint64_t bytes;
    ~WindowRelease() {
        if (window != nullptr) window->release(bytes);
    }
};

}  // namespace

ZyrdtrDataChunkWriter::ZyrdtrDataChunkWriter() = default;

ZyrdtrDataChunkWriter::~ZyrdtrDataChunkWriter() {
    stop();
    join();
}

void ZyrdtrDataChunkWriter::setDataChunkQueueOnPreviousStage(ZyrdtDataChunkQueue* queue, ZyrdtModuleState* state) {
    _previousQueue = queue;
    _previousState = state;
    queue->fedBy(*state);
}

void ZyrdtrDataChunkWriter::setManager(ZyrdtrManager* manager) {
    _managerPtr = manager;
    _setManager(manager);
}

ZyrdtrManager& ZyrdtrDataChunkWriter::_manager() const {
    if (_managerPtr == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_managerPtr;
}

ZyrdtrDataChunkWriter::ZyrpSessionResponder_& ZyrdtrDataChunkWriter::_session() const {
    if (_responder == nullptr) throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    return *_responder;
}

void ZyrdtrDataChunkWriter::setup() {
    ZyrdtrManager& manager = _manager();
    uint8_t chunkAlgorithm = 0;
    if (_zyr::util::ZyruHashWrapper* digest = manager.createDataChunkIntegrity(&chunkAlgorithm)) {
        _chunkCheck = std::make_unique<ZyrdtrChunkDigestCheck>(std::unique_ptr<_zyr::util::ZyruHashWrapper>(digest),
                                                               chunkAlgorithm);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup dchunk_digest created %s, %d", digest->getAlgorithm().c_str(),
                      static_cast<int>(digest->getHashLength()));
    } else {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup no_dchunk_digest");
    }
    _fileDigest.reset(manager.createFileIntegrity(&_fileDigestAlgorithm));
    _writerSetup = writerSetupOf(manager);
    if (_chunkCheck != nullptr || _fileDigest != nullptr) {
        // The digests run on a stage of their own in front of this one.
        _digester = std::make_unique<ZyrdtrDataChunkDigester>(manager, _chunkCheck.get(), _fileDigest.get());
        _digester->setDataChunkQueueOnPreviousStage(_previousQueue, _previousState);
        _previousQueue = &_digester->getDataChunkQueue();
        _previousState = &_digester->getState();
    }

    _notifyAck =
        manager.getProperties().isNotifyAckSeq() &&
        _zyr::proto::ZyrpProtocolVersionUtility::isSupported(
            _zyr::proto::ZyrpProtocolVersionUtility::FEATURE_NOTIFY_ACK_ON_TRANSFER_, manager.getProtocolVersion());
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "setup notify_ack %d", _notifyAck ? 1 : 0);
    if (_notifyAck) _pacer.start();
    _finisher = std::make_unique<ZyrdtrWriteFinisher>(
        [this](ZyrdtrWriteFinisher::Job& job) {
            if (job.startOnly) {
                _respondWriteStarted(job.sequence, job.acknowledged);
            } else {
                _finishCommitted(job);
            }
            _wakeForWriteAnswers(true);
        },
        [this](_zyr::util::ZyruFileSystemIdentity::Scope& scope) { _manager().actAsUser(scope); },
        [this] { _wakeForWriteAnswers(false); });
    if (manager.isSyncExRsyncCompatible() && manager.isSyncExDeleteBefore())
        _state.notifyState(VuriModuleState::MODULE_STATE_PAUSED_);
}

void ZyrdtrDataChunkWriter::start() {
    if (_digester != nullptr) _digester->start();
    _startAs(TAG_);
}

uint8_t ZyrdtrDataChunkWriter::perform() {
    return _performFrameEnding(
        TAG_, _state, "You have a security error during writing chunk data to a file", [this] { _finishAborted(); },
        [this] { return _performChunk(); });
}

void ZyrdtrDataChunkWriter::_onLoopEnded() noexcept {
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "run remove_skippig_file [on_finished].");
    try {
        _settleFinished();
        _removeSkippingFile();
    } catch (const std::exception& e) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "%s", e.what());
    }
}

uint8_t ZyrdtrDataChunkWriter::_performChunk() {
    if (_managerPtr == nullptr || _previousQueue == nullptr || _previousState == nullptr)
        throw sefo::_rt::SefoIllegalStateException(CLAZZ, __LINE__);
    bool ended = false;
    std::unique_ptr<ZyrdtDataChunk> polled = _next ? std::move(_next) : _previousQueue->poll();
    if (!polled) {
        // Nothing to write for now: the files committed get their last steps
        // while this waits for the next chunk, the session hearing of their
        // answers once they have run, and of those held back here now. A
        // failed step waits for no later chunk: it is told first.
        _flushFinished();
        _wakeForWriteAnswers(false);
        polled = _previousQueue->pollFromStage(*_previousState, ended);
    }
    if (ended) {
        _finish(STEP_FINISHED_);
        return STEP_FINISHED_;
    }
    if (!polled) return STEP_NO_CHUNK;
    const WindowRelease release{_window.get(), polled->getDataSize()};
    auto* chunk = dynamic_cast<ZyrdtrDataChunk*>(polled.get());
    if (chunk == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    // Taken whether or not the chunk is written, so that none is left.
    const ZyrdtLocalCopyWindow::Lent lent =
        _window != nullptr && chunk->getDataSize() != 0
            ? _window->take(chunk->getFileSequence(), chunk->getSourceInfoOffset(), chunk->getDataSize())
            : ZyrdtLocalCopyWindow::Lent{};
    ZyrdtrFileRef file;
    {
        const QueryFileTiming timing(_statistics);
        file = _managerPtr->queryFile(chunk->getFileSequence());
    }
    if (!file) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "perform dchunk skipped [fentry_not_found] (file=%u).",
                      chunk->getFileSequence());
    } else {
        _write(*file, *chunk, lent);
    }
    _wakeForWriteAnswers(true);
    return STEP_PROGRESS_;
}

bool ZyrdtrDataChunkWriter::_isSkipping(uint32_t sequence) {
    if (_skippingSequence == 0) return false;
    if (_skippingSequence == sequence) return true;
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "Removing skipping file since going to the next one.");
    _removeSkippingFile();
    _skippingSequence = 0;
    return false;
}

bool ZyrdtrDataChunkWriter::_validateChunk(const ZyrdtrFile& file, const ZyrdtrDataChunk& chunk) {
    if (_chunkCheck == nullptr || !ZyrdtrChunkDigestCheck::appliesTo(file, chunk) || chunk.isDigestMatched())
        return true;
    _handleError(chunk.getFileSequence(), ZyrpReasonCodes::REASON_DIGEST_ERROR, const_cast<ZyrdtrFile*>(&file));
    return false;
}

void ZyrdtrDataChunkWriter::_moveToWorking(ZyrdtrFile& file) {
    ZyrdtrManager& manager = _manager();
    if (manager.getProperties().getAheadListing() && !manager.moveListingToWorking(file.getSequence()))
        throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
}

void ZyrdtrDataChunkWriter::_write(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, const ZyrdtLocalCopyWindow::Lent& lent) {
    _session();
    // A data chunk is written beside the last steps of the files before it:
    // its own answers (a file's first write, its paced acknowledgements)
    // take their place behind those steps' answers in the finisher
    // (_acknowledgeWritten), so that neither waits for the other: a file in
    // two chunks (its data, then its end with its digest) would wait at its
    // first chunk for the step of the file before it, two thread switches a
    // file. An operation, and the removal of a file being skipped, follow
    // their answers.
    if (chunk.hasOperation() || _skippingSequence != 0) _settleFinished();
    if (_isSkipping(chunk.getFileSequence())) return;
    if (!_validateChunk(file, chunk)) return;
    _statistics.startWriteChunk();
    try {
        if (chunk.hasOperation()) {
            _moveToWorking(file);
            _performOperation(file);
            return;
        }
        if (!file.hasWriter()) _checkNotThroughCreatedLink(file);
        _writeData(file, chunk, lent);
    } catch (const VuriException& e) {
        _statistics.endWriteChunk(0);
        _settleFinished();
        _failWriting(file, e);
    }
}

void ZyrdtrDataChunkWriter::_checkWithinOffer(const ZyrdtrFile& file, const ZyrdtrDataChunk& chunk) {
    const uint64_t offset = chunk.getSourceInfoOffset();
    const uint64_t size = chunk.getDataSize();
    const uint64_t offered = file.getOfferedSize();
    // The peer's offset: a chunk that would end beyond what a file offset
    // can name fails the file instead of wrapping.
    if (offset > static_cast<uint64_t>(INT64_MAX) - size) {
        throw VuriException(CLAZZ, __LINE__, "The chunk ends beyond the largest file offset.",
                            ZyrpReasonCodes::REASON_WRITE_ERROR);
    }
    // What the peer sends stays within what it offered, which is all the
    // maximum file size was checked against.
    if (offset > offered || size > offered - offset) {
        throw VuriException(CLAZZ, __LINE__, "The chunk ends beyond the size offered.",
                            ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT);
    }
    if (chunk.hasFin() && (chunk.getFinFileSize() > offered || chunk.getFinFileSize() < file.getResumePosition())) {
        throw VuriException(CLAZZ, __LINE__, "The final size is beyond the size offered.",
                            ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT);
    }
    // A resumed file is written by appending: a chunk elsewhere than at its
    // end would land there all the same.
    if (file.getResumePosition() != 0 && offset != file.getResumePosition() + file.getWritten()) {
        throw VuriException(CLAZZ, __LINE__, "The chunk does not continue the resumed file.",
                            ZyrpReasonCodes::REASON_WRITE_ERROR);
    }
}

void ZyrdtrDataChunkWriter::_writeData(ZyrdtrFile& file, ZyrdtrDataChunk& chunk,
                                       const ZyrdtLocalCopyWindow::Lent& lent) {
    ZyrdtrManager& manager = _manager();
    _checkWithinOffer(file, chunk);
    bool created = false;
    ZyrdtrFileWriter* writer = file.getWriterPtr(manager.getDirectoryModifier(), _writerSetup, manager, &created);
    if (writer == nullptr) throw sefo::_rt::SefoNullPointerException(CLAZZ, __LINE__);
    if (created) {
        _moveToWorking(file);
        manager.notifyFileWriteStarted(&file);
        if (file.getResumePosition() != 0) manager.notifyFileWritten(&file, file.getResumePosition());
    }
    const uint64_t offset = chunk.getSourceInfoOffset();
    const size_t size = chunk.getDataSize();
    if (writer->_offset() != static_cast<int64_t>(offset)) writer->_seek(static_cast<long long>(offset));
    if (lent.source == nullptr && writer->_gathers()) {
        std::vector<std::unique_ptr<ZyrdtDataChunk>> continuations = _takeContinuations(file, chunk);
        if (!continuations.empty()) {
            _writeGathered(file, chunk, *writer, continuations);
            return;
        }
    }
    _SEFOVLogDebug(CLAZZ, 0, __LINE__, "write(%s):%p, %zu, %llu, %lld", file.getPath().c_str(),
                   static_cast<const void*>(chunk.getDataPtr()), size, static_cast<unsigned long long>(offset),
                   static_cast<long long>(offset));
    // A chunk whose write would start after the transfer's end was told is
    // not written: the client heard the last of the bytes written with the
    // end, and the destination holds no more than that.
    const bool beforeTheEnd = size == 0 || manager.writeUnlessEnded([&] {
        if (lent.source != nullptr) {
            writer->_copyFrom(lent.source->fd(), lent.offset, size);
        } else {
            writer->_write(chunk.getDataPtr(), size, chunk.getAlignmentExpected() ? chunk.getDataSizeAligned() : 0);
        }
        file.notifyWritten(size);
        manager.notifyFileWritten(&file, size);
    });
    if (!beforeTheEnd) {
        _statistics.endWriteChunk(0);
        return;
    }
    const uint64_t acknowledged = offset + size;
    if (!chunk.hasFin()) {
        _acknowledgeWritten(file, chunk);
        _statistics.endWriteChunk(size);
        return;
    }
    _statistics.updateOnDataChunkWritten(size);
    _finishFile(file, chunk, acknowledged);
    _statistics.endWriteChunk(size);
}

void ZyrdtrDataChunkWriter::_acknowledgeWritten(ZyrdtrFile& file, const ZyrdtDataChunk& chunk) {
    const uint64_t offset = chunk.getSourceInfoOffset();
    const uint64_t acknowledged = offset + chunk.getDataSize();
    _statistics.updateOnDataChunkWritten(chunk.getDataSize());
    file.setAcknowledgeSequence(acknowledged);
    const bool due = offset == 0 || (_notifyAck && _pacer.isDue(acknowledged));
    if (!due) return;
    if (_answerBehindFinished(file, acknowledged)) {
        // As good as given: nothing answers before it.
        if (_notifyAck) _pacer.acknowledged(acknowledged);
        return;
    }
    if (_respondWriteStarted(file.getSequence(), acknowledged) && _notifyAck) _pacer.acknowledged(acknowledged);
}

bool ZyrdtrDataChunkWriter::_answerBehindFinished(ZyrdtrFile& file, uint64_t acknowledged) {
    if (_finisher == nullptr || !_finisher->holdsWork()) return false;
    // A failure waiting is told first; the finisher holds nothing after it.
    if (_finisher->hasFailed()) {
        _settleFinished();
        return false;
    }
    ZyrdtrWriteFinisher::Job job{ZyrdtrFileRef(&file), file.getSequence(), acknowledged, true};
    if (!_finisher->post(std::move(job))) return false;
    // With more of the file to come it is told at once, with the steps
    // before it, not after a batch; a file whose end alone is to come has
    // that end's step posted behind it next.
    if (acknowledged < file.getOfferedSize()) _finisher->flush();
    return true;
}

std::vector<std::unique_ptr<ZyrdtDataChunk>> ZyrdtrDataChunkWriter::_takeContinuations(const ZyrdtrFile& file,
                                                                                       const ZyrdtrDataChunk& chunk) {
    std::vector<std::unique_ptr<ZyrdtDataChunk>> taken;
    // A file's first chunk is answered as soon as it is written, and a
    // local copy's window gets back each chunk's bytes one by one: those go
    // alone, as do a file's last chunk and those after it.
    if (_window != nullptr || chunk.hasFin() || chunk.getSourceInfoOffset() == 0 || chunk.getAlignmentExpected())
        return taken;
    uint64_t end = chunk.getSourceInfoOffset() + chunk.getDataSize();
    uint64_t gathered = chunk.getDataSize();
    while (gathered < GATHERED_MOST_) {
        std::unique_ptr<ZyrdtDataChunk> next = _previousQueue->poll();
        if (!next) break;
        if (!_continues(file, next.get(), end, gathered)) {
            _next = std::move(next);
            break;
        }
        end += next->getDataSize();
        gathered += next->getDataSize();
        taken.push_back(std::move(next));
    }
    return taken;
}

// What writing the chunk alone would have written, answered and checked
// the same way: the file's next bytes, a digest that matched, within the
// offer, no failure of another file to tell first.
bool ZyrdtrDataChunkWriter::_continues(const ZyrdtrFile& file, const ZyrdtDataChunk* next, uint64_t end,
                                       uint64_t gathered) {
    const auto* data = dynamic_cast<const ZyrdtrDataChunk*>(next);
    if (data == nullptr || data->getFileSequence() != file.getSequence() || data->hasOperation() || data->hasFin() ||
        data->getAlignmentExpected())
        return false;
    const uint64_t size = data->getDataSize();
    if (size == 0 || data->getSourceInfoOffset() != end || gathered + size > GATHERED_MOST_) return false;
    if (_finisher != nullptr && _finisher->hasFailed()) return false;
    if (_chunkCheck != nullptr && ZyrdtrChunkDigestCheck::appliesTo(file, *data) && !data->isDigestMatched())
        return false;
    try {
        _checkWithinOffer(file, *data);
    } catch (const VuriException&) {
        return false;
    }
    const QueryFileTiming timing(_statistics);
    return _managerPtr->queryFile(data->getFileSequence()).get() == &file;
}

void ZyrdtrDataChunkWriter::_writeGathered(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, ZyrdtrFileWriter& writer,
                                           const std::vector<std::unique_ptr<ZyrdtDataChunk>>& continuations) {
    ZyrdtrManager& manager = _manager();
    std::vector<iovec> parts;
    parts.reserve(continuations.size() + 1);
    size_t length = 0;
    const auto add = [&](const ZyrdtDataChunk& part) {
        parts.push_back(iovec{const_cast<uint8_t*>(part.getDataPtr()), part.getDataSize()});
        length += part.getDataSize();
    };
    add(chunk);
    for (const auto& part : continuations) add(*part);
    const auto written = [&](const ZyrdtDataChunk& part) {
        file.notifyWritten(part.getDataSize());
        manager.notifyFileWritten(&file, part.getDataSize());
    };
    const bool beforeTheEnd = manager.writeUnlessEnded([&] {
        writer._writeGathered(parts, length);
        written(chunk);
        for (const auto& part : continuations) written(*part);
    });
    if (!beforeTheEnd) {
        _statistics.endWriteChunk(0);
        return;
    }
    _acknowledgeWritten(file, chunk);
    for (const auto& part : continuations) _acknowledgeWritten(file, *part);
    _statistics.endWriteChunk(length);
}

void ZyrdtrDataChunkWriter::_finishFile(ZyrdtrFile& file, ZyrdtrDataChunk& chunk, uint64_t acknowledged) {
    ZyrdtrManager& manager = _manager();
    if (_fileDigest != nullptr) {
        const ZyrdtDigestValue& computed = chunk.getFileDigestComputed();
        if (!computed.present())
            throw VuriException(CLAZZ, __LINE__, "The digest of the file could not be finished.",
                                static_cast<uint16_t>(0));
        if (_fileDigestAlgorithm != chunk.getFileHashAlgorithm()) {
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "File hash algorithm is different (%u != %u).",
                         static_cast<unsigned>(_fileDigestAlgorithm),
                         static_cast<unsigned>(chunk.getFileHashAlgorithm()));
            _handleError(file.getSequence(), ZyrpReasonCodes::REASON_DIGEST_ERROR, &file);
            return;
        }
        if (!sefo::security::SefoMessageDigest::isEqual(computed.data(), computed.length(), chunk.getFileHashPtr(),
                                                        chunk.getFileHashSize())) {
            // One answer tells the peer; a second would answer the file twice.
            _SEFOLogInfo(CLAZZ, 0, __LINE__, "File hash is different.");
            _handleError(file.getSequence(), ZyrpReasonCodes::REASON_DIGEST_ERROR, &file);
            return;
        }
    }
    file.setAcknowledgeSequence(acknowledged);
    file.closeWriter(manager);
    if (_fileDigest != nullptr) {
        const ZyrdtDigestValue& computed = chunk.getFileDigestComputed();
        file.setDigestWriter(computed.data(), computed.length());
    }
    // The job holds the file: the notification may complete and let go of
    // it.
    ZyrdtrWriteFinisher::Job job{ZyrdtrFileRef(&file), file.getSequence(), acknowledged};
    if (_finisher != nullptr) {
        // A failure waiting is told before this file's answer.
        if (_finisher->hasFailed()) _settleFinished();
        if (_finisher->post(job)) {
            // The answer is as good as given: nothing answers before it.
            if (_notifyAck) _pacer.acknowledged(acknowledged);
            return;
        }
    }
    if (_finishCommitted(job) && _notifyAck) _pacer.acknowledged(acknowledged);
}

bool ZyrdtrDataChunkWriter::_finishCommitted(ZyrdtrWriteFinisher::Job& job) {
    sefo::io::SefoFileAttributes attributes;
    session::VuriTransferFileAnalysisInfo analysisInfo;
    _manager().notifyFileWriteFinished(job.file.get(), 0, &attributes, &analysisInfo);
    return _respondWriteFinished(job.sequence, 0, job.acknowledged, attributes.empty() ? nullptr : &attributes,
                                 analysisInfo.empty() ? nullptr : &analysisInfo);
}

void ZyrdtrDataChunkWriter::_flushFinished() {
    if (_finisher == nullptr) return;
    if (_finisher->hasFailed()) {
        _settleFinished();
        return;
    }
    _finisher->flush();
}

void ZyrdtrDataChunkWriter::_settleFinished() {
    if (_finisher == nullptr) return;
    while (std::optional<ZyrdtrWriteFinisher::Failure> failed = _finisher->settle()) {
        ZyrdtrFile& file = *failed->job.file;
        // Failed as a file whose last step failed here: a VuriException
        // fails the file, anything else ends the transfer.
        try {
            std::rethrow_exception(failed->error);
        } catch (const VuriException& e) {
            _failWriting(file, e);
        }
    }
}

void ZyrdtrDataChunkWriter::_failWriting(ZyrdtrFile& file, const VuriException& e) {
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "You have an error during writing a data chunk for a file (file=%u, %s).",
                 file.getSequence(), e.what());
    _failFile(file.getSequence(), _reasonOf(e), &file);
}

void ZyrdtrDataChunkWriter::_handleError(uint32_t sequence, uint16_t reason, ZyrdtrFile* file) {
    _settleFinished();
    _failFile(sequence, reason, file);
}

void ZyrdtrDataChunkWriter::_failFile(uint32_t sequence, uint16_t reason, ZyrdtrFile* file) {
    ZyrdtrManager& manager = _manager();
    // A failure answer carries no position: what the file wrote is told
    // first, as the acknowledgements held back by their pacing would have
    // told it, so that the peer counts the failed file with what it wrote
    // (a peer without acknowledgements while a file is written hears only
    // of its first chunk).
    if (_notifyAck && file != nullptr && file->getAcknowledgeSequence() != 0 &&
        _respondWriteStarted(sequence, file->getAcknowledgeSequence()))
        _pacer.acknowledged(file->getAcknowledgeSequence());
    // The peer waits for this answer to end the file: it is not dropped
    // while the queue is full.
    _respondWriteFinished(sequence, reason, session::ZyrpSessionResponder_::ACK_SEQUENCE_UNKNOWN_, nullptr, nullptr);
    if (manager.isHaltInFailure()) {
        if (file != nullptr) manager.notifyFileError(file, reason, false);
        manager.abort(reason);
        return;
    }
    if (file == nullptr) return;
    manager.notifyFileError(file, reason, true);
    _skippingFile = ZyrdtrFileRef(file);
    _skippingSequence = sequence;
}

void ZyrdtrDataChunkWriter::_removeSkippingFile() {
    if (!_skippingFile) return;
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "remove_skipping_file (file=%u, seq=%u) ...", _skippingFile->getSequence(),
                  _skippingSequence);
    _manager().removeFile(_skippingFile->getSequence());
    _skippingFile.reset();
}

void ZyrdtrDataChunkWriter::_finish(uint8_t result) {
    _settleFinished();
    _wakeForWriteAnswers(false);
    ZyrdtrManager& manager = _manager();
    manager.onModuleFinished(ZyrdtrManager::MODULE_DATA_CHUNK_WRITER_, result, _state);
    manager.pauseOnFinalWriting(false);
}

// An aborted transfer writes nothing more, and its files' descriptors and
// locks go now rather than at its end: that end can wait on the session's
// receiving thread, and a download of the same file again in that session
// waits for the lock of the file this one wrote in place with that thread
// held on its full queue, so that nothing of the session moved any more.
void ZyrdtrDataChunkWriter::_finishAborted() {
    _settleFinished();
    _manager().abandonWriters();
    _finish(STEP_ABORTED_);
}

void ZyrdtrDataChunkWriter::_wakeForWriteAnswers(bool dueOnly) {
    if (_responder != nullptr) _responder->wakeForWriteAnswers(dueOnly);
}

template <class Offer>
bool ZyrdtrDataChunkWriter::_offerWithRetry(Offer&& offer) {
    ZyrpSessionResponder_& session = _session();
    while (!offer()) {
        session.wakeForWriteAnswers(false);
        session.waitForRespond(0);
        if (_hasAbort()) return false;
    }
    return true;
}

bool ZyrdtrDataChunkWriter::_respondWriteStarted(uint32_t sequence, uint64_t acknowledged) {
    return _offerWithRetry([&] { return _session().respondFileToWriteStarted(sequence, 0, acknowledged); });
}

bool ZyrdtrDataChunkWriter::_respondWriteFinished(uint32_t sequence, uint16_t reason, uint64_t acknowledged,
                                                  const sefo::io::SefoFileAttributes* attributes,
                                                  const session::VuriTransferFileAnalysisInfo* analysisInfo) {
    return _offerWithRetry([&] {
        return _session().respondFileToWriteFinished(sequence, reason, acknowledged, attributes, analysisInfo);
    });
}

uint16_t ZyrdtrDataChunkWriter::_reasonOf(const sefo::_rt::SefoException& e) {
    const sefo::_rt::SefoException& cause = e.getCause();
    if (dynamic_cast<const sefo::_rt::SefoSecurityException*>(&cause) != nullptr)
        return ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
    if (dynamic_cast<const sefo::_rt::SefoUnpermittedOperationException*>(&cause) != nullptr)
        return ZyrpReasonCodes::REASON_OPERATION_NOT_PERMITTED;
    // The writer's own calls (opening beneath the destination, making its
    // folders, creating and renaming its files) report their errno in an
    // I/O failure, which names the cause: EPERM, a change the file system
    // refuses even to root (an immutable folder or file), is the same
    // refusal; a folder removed meanwhile, a file where a folder was, a
    // link at the file's name, no right to write, a full disk are each told
    // as what they are. The
    // write error stays for the rest (a read-only file system, an I/O
    // error).
    if (const auto* io = dynamic_cast<const sefo::io::SefoIOException*>(&cause); io != nullptr) {
        switch (io->getErrno()) {
            case EPERM:
                return ZyrpReasonCodes::REASON_OPERATION_NOT_PERMITTED;
            case ENOENT:
                return ZyrpReasonCodes::REASON_FILE_NOT_FOUND;
            case ENOTDIR:
                return ZyrpReasonCodes::REASON_NOT_DIR;
            case EISDIR:
                return ZyrpReasonCodes::REASON_IS_DIR;
            case ELOOP:
                // Opened without following, the name is a link: a file is
                // never written through one, so it is a destination of
                // another kind.
                return ZyrpReasonCodes::REASON_KIND_NOT_REPLACED;
            case EACCES:
                return ZyrpReasonCodes::REASON_FILE_ACCESS_DENIED;
            case ENOSPC:
            case EDQUOT:
                return ZyrpReasonCodes::REASON_DISK_FULL;
            default:
                break;
        }
    }
    if (const auto* own = dynamic_cast<const VuriException*>(&e); own != nullptr && own->getReason() != 0)
        return own->getReason();
    return ZyrpReasonCodes::REASON_WRITE_ERROR;
}

}  // namespace _zyr::driver::transfer::responder
