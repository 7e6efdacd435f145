#include "client/session-operations/VeskSessionOperation.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTime>
#include <algorithm>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/files/QFileItem.h"
#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskUtility.h"
#include "sefo/_std/ZyrpReasonCodes.h"

namespace {

using R = _zyr::proto::msg::ZyrpReasonCodes;

std::atomic<int64_t> nextUindex{0};

}  // namespace

VeskSessionOperation::VeskSessionOperation(SESS_OP_TYPE type, SESS_OP_LOCAL_DISK_IO_TYPE localDiskIoType,
                                           const QString& name, QObject* sessionWidget, QObject* parent)
    : QObject(parent),
      _type(type),
      _localDiskIoType(localDiskIoType),
      _name(name),
      _sessionWidget(sessionWidget),
      _uindex(nextUindex++),
      _detail(
          new VeskSessionOperationDetailModel(this), _upstream(),
          [this](int finished) { return !_totalSizeUnknown && finished >= _totalNumFiles; },
          [this](const QString& path, qint64 size) { emit sourceTransferStarted(path, size); }),
      _rowRefresh(this, [this] { _sendDataChanged(); }) {
    qRegisterMetaType<VeskSessionOperation*>("VeskSessionOperation*");
    _started = QDateTime::currentDateTime();
    connect(this, &VeskSessionOperation::_sourceTransferAccepted, this,
            &VeskSessionOperation::_onSourceTransferAccepted);
    connect(this, &VeskSessionOperation::_sourceTransferStarted, this, &VeskSessionOperation::_onSourceTransferStarted);
    connect(this, &VeskSessionOperation::_sourceTransferCompleted, this,
            &VeskSessionOperation::_onSourceTransferCompleted);
    connect(this, &VeskSessionOperation::_sourceTransferSkipped, this, &VeskSessionOperation::_onSourceTransferSkipped);
    connect(this, &VeskSessionOperation::_sourceTransferFailed, this, &VeskSessionOperation::_onSourceTransferFailed);
    connect(this, &VeskSessionOperation::_sourceTransferGrown, this, &VeskSessionOperation::_onSourceTransferGrown);
}

VeskSessionOperation::~VeskSessionOperation() {
    // A run still going is stopped, its question with it; its thread ends
    // before this object goes.
    _runs.stopAll([this] { _overwriteQuestion.release(); });
}

fs::KobZyrFileSystem* VeskSessionOperation::fileSystem() const {
    QMutexLocker lock(&_mutex);
    return _fileSystem;
}

void VeskSessionOperation::_setFileSystem(fs::KobZyrFileSystem* fileSystem) {
    QMutexLocker lock(&_mutex);
    _fileSystem = fileSystem;
}

QDateTime VeskSessionOperation::started() const {
    QMutexLocker lock(&_mutex);
    return _started;
}
QDateTime VeskSessionOperation::finished() const {
    QMutexLocker lock(&_mutex);
    return _finished;
}
QString VeskSessionOperation::sourcePath() const {
    QMutexLocker lock(&_mutex);
    if (_sourceFileName.isEmpty()) return QString();
    return _inSourcePrefix(_sourceFileName);
}

QString VeskSessionOperation::_inSourcePrefix(const QString& fileName) const {
    if (QFileInfo(fileName).isRelative()) return QFileInfo(_sourcePrefix, fileName).filePath();
    return QFileInfo(fileName).filePath();
}

// ---- State ----

void VeskSessionOperation::_setState(SESS_OP_STATE s) {
    const SESS_OP_STATE before = _state.exchange(s);
    if (before != s) emit stateChanged(this, before, s);
}

void VeskSessionOperation::_finish(SESS_OP_RESULT r) {
    SESS_OP_RESULT result;
    SESS_OP_STATE before;
    int64_t ms;
    {
        // The worker's end of a run and the GUI's cancel of a suspended
        // operation may meet: only the first finishes it.
        QMutexLocker lock(&_mutex);
        if (_state.load() == SESS_OP_STATE_FINISHED) return;
        result = r;
        if (r == SESS_OP_RESULT_COMPLETED) {
            if (_outcome.hasNegativeResult()) {
                result = SESS_OP_RESULT_FAILED;
            } else if (_outcome.hasNegativeUserResponse()) {
                result = SESS_OP_RESULT_DONE;
            }
        }
        if (result == SESS_OP_RESULT_FAILED) _sourceFileName = _outcome.lastFailedFileName();
        // A run that sent nothing, every file kept as the user chose, names
        // the last file it passed over, as a run that sent names its last.
        if (_sourceFileName.isEmpty()) _sourceFileName = _outcome.lastNotOverwrittenFileName();
        // The result and the time are there before anyone can see the
        // state finished.
        _result = result;
        _finished = QDateTime::currentDateTime();
        ms = _started.msecsTo(_finished);
        before = _state.exchange(SESS_OP_STATE_FINISHED);
    }
    emit stateChanged(this, before, SESS_OP_STATE_FINISHED);
    qDebug("kob::cmdr::sess_op::finish %lld msec", static_cast<long long>(ms));
    _emitDataChanged(true);
    emit stateIntoFinished(this, result);
}

void VeskSessionOperation::_emitDataChanged(bool force) {
    if (_queueModel != nullptr) _rowRefresh.request(force);
}

void VeskSessionOperation::_sendDataChanged() {
    // The model lives on the GUI thread: the refresh is posted there, and
    // dropped when the model is gone.
    VeskSessionOperationQueueModel* model = _queueModel;
    QMetaObject::invokeMethod(
        model, [model, this] { model->emitDataChanged(this); }, Qt::QueuedConnection);
    if (_detail.showing()) {
        QMetaObject::invokeMethod(
            this, [this] { _detail.allEmitDataChanged(); }, Qt::QueuedConnection);
    }
}

// ---- Detail ----

void VeskSessionOperation::_onSourceTransferAccepted(const QStringList& paths) {
    _detail.accepted(paths);
}

void VeskSessionOperation::_onSourceTransferStarted(const QString& path, qint64 size, qint64 counted) {
    _detail.started(path, size, counted);
}

void VeskSessionOperation::_onSourceTransferCompleted(const QString& path) {
    _detail.completed(path);
}

void VeskSessionOperation::_onSourceTransferSkipped(const QString& path) {
    _detail.skipped(path);
}

void VeskSessionOperation::_onSourceTransferFailed(const QString& path, quint16 reason) {
    _detail.failed(path, reason, _pathTooLongBytes(path, reason));
}

void VeskSessionOperation::_onSourceTransferGrown(const QString& path) {
    int64_t listedBytes = 0;
    if (_detail.grown(path, listedBytes)) _outcome.nameGrownFile(path, listedBytes);
}

void VeskSessionOperation::setIndex(VeskSessionOperationQueueModel* model, int row) {
    qDebug("kob::cmdr::sess_op::set_index (row=%ld) ...", static_cast<long>(row));
    _queueModel = model;
    _queueRow = row;
    qDebug("kob::cmdr::sess_op::set_index done (uindex=%ld).", static_cast<long>(row));
}

void VeskSessionOperation::updateIndex(int row) {
    qDebug("kob::cmdr::sess_op::update_index (row=%ld) ...", static_cast<long>(row));
    _queueRow = row;
    qDebug("kob::cmdr::sess_op::update_index done (uindex=%ld).", static_cast<long>(row));
}

// ---- Control ----

void VeskSessionOperation::cancel() {
    Progress* const progress = _runs.current();
    if (progress != nullptr && !_suspendRequested && state() != SESS_OP_STATE_FINISHED) {
        progress->cancel();
        _cancelRequested = true;
        _overwriteQuestion.wake();
    } else if (state() == SESS_OP_STATE_SUSPENDED) {
        _finish(SESS_OP_RESULT_CANCELED);
    }
}

void VeskSessionOperation::suspend(bool withoutCancel) {
    qDebug("kob::cmdr::sess_op::suspend ...");
    Progress* const progress = _runs.current();
    if (progress != nullptr && !_cancelRequested && state() != SESS_OP_STATE_FINISHED) {
        if (!withoutCancel) {
            progress->cancel();
            _overwriteQuestion.wake();
        }
        _suspendRequested = true;
        _resuming = false;
        qDebug("kob::cmdr::sess_op::suspend requested.");
    } else {
        qDebug("kob::cmdr::sess_op::suspend skipped (progress=%p, cancelRequested=%d, working=%d).",
               static_cast<void*>(progress), _cancelRequested.load() ? 1 : 0, isWorking() ? 1 : 0);
    }
}

void VeskSessionOperation::resume() {
    qDebug("kob::cmdr::sess_op::resume ...");
    if (state() != SESS_OP_STATE_SUSPENDED) {
        qDebug("kob::cmdr::sess_op::resume skipped [not_suspended].");
        return;
    }
    {
        // The Source keeps naming the file the run was suspended on until
        // the resumed run starts one: cleared here, the row would stand
        // with no Source until its next file began, and for good when that
        // run has none left to start (its file already whole on the other
        // side) and only ends.
        QMutexLocker lock(&_mutex);
        _started = QDateTime::currentDateTime();
    }
    _outcome.setFailureText(QString());
    _byteCount.beginRun();
    _accepted.beginRun();
    _suspendRequested = false;
    _resuming = true;
    // The state is waiting before the new run can report anything.
    _setState(SESS_OP_STATE_WAITING);
    start();
    _emitDataChanged(true);
    qDebug() << "kob::cmdr::sess_op::resume started (transfered=" << _byteCount.transfered() << ").";
}

bool VeskSessionOperation::readyToRemove() const {
    if (state() != SESS_OP_STATE_FINISHED || _detail.showing()) return false;
    if (_deletingFinishedRequested) return true;
    return result() != SESS_OP_RESULT_FAILED && finished().msecsTo(QDateTime::currentDateTime()) > 5000;
}

bool VeskSessionOperation::isSuspendable() const {
    return _recordFiles.resumable();
}

void VeskSessionOperation::cleanUp() {
    _recordFiles.cleanupRecordingFile();
    _recordFiles.cleanupPreviousRecordingFile();
}

void VeskSessionOperation::setOverwriteConfirmationResponse(int button) {
    qDebug("kob::cmdr::sess_op::ow_confirm_resp %s", VeskSessionOperationOverwriteQuestion::answerName(button));
    _overwriteQuestion.answer(button);
    qDebug("kob::cmdr::sess_op:ow_confirm_resp done.");
}

// ---- Texts ----

QString VeskSessionOperation::_createCompleteDescFullPer() const {
    if (_outcome.hasNegativeResult()) return tr("Failed");
    if (_outcome.hasNegativeUserResponse()) return tr("Done");
    return tr("Completed");
}

QString VeskSessionOperation::progressDesc(int& percent) {
    qDebug("kob::cmdr::sess_op::progress_desc ...");
    // A run that ended, or was suspended, before its listing did says how
    // it ended or that it waits for Resume, not that it is still listing.
    if (_totalSizeUnknown && state() != SESS_OP_STATE_FINISHED && state() != SESS_OP_STATE_SUSPENDED) {
        percent = 0;
        _listingShown = true;
        qDebug("kob::cmdr::sess_op::progress_desc done [listing].");
        return tr("Listing ...");
    }
    // A known total of 0 is complete as soon as there is nothing left.
    const int64_t total = _totalSize, done = _byteCount.transfered();
    const int raw = total > 0 ? static_cast<int>(static_cast<double>(done) / static_cast<double>(total) * 100.0)
                              : (state() == SESS_OP_STATE_FINISHED ? 100 : 0);
    const int shown = std::min(raw, 100);
    qDebug("kob::cmdr::sess_op::progress_desc %d%% (%lld/%lld).", raw, static_cast<long long>(done),
           static_cast<long long>(total));
    if (state() == SESS_OP_STATE_FINISHED) {
        switch (result()) {
            case SESS_OP_RESULT_CANCELED:
                percent = shown;
                qDebug("kob::cmdr::sess_op::progress_desc done [canceled].");
                return tr("Canceled");
            case SESS_OP_RESULT_FAILED:
                percent = 0;
                qDebug("kob::cmdr::sess_op::progress_desc done [failed].");
                return tr("Failed");
            case SESS_OP_RESULT_DONE:
                percent = 100;
                qDebug("kob::cmdr::sess_op::progress_desc done [done].");
                return tr("Done");
            case SESS_OP_RESULT_COMPLETED:
                percent = 100;
                qDebug("kob::cmdr::sess_op::progress_desc done [completed].");
                return tr("Completed");
            default:
                break;
        }
    }
    percent = shown;
    // All bytes are there but the engine has not yet reported the end of
    // the run: the operation is still working, and says so.
    const QString text =
        state() == SESS_OP_STATE_SUSPENDED ? tr("Suspended") : QString::number(shown) + QLatin1Char('%');
    qDebug().noquote() << "kob::cmdr::sess_op::progress_desc done " + text + ".";
    return text;
}

QDateTime VeskSessionOperation::_runEnd() const {
    // A suspended run's time and average stand still at the suspension.
    if (state() == SESS_OP_STATE_SUSPENDED) {
        QMutexLocker lock(&_mutex);
        if (_suspendedAt.isValid()) return _suspendedAt;
    }
    return state() == SESS_OP_STATE_FINISHED ? finished() : QDateTime::currentDateTime();
}

QString VeskSessionOperation::elapsedTimeDesc() {
    if (!_elapsedTimeDescCache.isEmpty()) return _elapsedTimeDescCache;
    const int64_t ms = started().msecsTo(_runEnd());
    QString text = ms >= 0 && ms < 86400000 ? QTime::fromMSecsSinceStartOfDay(static_cast<int>(ms)).toString("hh:mm:ss")
                                            : tr("Over some days");
    if (state() == SESS_OP_STATE_FINISHED) _elapsedTimeDescCache = text;
    return text;
}

int64_t VeskSessionOperation::_runMilliseconds() const {
    return std::max<int64_t>(1, started().msecsTo(_runEnd()));
}

QString VeskSessionOperation::speedDesc() {
    if (!_speedDescCache.isEmpty()) return _speedDescCache;
    const bool done = state() == SESS_OP_STATE_FINISHED;
    double rate = 0;
    QString text = VeskUtility::toThroughputDesc(writtenThisRun(), _runMilliseconds(), false, rate);
    if (done) _speedDescCache = text;
    return text;
}

double VeskSessionOperation::speed() const {
    return static_cast<double>(writtenThisRun()) * 1000.0 / static_cast<double>(_runMilliseconds());
}

QString VeskSessionOperation::transferedBytesDesc() const {
    return VeskUtility::formattedDataSize(_byteCount.transfered());
}

// ---- Engine entry points ----

void VeskSessionOperation::setRecordingPath(const QString& path) {
    _recordFiles.setRecordingPath(path);
}

void VeskSessionOperation::setTotalSize(int64_t size, int64_t numFiles, bool determined) {
    qDebug("kob::cmdr::sess_op::set_total_size (size=%lld, determined=%d) ...", static_cast<long long>(size),
           determined ? 1 : 0);
    if (!_resuming) {
        _totalSize = size;
        _totalNumFiles = numFiles;
        if (determined) _totalSizeUnknown = false;
    }
    qDebug(
        "kob::cmdr::sess_op::set_total_size done (totalSize=%lld, totalNumFiles=%lld, totalSizeUnknown=%d, "
        "resuming=%d).",
        static_cast<long long>(_totalSize.load()), static_cast<long long>(_totalNumFiles.load()),
        _totalSizeUnknown.load() ? 1 : 0, _resuming.load() ? 1 : 0);
}

void VeskSessionOperation::startTransfer(const QString& fileName, int64_t size) {
    qCDebug(kobLog) << "kob::cmdr::sess_op::start_file_transfer (fileName=" << fileName << ", size=" << size << ") ...";
    // A file a suspended run left in flight is counted once. Differs from
    // the documented reset, which takes the last suspended file's count back
    // here, for a copy through a temporary file only: every file in flight
    // is held (the engine reports the part a continued file holds as
    // written again, and sends a file it does not continue whole), and the
    // count is not taken back but absorbed, so that the resumed run's bytes
    // for the file count only once they pass what the runs before counted
    // (addTransferred). A file the engine finished as its run was suspended,
    // whose end was no longer told, is started again and ends at once with
    // nothing written: taken back, its bytes were lost from the count.
    const int64_t counted = _byteCount.startFile(fileName, size);
    if (counted > 0) {
        qCDebug(kobLog,
                "kob::cmdr::sess_op::start_file_transfer try_to_reset (temp_file=%d, suspendedFileTransferred=%lld, "
                "size=%lld, transfered=%lld).",
                _options.hasFlags(0x2) ? 1 : 0, static_cast<long long>(counted), static_cast<long long>(size),
                static_cast<long long>(_byteCount.transfered()));
        qCDebug(kobLog, "kob::cmdr::sess_op::start_file_transfer total_transferred=%lld",
                static_cast<long long>(_byteCount.transfered()));
    }
    {
        QMutexLocker lock(&_mutex);
        _sourceFileName = fileName;
    }
    _sourceFileSize = size;
    emit _sourceTransferStarted(fileName, size, counted);
    qCDebug(kobLog) << "kob::cmdr::sess_op::start_file_transfer (sourceFileName=" << fileName
                    << ", sourceFileSize=" << size << ").";
    // Differs from the documented behaviour, which refreshes the row on
    // counts only: the Source cell names this file, and an engine that
    // stalls right after the start would leave the previous one (or none)
    // there until its next count. Within the pace, as a count is.
    _emitDataChanged(false);
}

void VeskSessionOperation::addTransferred(int64_t size) {
    qCDebug(kobLog, "kob::cmdr::sess_op::add_transferred (size=%lld, totalSize=%lld, sourceFileSize=%lld) ...",
            static_cast<long long>(size), static_cast<long long>(_totalSize.load()),
            static_cast<long long>(_sourceFileSize.load()));
    if (state() == SESS_OP_STATE_WAITING) {
        QMutexLocker lock(&_mutex);
        if (_state.load() == SESS_OP_STATE_WAITING) {
            _state = SESS_OP_STATE_TRANSFERRING;
            lock.unlock();
            emit stateChanged(this, SESS_OP_STATE_WAITING, SESS_OP_STATE_TRANSFERRING);
        }
    }
    const bool firstBytes = writtenThisRun() == 0;
    const VeskSessionOperationByteCount::Added added = _byteCount.add(size);
    const int64_t counted = added.counted;
    // From the worker thread queued behind the start of the file it belongs
    // to, as that start's signal is.
    QMetaObject::invokeMethod(
        this, [this, counted] { _detail.transferred(counted); }, Qt::AutoConnection);
    // The operation finishes only on the engine's end of the run: a failure
    // after the last byte (the rename into place, a digest, the close) must
    // not be shown as done. A run's first bytes are shown at once, outside
    // the pace: the status bar's stand-in speed waits for them, and would
    // keep the second before the run for up to the pace's period.
    _emitDataChanged(firstBytes && writtenThisRun() > 0);
    qCDebug(kobLog, "kob::cmdr::sess_op::add_transferred done (transfered=%lld[eachRun=%lld, eachFile=%lld]).",
            static_cast<long long>(_byteCount.transfered()), static_cast<long long>(_byteCount.eachRun()),
            static_cast<long long>(added.eachFile));
}

void VeskSessionOperation::onTransferCompleted(const QString& fileName) {
    {
        QMutexLocker lock(&_mutex);
        qCDebug(kobLog) << "kob::cmdr::sess_op::on_file_transfer_completed (sourceFileName_=" << _sourceFileName << ")";
    }
    _byteCount.endFile(fileName);
    _accepted.complete(fileName);
    emit _sourceTransferCompleted(fileName);
    qCDebug(kobLog, "kob::cmdr::sess_op::on_file_transfer_completed done.");
}

bool VeskSessionOperation::_ignoreTransferFailure(SESS_OP_TYPE type, uint16_t reason) {
    if (!R::isFailure(reason) || reason == R::REASON_FILE_SIZE_OVER_LIMIT) return true;
    return reason == R::REASON_SOURCE_DIRECTORY_OMITTED &&
           (type == SESS_OP_TYPE_SYNC_TO_REMOTE || type == SESS_OP_TYPE_SYNC_TO_LOCAL);
}

void VeskSessionOperation::onTransferFailed(const QString& fileName, uint16_t reason) {
    qCDebug(kobLog) << "kob::cmdr::sess_op::on_file_transfer_failed (reason=" << Qt::hex << reason
                    << "fileName=" << fileName << ") ...";
    if (_ignoreTransferFailure(_type, reason)) {
        if (reason == R::REASON_NOT_CONFIRMED_OVERWRITE) _outcome.fileNotOverwritten(fileName);
        emit _sourceTransferSkipped(fileName);
        qCDebug(kobLog, "kob::cmdr::sess_op::on_file_transfer_failed skipped [ignored_reason].");
        return;
    }
    // Only folders are passed over for their path's length: so counted in a
    // download too, whose folders beneath the sources are not looked at.
    _outcome.fileFailed(fileName, reason, _isFolderEntry(fileName) || _pathTooLongBytes(fileName, reason) >= 0);
    emit _sourceTransferFailed(fileName, reason);
    qCDebug(kobLog, "kob::cmdr::sess_op::on_file_transfer_failed done.");
}

void VeskSessionOperation::onTransferGrown(const QString& fileName) {
    qCDebug(kobLog) << "kob::cmdr::sess_op::on_file_transfer_grown (fileName=" << fileName << ")";
    _outcome.fileGrown();
    emit _sourceTransferGrown(fileName);
}

bool VeskSessionOperation::_isFolderEntry(const QString& path) const {
    // The engine names a failed entry by its source path, beneath the
    // source folder when relative: a local one is looked at (a link to a
    // folder is no folder), a remote one is known as a folder only when it
    // is one of the sources the user chose.
    const QString full = QDir::cleanPath(_inSourcePrefix(path));
    if (_upstream()) {
        const QFileInfo entry(full);
        return entry.isDir() && !entry.isSymLink();
    }
    for (const QFileItem* source : _sources) {
        if (source->isDirectory() &&
            QDir::cleanPath(source->directory() + QLatin1Char('/') + source->filename()) == full)
            return true;
    }
    return false;
}

void VeskSessionOperation::onListed(int64_t sizeAccepted, int64_t transferSizeAccepted) {
    qCDebug(kobLog, "kob::cmdr::sess_opp::on_listed (sizeAccepted=%lld, transferSizeAccepted=%lld, resuming=%d) ...",
            static_cast<long long>(sizeAccepted), static_cast<long long>(transferSizeAccepted),
            _resuming.load() ? 1 : 0);
    _takeListing(transferSizeAccepted);
    qCDebug(kobLog, "kob::cmdr::sess_op::on_listed (totalSize=%lld[unknown=%d]).",
            static_cast<long long>(_totalSize.load()), _totalSizeUnknown.load() ? 1 : 0);
}

void VeskSessionOperation::_takeListing(int64_t transferSizeAccepted) {
    // A resumed run keeps the totals of the first, unless the first was
    // suspended before its listing ended: then the total would stay
    // unknown for good.
    if ((_resuming && !_totalSizeUnknown) || transferSizeAccepted < _totalSize) return;
    // A resumed run lists what is left: the earlier runs' bytes and
    // completed files come on top (a first run has none), also when its
    // listing ends after it was asked to suspend.
    _totalSize = transferSizeAccepted + _byteCount.earlierRuns();
    _totalNumFiles = _accepted.filesOfListing();
    _totalSizeUnknown = false;
    emit totalSourcesAccepted(transferSizeAccepted, _totalNumFiles);
}

void VeskSessionOperation::onFilesAccepted(int64_t size, int64_t transferSize, uint64_t numFiles) {
    qCDebug(kobLog, "kob::cmdr::sess_op::on_files_accepted (size=%lld, transferSize=%lld, numFiles=%lld) ...",
            static_cast<long long>(size), static_cast<long long>(transferSize), static_cast<long long>(numFiles));
    _takeAccepted(size, transferSize, numFiles);
    qCDebug(kobLog,
            "kob::cmdr::sess_op::on_files_accepted (sizeAccepted=%lld, transferSizeAccepted=%lld, "
            "numFilesAccepted=%llu).",
            static_cast<long long>(_accepted.sizeAccepted()), static_cast<long long>(_accepted.transferSizeAccepted()),
            static_cast<unsigned long long>(_accepted.numFilesAccepted()));
}

void VeskSessionOperation::_takeAccepted(int64_t size, int64_t transferSize, uint64_t numFiles) {
    // What the destination already holds of the accepted files is continued
    // from, not written: the engine reports it as written all the same.
    if (size > transferSize && transferSize >= 0) _byteCount.hold(size - transferSize);
    if (_resuming && !_totalSizeUnknown) return;
    _accepted.addFiles(size, transferSize, numFiles);
    if (_totalSizeUnknown && !_listingShown) _emitDataChanged(false);
}

void VeskSessionOperation::onFilesAcceptedFileNames(const QStringList& paths) {
    qCDebug(kobLog) << "kob::cmdr::sess_op::on_files_accepted_filenames (files=" << paths.size() << ") ...";
    _accepted.accept(paths);
    if (_resuming) {
        qCDebug(kobLog, "kob::cmdr::sess_op::on_files_accepted_filenames skipped [resuming].");
        return;
    }
    _accepted.keepNames(paths);
    emit _sourceTransferAccepted(paths);
    qCDebug(kobLog, "kob::cmdr::sess_op::on_files_accepted_filenames done.");
}

int64_t VeskSessionOperation::_pathTooLongBytes(const QString& fileName, uint16_t reason) const {
    if (_sourcePrefix.isEmpty()) return -1;
    const QString beneath = QDir(_sourcePrefix).relativeFilePath(QDir::cleanPath(_inSourcePrefix(fileName)));
    if (beneath == QLatin1String("..") || beneath.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(beneath))
        return -1;
    const int64_t bytes = VeskSessionOperationSourceItem::pathTooLongBytesOf(beneath, reason);
    // The engine's walk passes over folders only: a local entry that is
    // there and is none failed with the same code because its name could
    // not be made on the other side, whatever its length.
    if (bytes >= 0 && _upstream()) {
        const QFileInfo entry(QDir::cleanPath(_inSourcePrefix(fileName)));
        if ((entry.exists() || entry.isSymLink()) && !_isFolderEntry(fileName)) return -1;
    }
    return bytes;
}

QList<QPair<QString, QString>> VeskSessionOperation::failedFileCauses() const {
    QList<QPair<QString, QString>> causes;
    for (const auto& [name, reason] : _outcome.failedFiles()) {
        causes.append(qMakePair(_inSourcePrefix(name), VeskSessionOperationSourceItem::failureCauseOf(
                                                           reason, _pathTooLongBytes(name, reason), true)));
    }
    return causes;
}

QList<QPair<QString, uint16_t>> VeskSessionOperation::failedFiles() const {
    // Named as the queue's Source names the file: a download's engine tells
    // a file by its name relative to the remote folder it was sent from.
    QList<QPair<QString, uint16_t>> files;
    for (const auto& [name, reason] : _outcome.failedFiles()) files.append(qMakePair(_inSourcePrefix(name), reason));
    return files;
}

void VeskSessionOperation::onFailureText(const QString& text) {
    _outcome.setFailureText(text);
}

void VeskSessionOperation::onFilesAcceptedDir(uint64_t numDirs, uint64_t numEmptyDirs) {
    qCDebug(kobLog, "kob::cmdr::sess_op::on_files_accepted_dir (numDirs=%llu, numEmptyDirs=%llu) ...",
            static_cast<unsigned long long>(numDirs), static_cast<unsigned long long>(numEmptyDirs));
    if (!_resuming) _accepted.addDirs(numDirs, numEmptyDirs);
    qCDebug(kobLog, "kob::cmdr::sess_op::on_files_accepted_dir (numDirsAccepted=%llu, numEmptyDirsAccepted=%llu).",
            static_cast<unsigned long long>(_accepted.numDirsAccepted()),
            static_cast<unsigned long long>(_accepted.numEmptyDirsAccepted()));
}

bool VeskSessionOperation::handleOverwriteConfirmation(const QString& sourcePath, int64_t sourceSize,
                                                       const QDateTime& sourceDateTime, const QString& targetPath,
                                                       int64_t targetSize, const QDateTime& targetDateTime,
                                                       const QString& destinationPath, bool& toAll) {
    // The row's Source names the file in question at once, not only once a
    // file's transfer starts: an upload whose one file the user passes over
    // (No) or cancels at the question would otherwise end in a row that
    // names no file at all.
    {
        QMutexLocker lock(&_mutex);
        _sourceFileName = sourcePath;
    }
    _emitDataChanged(false);
    switch (_overwriteQuestion.earlierAnswer(sourcePath, _resuming)) {
        case ANSWER_CANCEL:
        case ANSWER_NO_TO_ALL:
        case ANSWER_NO:
            return false;
        case ANSWER_YES_TO_ALL:
        case ANSWER_YES:
            return true;
        default:
            break;
    }
    // The question waits for its answer; a run that is stopped meanwhile
    // (cancel, suspension, the operation going) takes it as Cancel.
    Progress* const progress = _runs.current();
    const int answer = _overwriteQuestion.ask(
        {sourcePath, sourceSize, sourceDateTime, targetPath, targetSize, targetDateTime, destinationPath}, progress,
        [this] { emit overwriteConfirmationRequested(this); });
    emit overwriteConfirmationEnded(this);
    switch (answer) {
        case ANSWER_YES:
        case ANSWER_YES_TO_ALL:
            toAll = answer == ANSWER_YES_TO_ALL;
            qDebug("kob::cmdr::sess_op::handle_ow_confirm Yes or YesToAll.");
            return true;
        case ANSWER_NO:
        case ANSWER_NO_TO_ALL:
            _outcome.negativeUserResponse();
            toAll = answer == ANSWER_NO_TO_ALL;
            qDebug("kob::cmdr::sess_op::handle_ow_confirm No or NoToAll.");
            return false;
        case ANSWER_CANCEL:
            if (progress != nullptr) progress->cancel();
            qDebug("kob::cmdr::sess_op::handle_ow_confirm Cancel.");
            return false;
        default:
            qDebug("kob::cmdr::sess_op::handle_ow_confirm Unknown.");
            return false;
    }
}

bool VeskSessionOperation::handleFileConfirmation(const FileConfirmation& question) {
    const bool folder = question.sourceIsFolder;
    qDebug() << "kob::cmdr::sess_op::ff_confirm src[" << (folder ? "true" : "false") << question.sourceSize
             << question.sourcePath << "] target[" << (question.destinationIsFolder ? "true" : "false")
             << question.destinationSize << question.destinationPath << "] ...";
    return _fileFilter.passes(question.sourcePath, folder);
}

void VeskSessionOperation::onCompleted() {
    qDebug("kob::cmdr::sess_op::on_completed (state=%d, result=%d)", int(state()), int(result()));
    _finish(SESS_OP_RESULT_COMPLETED);
    qDebug("kob::cmdr::sess_op::on_completed (state=%d, result=%d)", int(state()), int(result()));
}

void VeskSessionOperation::onFailed() {
    if (state() == SESS_OP_STATE_SUSPENDED) {
        qDebug("kob::cmdr::sess_op::on_failed skipped [suspended].");
        return;
    }
    qDebug("kob::cmdr::sess_op::on_failed (state=%d, result=%d)", int(state()), int(result()));
    _finish(SESS_OP_RESULT_FAILED);
    qDebug("kob::cmdr::sess_op::on_failed (state=%d, result=%d)", int(state()), int(result()));
}

void VeskSessionOperation::onAborted() {
    qDebug("kob::cmdr::sess_op::on_aborted ...");
    if (!_suspendRequested) {
        _finish(SESS_OP_RESULT_CANCELED);
        qDebug("kob::cmdr::sess_op::on_aborted canceled.");
    } else {
        QMutexLocker lock(&_mutex);
        const SESS_OP_STATE s = _state.load();
        if (s == SESS_OP_STATE_WAITING || s == SESS_OP_STATE_TRANSFERRING) {
            _byteCount.suspend();
            _suspendedAt = QDateTime::currentDateTime();
            _state = SESS_OP_STATE_SUSPENDED;
            qDebug() << "kob::cmdr::sess_op::on_borted suspended (" << _sourceFileName << ","
                     << _byteCount.interrupted(_sourceFileName) << ")";
            lock.unlock();
            emit stateChanged(this, s, SESS_OP_STATE_SUSPENDED);
            _emitDataChanged(true);
        }
    }
    qDebug("kob::cmdr::sess_op::on_aborted done.");
}

void VeskSessionOperation::onDisconnected() {
    suspend(true);
    // The lost connection's run may still wait on an overwrite question on
    // the engine client's thread: it ends unanswered, its box with it, and
    // the resumed run asks again. Left waiting, the box stayed over the
    // suspended row, asking about a file no engine was sending any more.
    _overwriteQuestion.release();
    onAborted();
    emit disconnected(this);
}

void VeskSessionOperation::onReconnected(fs::KobZyrFileSystem* fileSystem) {
    _setFileSystem(fileSystem);
}
