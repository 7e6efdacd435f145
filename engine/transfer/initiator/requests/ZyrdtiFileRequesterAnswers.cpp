// The file requester's handling of the peer's answers, on the session's
// thread (or on the worker's, answering itself without session I/O).
#include <memory>

#include <boost/smart_ptr/intrusive_ptr.hpp>

#include "engine/operations/VuriException.h"
#include "engine/protocol/framing/ZyrpReasonCodes.h"
#include "engine/transfer/files/ZyrdtSafeName.h"
#include "engine/transfer/ZyrdtSharedCodes.h"
#include "engine/transfer/initiator/requests/ZyrdtiFileRequester.h"
#include "engine/transfer/initiator/sources/ZyrdtiFileFinderRules.h"
#include "engine/transfer/initiator/ZyrdtiManager.h"
#include "engine/transfer/session/halves/ZyrpSessionInitiator_.h"
#include "sefo/_std/log.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"

using _zyr::proto::msg::ZyrpReasonCodes;

namespace _zyr::driver::transfer::initiator {

namespace {
constexpr const char* CLAZZ = ZyrdtiFileRequester::TAG_;

}  // namespace

void ZyrdtiFileRequester::notifyFileResponse(const FileResponse& response) {
    const uint32_t sequence = response.sequence;
    Lock lock = _lockIfDigesting();
    ZyrdtFileMap* table = &_preConfirming;
    ZyrdtiFileRef file = _awaitingAnswer(_preConfirming, sequence, ZyrdtiFile::STATE_PRE_CONFIRMING_);
    if (!file) {
        table = &_confirming;
        file = _awaitingAnswer(_confirming, sequence, ZyrdtiFile::STATE_CONFIRMING_);
    }
    if (file) {
        try {
            if (table == &_preConfirming)
                _onPreConfirmAnswer(lock, *file, response);
            else
                _onConfirmAnswer(lock, *file, response);
        } catch (const VuriException& e) {
            // Not a scope guard: failing the file tells the manager's
            // listeners and may end the transfer, which may throw, and a
            // failure thrown for another reason keeps the file.
            if (e.isThrownByAnotherReason()) throw;
            _failAnswered(*table, *file);
            throw;
        } catch (...) {
            _failAnswered(*table, *file);
            throw;
        }
        return;
    }
    if (lock.owns_lock()) lock.unlock();

    file = _manager().queryFile(sequence, true);
    if (!file) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "Notifying a response of file was not performed if it is not found (%u, %u).",
                     sequence, static_cast<unsigned>(response.reason));
        return;
    }
    switch (file->getState()) {
        case ZyrdtiFile::STATE_ACCEPTED_:
        case ZyrdtiFile::STATE_TRANSFER_:
        case ZyrdtiFile::STATE_READ_FINISHED_:
        case ZyrdtiFile::STATE_SUPPLY_FINISHED_:
            _onTransferAnswer(*file, response);
            return;
        case ZyrdtiFile::STATE_ERROR_:
        case ZyrdtiFile::STATE_REJECTED_:
        case ZyrdtiFile::STATE_COMPLETED_:
            // An answer the peer sent before it heard that this side ended
            // the file (a read that failed under it leaves the file in the
            // maps until its abort is through): it is late, not unexpected,
            // and is passed over as an answer for a file already gone is.
            // Ending the session for it lost the rest of the transfer.
            _SEFOLogInfo(CLAZZ, 0, __LINE__,
                         "Notifying a response of file was not performed if it is not found (%u, %u).", sequence,
                         static_cast<unsigned>(response.reason));
            return;
        default:
            _SEFOLogWarn(CLAZZ, 0, __LINE__, "Unexpected state of a file (%u, %u).", sequence,
                         static_cast<unsigned>(file->getState()));
            _SEFOLogErr(CLAZZ, 0, __LINE__, "Notifying a response of file was failed (%u, %u).", sequence,
                        static_cast<unsigned>(response.reason));
            throw VuriException(CLAZZ, __LINE__, static_cast<uint16_t>(0));
    }
}

ZyrdtiFileRef ZyrdtiFileRequester::_awaitingAnswer(ZyrdtFileMap& table, uint32_t sequence, uint8_t step) {
    // A file whose answer to that step was acted on stays in the table
    // until that answer's handler has handed it on: its state has moved on
    // by then, and the peer's next answer for it (to its confirmation, of
    // its write) may come meanwhile on another thread, at once when the
    // peer is a local copy's receiving half. Taken for the step's answer
    // again, it sent the file twice.
    ZyrdtiFileRef file = _sending(table.get(sequence));
    if (file && file->getState() > step && file->getState() < ZyrdtiFile::STATE_COMPLETED_) return {};
    return file;
}

void ZyrdtiFileRequester::_failAnswered(ZyrdtFileMap& table, ZyrdtiFile& file) {
    // An answer that cannot be acted on (a resume position past the end, a
    // stat missing for the question) ends the file: left in its table it
    // would keep the module from ending.
    if (table.get(file.getSequence())) _reject(table, file, ZyrpReasonCodes::REASON_GENERAL_ERROR);
}

// Pre-confirm answers.

uint16_t ZyrdtiFileRequester::_takePreConfirmReason(ZyrdtiFile& file, const FileResponse& response, bool& confirmFF) {
    ZyrdtiManager& manager = _manager();
    if (response.deleteReason != 0) manager.notifyFileDeleting(&file, response.deleteReason);
    uint16_t reason = response.reason;
    if (reason == ZyrpReasonCodes::REASON_CONFIRM_OVERWRITE || manager.isUseFileFilterHandler())
        _recordCounterStat(file, response);
    confirmFF = manager.isConfirmFFEnabled();
    if (confirmFF) reason = _askFileFilter(file, reason);
    if (reason != ZyrpReasonCodes::REASON_FILE_REQQ_FULL) _stalledOnFullQueue(false);
    if (reason == ZyrpReasonCodes::REASON_FILE_REQQ_FULL) {
        _peerFull.store(true);
    } else if (_peerFull.load()) {
        // The peer took a file again: a refused file waiting out its pause
        // is offered at once.
        {
            std::lock_guard<std::mutex> guard(_peerFullLock);
            _peerFull.store(false);
        }
        _peerFullChanged.notify_all();
    }
    return reason;
}

void ZyrdtiFileRequester::_onPreConfirmAnswer(Lock& lock, ZyrdtiFile& file, const FileResponse& response) {
    ZyrdtiManager& manager = _manager();
    bool confirmFF = false;
    const uint16_t reason = _takePreConfirmReason(file, response, confirmFF);
    switch (reason) {
        case 0:
            _continuePreConfirmed(lock, file, 0, false);
            return;
        case ZyrpReasonCodes::REASON_ALREADY_DONE:
            _preConfirming.remove(file.getSequence());
            manager.notifyFileCompleted(&file, ZyrpReasonCodes::REASON_ALREADY_DONE);
            return;
        case ZyrpReasonCodes::REASON_CONFIRM_DIFFERENCE:
            file.setNeededToDiffStrict(true);
            _continuePreConfirmed(lock, file, 0, false);
            return;
        case ZyrpReasonCodes::REASON_CONFIRM_OVERWRITE:
            // Built differently from the documented step, which asks here
            // on the session's thread: the question then held the session's
            // every other operation (a download beside this upload stood
            // still until the user answered). The worker asks instead.
            // The file leaves the pre-confirm table for the worker's queue,
            // so that a second answer for it is taken as the peer's fault.
            if (manager.isAvailableForInteraction()) {
                _offerWaiting(lock, _toAsk, file, __LINE__);
                _preConfirming.remove(file.getSequence());
                return;
            }
            _refuseOverwrite(lock, file);
            return;
        case ZyrpReasonCodes::REASON_CONFIRM_RESUME_DIFFERENCE:
            file.setNeededToDiffStrict(true);
            [[fallthrough]];
        case ZyrpReasonCodes::REASON_CONFIRM_RESUME:
            _continuePreConfirmed(lock, file, response.resumePosition, manager.getFixCurrentAmountOnResume());
            return;
        case ZyrpReasonCodes::REASON_SKIPPED:
            if (confirmFF) _requestAbort(lock, file, ZyrpReasonCodes::REASON_SKIPPED);
            _preConfirming.remove(file.getSequence());
            manager.notifyFileCompleted(&file, ZyrpReasonCodes::REASON_SKIPPED);
            return;
        case ZyrpReasonCodes::REASON_FILE_REQQ_FULL:
            _retryOnFullQueue(lock, file);
            return;
        case ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT:
            _statistics.updateOnFileForErrorPreConfirming(file.getFileSize());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_pre_confirm skipped [fsize_over_limit] (%s).",
                          ZyrdtSafeName::escape(file.getPath()).c_str());
            _reject(_preConfirming, file, reason);
            return;
        default:
            _statistics.updateOnFileForErrorPreConfirming(file.getFileSize());
            _reject(_preConfirming, file, reason);
            return;
    }
}

void ZyrdtiFileRequester::_retryOnFullQueue(Lock& lock, ZyrdtiFile& file) {
    const uint16_t reason = ZyrpReasonCodes::REASON_FILE_REQQ_FULL;
    _statistics.updateOnFileForErrorPreConfirming(file.getFileSize());
    _SEFOLogInfo(CLAZZ, 0, __LINE__, "File fail to request (%u).", file.getSequence());
    if (_stalledOnFullQueue(true)) {
        _SEFOLogInfo(CLAZZ, 0, __LINE__, "The peer's request queue stays full while nothing moves (%u).",
                     file.getSequence());
        _preConfirming.remove(file.getSequence());
        _manager().notifyFileRejected(&file, reason);
        _handleAbort(reason);
        return;
    }
    _offerWaiting(lock, _retry, file, __LINE__);
    _preConfirming.remove(file.getSequence());
}

void ZyrdtiFileRequester::_refuseOverwrite(Lock& lock, ZyrdtiFile& file) {
    _statistics.updateOnFileForErrorPreConfirming(file.getFileSize());
    _requestAbort(lock, file, ZyrpReasonCodes::REASON_NOT_CONFIRMED_OVERWRITE);
    _reject(_preConfirming, file, ZyrpReasonCodes::REASON_NOT_CONFIRMED_OVERWRITE);
}

bool ZyrdtiFileRequester::_stalledOnFullQueue(bool full) {
    // Every other answer ends a stall: only a full queue reads the clock.
    if (!full) {
        _fullSince = {};
        return false;
    }
    const auto now = std::chrono::steady_clock::now();
    const ZyrdtiManager& manager = _manager();
    const uint64_t moved = manager.getNumberOfPayloadBytes() + manager.getNumberOfFilesCompleted() +
                           manager.getNumberOfFilesRejected() + manager.getNumberOfFilesError();
    if (_fullSince == std::chrono::steady_clock::time_point{} || moved != _movedWhenFull) {
        _fullSince = now;
        _movedWhenFull = moved;
        return false;
    }
    return now - _fullSince > _stalledRetryLimit;
}

void ZyrdtiFileRequester::_continuePreConfirmed(Lock& lock, ZyrdtiFile& file, uint64_t position, bool reduces) {
    file.setResume(position, reduces);
    _statistics.updateOnFileForPreConfirmed(file.getFileSize());
    _manager().notifyFilePreConfirmed(&file);
    _offerWaiting(lock, _preConfirmed, file, __LINE__);
    _preConfirming.remove(file.getSequence());
}

void ZyrdtiFileRequester::_recordCounterStat(ZyrdtiFile& file, const FileResponse& response) {
    ZyrdtiManager& manager = _manager();
    if (!manager.useFileAttrsCounterSite(true)) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_counter_file_stat skipped [no_counter_fattr_utilized].");
        return;
    }
    if (response.attributesType != 0 && response.attributesLength != 0 && response.attributes != nullptr) {
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_counter_file_stat fattr %u, %u, %p",
                      static_cast<unsigned>(response.attributesType), static_cast<unsigned>(response.attributesLength),
                      static_cast<const void*>(response.attributes));
        const std::unique_ptr<sefo::io::SefoFileAttributes> attributes(sefo::io::SefoFileAttributes::createInstance(
            response.attributesType, response.attributes, response.attributesLength));
        struct timespec modified {};
        file.setCounterFileStat("", static_cast<int64_t>(attributes->getSize()), attributes->getMTime(&modified));
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "set_counter_file_stat counter_fstat set.");
        return;
    }
    // The overwrite question cannot be asked without the destination's stat.
    if (response.reason == ZyrpReasonCodes::REASON_CONFIRM_OVERWRITE && manager.isAvailableForInteraction() &&
        manager.isConfirmOverwriteIfDestExists())
        throw sefo::_rt::SefoIllegalArgumentException(CLAZZ, __LINE__);
}

// Confirm answers.

void ZyrdtiFileRequester::_onConfirmAnswer(Lock& lock, ZyrdtiFile& file, const FileResponse& response) {
    ZyrdtiManager& manager = _manager();
    if (response.deleteReason != 0) manager.notifyFileDeleting(&file, response.deleteReason);
    switch (response.reason) {
        case 0:
            file.setResume(0, false);
            break;
        case ZyrpReasonCodes::REASON_ALREADY_DONE:
            _confirming.remove(file.getSequence());
            manager.notifyFileCompleted(&file, ZyrpReasonCodes::REASON_ALREADY_DONE);
            return;
        case ZyrpReasonCodes::REASON_RESUME:
            file.setResume(response.resumePosition, manager.getFixCurrentAmountOnResume());
            if (manager.getAheadListing())
                manager.removeFileAmountListing(response.resumePosition);
            else
                manager.removeFileAmountWorking(response.resumePosition);
            break;
        case ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT:
            _statistics.updateOnFileForErrorConfirming(file.getFileSize());
            _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_confirm skipped [fsize_over_limit] (%s).",
                          ZyrdtSafeName::escape(file.getPath()).c_str());
            _reject(_confirming, file, response.reason);
            return;
        default:
            _statistics.updateOnFileForErrorConfirming(file.getFileSize());
            _reject(_confirming, file, response.reason);
            return;
    }
    _statistics.updateOnFileForAccepted(file.getFileSize());
    manager.notifyFileAccepted(&file);
    if (manager.getNoContentTransmission()) {
        _confirming.remove(file.getSequence());
        manager.notifyFileCompleted(&file, 0);
        return;
    }
    _offerWaiting(lock, _accepted, file, __LINE__);
    _confirming.remove(file.getSequence());
}

void ZyrdtiFileRequester::_reject(ZyrdtFileMap& table, ZyrdtiFile& file, uint16_t reason) {
    table.remove(file.getSequence());
    ZyrdtiManager& manager = _manager();
    manager.notifyFileRejected(&file, reason);
    // What the walk passed over and reported (a link it followed to
    // nothing, a folder whose path is too long to send) fails alone, as
    // rsync's does, whatever the fail action: the walk has gone on past it.
    const bool reportedSkip = file.getAbortReason() == reason && (reason == ZyrpReasonCodes::REASON_FILE_NOT_FOUND ||
                                                                  reason == ZyrpReasonCodes::REASON_FILE_ENTRY_ERROR);
    if (ZyrpReasonCodes::isFailure(reason) && reason != ZyrpReasonCodes::REASON_FILE_SIZE_OVER_LIMIT && !reportedSkip &&
        manager.isHaltInFailure())
        _handleAbort(reason);
}

void ZyrdtiFileRequester::_requestAbort(Lock& lock, ZyrdtiFile& file, uint16_t reason) {
    ZyrpSessionInitiator_& session = _session();
    while (!session.requestFileRequestToAbort(&file, reason))
        _waitReleasing(
            lock, [&session] { session.waitForRequestFileRequestToAbort(0); }, __LINE__);
}

// Answers while the file is written.

void ZyrdtiFileRequester::_onTransferAnswer(ZyrdtiFile& file, const FileResponse& response) {
    ZyrdtiManager& manager = _manager();
    const uint16_t reason = response.reason;
    if (ZyrpReasonCodes::isFailure(reason)) {
        manager.notifyFileError(&file, reason, true, false);
        return;
    }
    if (reason == ZyrpReasonCodes::REASON_ALREADY_DONE || reason == ZyrpReasonCodes::REASON_WRITE_REMARK ||
        reason == ZyrpReasonCodes::REASON_SKIPPED) {
        manager.notifyFileWFinReceived(&file, reason);
        return;
    }
    if (reason != 0) {
        manager.notifyFileRejected(&file, reason);
        return;
    }
    const uint64_t previous = file.getAcknowledgeSequence();
    if (previous == 0) {
        manager.notifyFileWStartReceived(&file);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted file_write_started.");
    }
    // An acknowledgement that goes back counts nothing and does not lower
    // the position, so a later one is not counted twice.
    const uint64_t written = response.acknowledgeSequence > previous ? response.acknowledgeSequence - previous : 0;
    if (written != 0) file.setAcknowledgeSequence(response.acknowledgeSequence);
    if (_notifyWritten) {
        manager.notifyFileWrittenReceived(&file, written);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted file_written_received %lld",
                      static_cast<long long>(written));
    }
    if (!response.writeFinished) {
        manager.notifyFileInTransfer(&file);
        return;
    }

    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted fattr %u, len=%zu, %p",
                  static_cast<unsigned>(response.attributesType), static_cast<size_t>(response.attributesLength),
                  static_cast<const void*>(response.attributes));
    if (response.attributesType != 0 && response.attributesLength != 0 && response.attributes != nullptr) {
        file.setCounterFileAttributes(response.attributesType, response.attributesLength, response.attributes);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted counter_fattr set [initiator].");
    }
    _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted fainfo %u, len=%zu, %p",
                  static_cast<unsigned>(response.analysisType), static_cast<size_t>(response.analysisLength),
                  static_cast<const void*>(response.analysis));
    if (response.analysisType != 0 && response.analysisLength != 0 && response.analysis != nullptr) {
        file.setCounterFileAnalysisInformation(response.analysisType, response.analysisLength, response.analysis);
        _SEFOLogDebug(CLAZZ, 0, __LINE__, "notify_fresp_on_accepted counter_fainfo set [initiator].");
    }
    manager.notifyFileWFinReceived(&file, 0);
}

}  // namespace _zyr::driver::transfer::initiator
