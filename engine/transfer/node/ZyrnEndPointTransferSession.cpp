// The transfer endpoint's application-statistics record, statistics and
// callback script of the run.
#include <sys/time.h>
#include <unistd.h>

#include <ctime>

#include "engine/operations/statistics/ZyrnApplicationStatisticsGenerator.h"
#include "engine/operations/statistics/ZyrnApplicationStatisticsWriter.h"
#include "engine/operations/callback-script/ZyrnCallbackScript.h"
#include "engine/operations/endpoint/ZyrnException.h"
#include "engine/runtime/interprocess/ZyrInterProcessException.h"
#include "engine/runtime/ZyrpException.h"
#include "engine/session/ZyrpSession.h"
#include "engine/session/statistics/ZyrpTransportStatistics.h"
#include "engine/transfer/statistics/ZyrdtInitiatorStatistics.h"
#include "engine/transfer/ZyrdtInitiator_.h"
#include "engine/transfer/statistics/ZyrdtResponderStatistics.h"
#include "engine/transfer/ZyrdtResponder_.h"
#include "engine/transfer/node/ZyrnEndPointTransfer.h"
#include "engine/transfer/node/ZyrnEndPointTransferStatistics.h"
#include "engine/transfer/node/ZyrnTransferSummary.h"
#include "engine/transfer/session/handler/VuriTransferSessionOperationHandler.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/_std/log.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::node {

namespace {

// A stage's rate in bits per second, as the application statistics count it.
double rate(uint64_t bytes, uint64_t usec) {
    // The writer takes a signed time, whereas the stage counters are unsigned, hence the cast.
    return ZyrnApplicationStatisticsWriter::throughput(bytes, static_cast<int64_t>(usec));
}

// The summary's entries as rsync counts them. The application-statistics
// record counts a link as a file and a folder walked into as no folder (only
// an empty one sent as one entry is); rsync's created and transferred lines
// name regular files and every folder made, so the summary counts those.
template <class Files>
void countEntries(const Files& counted, ZyrnTransferSummary& summary) {
    // With 10 completed entries, of which 7 are regular files, 2 links and 1 an empty folder, and
    // 3 folders made on the way, created is 13, regularFiles 7 and directories 4. The template
    // serves both halves, whose count types share these member names.
    summary.created = counted.completed + counted.directoriesMade;
    summary.regularFiles = counted.regularInCompleted;
    summary.directories = counted.directoriesInCompleted + counted.directoriesMade;
}

}  // namespace

// Gathers the figures of the run into the record that _recordApplicationStatistics() later writes.
// The session supplies the transport bytes, the loaded half the payload and entry counts. When the
// times cannot be worked out it returns early and leaves the record as it was.
void ZyrnEndPointTransfer::_generateApplicationStatistics(bool flush) {
    struct timeval start = _getStartTime();
    struct timeval sessionStart {};
    // The session's start time, where it has one, replaces the endpoint's own, and the elapsed
    // time is counted from there.
    if (_session != nullptr && _session->queryStartedDateAndTime(&sessionStart)) start = sessionStart;
    struct tm startTime {};
    struct tm endTime {};
    int64_t elapsed = 0;
    // The status belongs to the endpoint's own start time and is required to be 0 even when the
    // session's time is the one used.
    if (_getStartTimeStatus() != 0 || !_runTimes(start, startTime, endTime, elapsed)) return;

    bool chunkIntegrity = false;
    bool fileIntegrity = false;
    if (_initiator != nullptr) {
        chunkIntegrity = _initiator->isUsingDataChunkIntegrity();
        fileIntegrity = _initiator->isUsingFileIntegrity();
    } else if (_responder != nullptr) {
        chunkIntegrity = _responder->isUsingDataChunkIntegrity();
        fileIntegrity = _responder->isUsingFileIntegrity();
    }
    // The session is dereferenced from here on, while the look at its start time above allows for
    // null.
    _checkSess();
    _zyr::proto::ZyrpTransportStatistics transport;
    _session->queryTransportStatistics(transport);
    // The total is one-directional: bytes sent for the sending half, bytes received for the
    // receiving half. With no half loaded all four figures stay 0.
    uint64_t total = 0, payload = 0, files = 0, directories = 0;
    if (_initiator != nullptr) {
        _zyr::driver::transfer::ZyrdtInitiatorStatistics statistics;
        _initiator->queryStatistis(statistics);
        const auto& counted = statistics.getFiles();
        total = transport.getTx();
        payload = counted.payloadBytes;
        // Completed entries include the folders, which are taken out here: 10 completed with 3
        // folders give 7 files. The counts are unsigned, so the min caps what is subtracted: 2
        // completed with 3 folders give 0 instead of wrapping round to a huge number.
        files = counted.completed - std::min(counted.completed, counted.directoriesInCompleted);
        directories = counted.directoriesInCompleted;
    } else if (_responder != nullptr) {
        _zyr::driver::transfer::ZyrdtResponderStatistics statistics;
        _responder->queryStatistics(statistics);
        const auto& counted = statistics.getFiles();
        total = transport.getRx();
        payload = counted.payloadBytes;
        files = counted.completed - std::min(counted.completed, counted.directoriesInCompleted);
        directories = counted.directoriesInCompleted;
    }
    std::string name = "transfer";
    // A transfer inside another session is recorded as "transfer". One with a session of its own
    // is named "zsync" when its handler is in the rsync-compatible mode, else "zyr".
    if (!_inSession)
        name = _operationHandler != nullptr && _operationHandler->isSyncExRsyncCompatible() ? "zsync" : "zyr";
    // The exit code and the counts are those of this moment, so a record made while the half still
    // performs holds interim values. The callback parameters are passed along here too, before
    // _callback() hands the same object to the script.
    ZyrnApplicationStatisticsGenerator::generate(_applicationStatistics(), _callbackParameters, _session,
                                                 _operationHandler.get(), _acceptingSide, chunkIntegrity, fileIntegrity,
                                                 name, &startTime, &endTime, elapsed, getExitCode(), total, payload,
                                                 files, directories, static_cast<int>(::getpid()), flush);
}

// Needs a record generated beforehand: the payload and the elapsed time of the summary are read
// from it, whereas the transport bytes and entry counts are asked anew from the session and the
// half.
void ZyrnEndPointTransfer::_recordApplicationStatistics() {
    ZyrnApplicationStatisticsWriter::writeEndPointRecord(_getStatisticsParameters(), _applicationStatistics());
    _checkSess();
    _zyr::proto::ZyrpTransportStatistics transport;
    _session->queryTransportStatistics(transport);
    const ZyrnApplicationStatistics& record = _applicationStatistics();
    // Without a loaded half the entry counts keep the defaults of this object, and the summary is
    // still written.
    ZyrnTransferSummary summary;
    if (_initiator != nullptr) {
        _zyr::driver::transfer::ZyrdtInitiatorStatistics statistics;
        _initiator->queryStatistis(statistics);
        countEntries(statistics.getFiles(), summary);
    } else if (_responder != nullptr) {
        _zyr::driver::transfer::ZyrdtResponderStatistics statistics;
        _responder->queryStatistics(statistics);
        countEntries(statistics.getFiles(), summary);
    }
    summary.payloadBytes = record.numberOfPayloadBytes();
    // Both directions are shown, unlike the record's total, which holds only the direction of the
    // loaded half.
    summary.sentBytes = transport.getTx();
    summary.receivedBytes = transport.getRx();
    summary.elapsedUsec = record.diffUsec();
    summary.write();
    // Called only after the record and the summary have both been written.
    _onPostApplicationStatisticsRecorded();
    if (_timeToMeasureUsec > 0 && _getStartTimeStatus() == 0) {
        _SEFOLogInfo(CLAZZ_, 0, __LINE__, "Application statistics saved in memory performance measuring mode in time.");
    }
}

// The base part is filled whatever type is passed in. The rest needs a
// ZyrnEndPointTransferStatistics; another type is no error and simply gets no more. A missing
// session or half leaves its own part untouched.
void ZyrnEndPointTransfer::queryStatistics(ZyrnPointStatistics& statistics) const {
    ZyrnEndPoint::queryStatistics(statistics);
    auto* transfer = dynamic_cast<ZyrnEndPointTransferStatistics*>(&statistics);
    if (transfer == nullptr) return;
    if (_session != nullptr) transfer->getSessionStatistics().queryFrom(*_session);
    if (_initiator != nullptr) _initiator->queryStatistis(*transfer->getInitiatorStatistics());
    if (_responder != nullptr) _responder->queryStatistics(*transfer->getResponderStatistics());
}

void ZyrnEndPointTransfer::printStatistics() const {
    ZyrnEndPointTransferStatistics statistics;
    // When _printStatistics() returns false the object is filled here, since the rates below are
    // read from it.
    if (!_printStatistics(*this, statistics)) queryStatistics(statistics);
    if (_initiator != nullptr) {
        const auto& generator = statistics.getInitiatorStatistics()->getDataChunkGeneratorStatistics();
        const auto& supplier = statistics.getInitiatorStatistics()->getDataChunkSupplierStatistics();
        // Each stage is measured with its own bytes and its own time, so the rates can be set side
        // by side: the lowest one points to the stage that holds the sender back.
        _SEFOLogDebug(CLAZZ_, 0, __LINE__,
                      "print_stats transfer_performance_profile[src, read=%f bps, buf_alloc=%f bps, queuing=%f bps, "
                      "sink=%f bps]",
                      rate(generator.getReadChunkSize(), generator.getReadChunkTime()),
                      rate(generator.getMallocSize(), generator.getMallocTime()),
                      rate(generator.getOfferChunkSize(), generator.getOfferChunkTime()),
                      rate(supplier.getRequestChunkSize(), supplier.getRequestChunkTime()));
    }
    if (_responder != nullptr) {
        // The receiving side has two stages to compare, taking chunks in and writing them out; a
        // write rate far below the absorb rate points to the storage rather than the network.
        const auto& receiver = statistics.getResponderStatistics()->getDataChunkReceiverStatistics();
        const auto& writer = statistics.getResponderStatistics()->getDataChunkWriterStatistics();
        _SEFOLogDebug(CLAZZ_, 0, __LINE__, "print_stats transfer_performance_profile[dst, absorb=%f bps, write=%f bps]",
                      rate(receiver.getNotifyChunkSize(), receiver.getNotifyChunkTime()),
                      rate(writer.getWriteChunkSize(), writer.getWriteChunkTime()));
    }
}

void ZyrnEndPointTransfer::_callback(const std::string& user, const std::string& home, const std::string& pwd) {
    // The parameters are the member that was passed along when the application statistics were
    // generated; only the user, home and working directory come from the caller.
    ZyrnCallbackScript::run(_callbackParameters, user, home, pwd);
}

}  // namespace _zyr::node
