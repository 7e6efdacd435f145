#pragma once
// One transfer of a session (upload, download, synchronisation either way)
// as the transfer queue shows it: its parameters, its state and life cycle
// (suspend, resume, cancel, the result it finishes with), its totals and
// current file, and its progress, elapsed-time and speed texts. The rest it
// keeps in parts of one job each, and answers for them: its runs and their
// relays (VeskSessionOperationRuns, VeskSessionOperationProgress), its
// bytes (VeskSessionOperationByteCount), what the engine accepted
// (VeskSessionOperationAcceptedFiles), what it ends with beside its bytes
// (VeskSessionOperationOutcome), the overwrite question
// (VeskSessionOperationOverwriteQuestion), the file filters
// (VeskSessionOperationFileFilter), the two record files a suspended
// transfer is resumed from (VeskSessionOperationRecordFiles), the queue
// row's pace (VeskSessionOperationRowRefresh) and the detail model's
// upkeep (VeskSessionOperationDetailUpkeep).
//
// The object lives on the GUI thread; each run happens on a worker thread
// of the subclass inside one blocking call of the remote file system, whose
// reports reach the engine entry points below through the run's progress
// relay. Everything the two threads share is atomic or under a mutex (the
// object's, or its part's); model work is posted to the GUI thread.
#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <cstdint>
#include <memory>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/session-operations/VeskSessionOperationAcceptedFiles.h"
#include "client/session-operations/VeskSessionOperationByteCount.h"
#include "client/session-operations/VeskSessionOperationDetailUpkeep.h"
#include "client/session-operations/VeskSessionOperationFileFilter.h"
#include "client/session-operations/VeskSessionOperationOutcome.h"
#include "client/session-operations/VeskSessionOperationOverwriteQuestion.h"
#include "client/session-operations/VeskSessionOperationProgress.h"
#include "client/session-operations/VeskSessionOperationRecordFiles.h"
#include "client/session-operations/VeskSessionOperationRowRefresh.h"
#include "client/session-operations/VeskSessionOperationRuns.h"

namespace fs {
class KobZyrFileSystem;
}
class QFileItem;
class VeskSessionOperationDetailModel;
class VeskSessionOperationQueueModel;

class VeskSessionOperation : public QObject {
    Q_OBJECT
public:
    enum SESS_OP_TYPE {
        SESS_OP_TYPE_UPLOAD = 0,
        SESS_OP_TYPE_DOWNLOAD = 1,
        SESS_OP_TYPE_SYNC_TO_REMOTE = 2,
        SESS_OP_TYPE_SYNC_TO_LOCAL = 3,
    };
    enum SESS_OP_LOCAL_DISK_IO_TYPE { SESS_OP_LOCAL_DISK_IO_TYPE_WRITE = 0, SESS_OP_LOCAL_DISK_IO_TYPE_READ = 1 };
    enum SESS_OP_STATE {
        SESS_OP_STATE_WAITING = 1,
        SESS_OP_STATE_TRANSFERRING = 2,
        SESS_OP_STATE_SUSPENDED = 3,
        SESS_OP_STATE_FINISHED = 4,
    };
    enum SESS_OP_RESULT {
        SESS_OP_RESULT_NONE = 0,
        SESS_OP_RESULT_CANCELED = 1,
        SESS_OP_RESULT_FAILED = 2,
        SESS_OP_RESULT_DONE = 3,
        SESS_OP_RESULT_COMPLETED = 4,
    };
    // The answers to an overwrite question: the values of the message box's
    // standard buttons, so that the queue's prompt hands its result over as
    // it is.
    enum OverwriteAnswer : int {
        ANSWER_YES = 0x4000,
        ANSWER_YES_TO_ALL = 0x8000,
        ANSWER_NO = 0x10000,
        ANSWER_NO_TO_ALL = 0x20000,
        ANSWER_CANCEL = 0x400000,
    };

    // The relay of one run.
    using Progress = VeskSessionOperationProgress;

    VeskSessionOperation(SESS_OP_TYPE type, SESS_OP_LOCAL_DISK_IO_TYPE localDiskIoType, const QString& name,
                         QObject* sessionWidget, QObject* parent);
    ~VeskSessionOperation() override;

    // Starts one run of the transfer on a new worker thread.
    virtual void start() = 0;

    SESS_OP_TYPE type() const { return _type; }
    SESS_OP_LOCAL_DISK_IO_TYPE localDiskIoType() const { return _localDiskIoType; }
    QString name() const { return _name; }
    QObject* sessionWidget() const { return _sessionWidget; }
    QString sourcePrefix() const { return _sourcePrefix; }
    QList<QFileItem*> sources() const { return _sources; }
    QString destinationPath() const { return _destinationPath; }
    // The options the runs take (a copy made by setParameters).
    const fs::KobZyrTransferOptions& options() const { return _options; }
    fs::KobZyrFileSystem* fileSystem() const;
    int64_t totalSize() const { return _totalSize.load(); }
    int64_t totalNumFiles() const { return _totalNumFiles.load(); }
    bool totalSizeUnknown() const { return _totalSizeUnknown.load(); }
    SESS_OP_STATE state() const { return _state.load(); }
    SESS_OP_RESULT result() const { return _result.load(); }
    int64_t transfered() const { return _byteCount.transfered(); }
    // The bytes this run (the first, or the one since the last resume)
    // really wrote: what it reported less the parts of continued files the
    // destination already held. The speed is taken from it.
    int64_t writtenThisRun() const { return _byteCount.writtenThisRun(); }
    // The bytes a second of this run: what it wrote over its time so far,
    // or up to its end or suspension, as the speed column shows it.
    double speed() const;
    uint32_t fileFailedCount() const { return _outcome.fileFailedCount(); }
    // Of the failed entries, the folders: the end of the transfer counts
    // files.
    uint32_t folderFailedCount() const { return _outcome.folderFailedCount(); }
    // The first files the engine reported failed (at most
    // VeskSessionOperationOutcome::MAX_FAILED_FILES_NAMED_), each with its
    // reason code, in its order; a relative name is taken in the source
    // prefix, as sourcePath() takes it.
    QList<QPair<QString, uint16_t>> failedFiles() const;
    // The same files each with its cause as the user reads it: a folder
    // passed over for its path's length says so with the length.
    QList<QPair<QString, QString>> failedFileCauses() const;
    // How many hidden entries and dead links in the folders sent the run
    // passed over, as the "Show hidden files" preference being off has the
    // engine do (0 when it was on). A download's and a sync to the local
    // side's are counted once the run has completed.
    uint64_t passedOverCount() const { return _outcome.passedOverCount(); }
    void setPassedOver(const PassedOver& count, const PassedOverRule& rule = {}) {
        _outcome.setPassedOver(count, rule);
    }
    // How many files the engine sent as they were listed though they grew
    // while they were sent, and the first of them (at most
    // MAX_FAILED_FILES_NAMED_), each with the bytes it was listed with.
    uint32_t grownCount() const { return _outcome.grownCount(); }
    QList<QPair<QString, int64_t>> grownFiles() const { return _outcome.grownFiles(); }
    // What the transfer's end says beside its result: the entries passed
    // over and the files that grew while they were sent, one note a line;
    // empty when there is neither. In brief, each note is a count on one
    // line with the other, the grown files not named.
    QString endNotes(bool brief = false) const { return _outcome.endNotes(brief); }
    // The engine client's text of the failure that ended the last run
    // (empty when it ended otherwise).
    QString failureText() const { return _outcome.failureText(); }
    uint32_t negativeUserResponseCount() const { return _outcome.negativeUserResponseCount(); }
    uint64_t fileCompletedCount() const { return _accepted.fileCompletedCount(); }
    QDateTime started() const;
    QDateTime finished() const;
    int64_t sizeAccepted() const { return _accepted.sizeAccepted(); }
    int64_t transferSizeAccepted() const { return _accepted.transferSizeAccepted(); }
    uint64_t numFilesAccepted() const { return _accepted.numFilesAccepted(); }
    uint64_t numDirsAccepted() const { return _accepted.numDirsAccepted(); }
    uint64_t numEmptyDirsAccepted() const { return _accepted.numEmptyDirsAccepted(); }
    // The paths of the files the engine accepted so far, in its order (at
    // most VeskSessionOperationAcceptedFiles::MAX_ACCEPTED_FILE_NAMES_).
    QStringList acceptedFileNames() const { return _accepted.acceptedFileNames(); }
    QString recordingPath() const { return _recordFiles.recordingPath(); }
    QString prevRecordingPath() const { return _recordFiles.prevRecordingPath(); }
    bool resuming() const { return _resuming.load(); }
    bool isWorking() const { return state() != SESS_OP_STATE_FINISHED; }
    QString sourcePath() const;
    bool showingDetail() const { return _detail.showing(); }
    void setShowingDetail(bool on) { _detail.setShowing(on); }
    // A finished transfer shows its detail also for a single file, so that
    // the user can see why that file failed or was skipped.
    bool canShowDetail() const { return !isWorking() || totalSizeUnknown() || totalNumFiles() > 1; }
    // The progress of each source (GUI thread); owned by the operation.
    VeskSessionOperationDetailModel* detailModel() const { return _detail.model(); }

    // The pending overwrite question, read by the queue's prompt while it
    // is asked.
    QString overwriteConfirmationSourcePath() const { return _overwriteQuestion.pending().sourcePath; }
    int64_t overwriteConfirmationSourceSize() const { return _overwriteQuestion.pending().sourceSize; }
    QDateTime overwriteConfirmationSourceDateTime() const { return _overwriteQuestion.pending().sourceDateTime; }
    QString overwriteConfirmationTargetPath() const { return _overwriteQuestion.pending().targetPath; }
    int64_t overwriteConfirmationTargetSize() const { return _overwriteQuestion.pending().targetSize; }
    QDateTime overwriteConfirmationTargetDateTime() const { return _overwriteQuestion.pending().targetDateTime; }
    QString overwriteConfirmationDestinationPath() const { return _overwriteQuestion.pending().destinationPath; }
    bool overwriteConfirmationWaiting() const { return _overwriteQuestion.waiting(); }

    // Control, GUI thread.
    void cancel();
    void suspend(bool withoutCancel);
    void resume();
    void requestDeletingFinished() { _deletingFinishedRequested = true; }
    void cleanUp();
    bool readyToRemove() const;
    bool isSuspendable() const;
    void setOverwriteConfirmationResponse(int button);
    // Whether every run's worker thread has ended, so that the file system
    // the runs call may be closed; it never waits.
    bool runsEnded() const { return _runs.ended(); }

    void setIndex(VeskSessionOperationQueueModel* model, int row);
    void updateIndex(int row);
    int queueRow() const { return _queueRow.load(); }

    QString progressDesc(int& percent);
    QString elapsedTimeDesc();
    QString speedDesc();
    QString transferedBytesDesc() const;

    // Engine entry points: the run's worker thread, inside the blocking
    // file-system call.
    void setRecordingPath(const QString& path);
    void setTotalSize(int64_t size, int64_t numFiles, bool determined);
    void startTransfer(const QString& fileName, int64_t size);
    void addTransferred(int64_t size);
    void onTransferCompleted(const QString& fileName);
    void onTransferFailed(const QString& fileName, uint16_t reason);
    void onTransferGrown(const QString& fileName);
    void onListed(int64_t sizeAccepted, int64_t transferSizeAccepted);
    void onFilesAccepted(int64_t size, int64_t transferSize, uint64_t numFiles);
    void onFilesAcceptedFileNames(const QStringList& paths);
    void onFilesAcceptedDir(uint64_t numDirs, uint64_t numEmptyDirs);
    bool handleOverwriteConfirmation(const QString& sourcePath, int64_t sourceSize, const QDateTime& sourceDateTime,
                                     const QString& targetPath, int64_t targetSize, const QDateTime& targetDateTime,
                                     const QString& destinationPath, bool& toAll);
    // The engine's file-filter question: the entry it is about to take and
    // what stands at its destination.
    struct FileConfirmation {
        uint32_t code = 0;
        QString sourcePath;
        bool sourceIsFolder = false;
        int64_t sourceSize = 0;
        QDateTime sourceTime;
        bool destinationExists = false;
        QString destinationPath;
        bool destinationIsFolder = false;
        int64_t destinationSize = 0;
        QDateTime destinationTime;
        QString text;
        bool upload = false;
    };
    // True when the entry passes the operation's filters.
    bool handleFileConfirmation(const FileConfirmation& question);
    void onCompleted();
    void onFailed();
    void onAborted();
    void onFailureText(const QString& text);
    void onDisconnected();
    // GUI thread: the session has a new connection; the next run uses it.
    void onReconnected(fs::KobZyrFileSystem* fileSystem);

    static bool _ignoreTransferFailure(SESS_OP_TYPE type, uint16_t reason);

signals:
    void stateIntoFinished(VeskSessionOperation* operation, int result);
    void stateChanged(VeskSessionOperation* operation, int beforeState, int afterState);
    void overwriteConfirmationRequested(VeskSessionOperation* operation);
    // The question asked has its answer, from the user or (a cancel, a
    // suspension) without one: a question still shown for it goes.
    void overwriteConfirmationEnded(VeskSessionOperation* operation);
    // A new current file while the detail is shown (at most every 75 ms).
    void sourceTransferStarted(const QString& path, qint64 size);
    void totalSourcesAccepted(qint64 size, qint64 numFiles);
    // The run lost its connection: the session window reports the session
    // as disconnected.
    void disconnected(VeskSessionOperation* operation);

    // The engine's per-file reports, carried from the worker thread to the
    // detail model on the GUI thread.
    void _sourceTransferAccepted(const QStringList& paths);
    // Differs from the documented rewinded bytes: counted is what the runs
    // before counted for the file, which its row starts from (see
    // startTransfer).
    void _sourceTransferStarted(const QString& path, qint64 size, qint64 counted);
    void _sourceTransferCompleted(const QString& path);
    void _sourceTransferSkipped(const QString& path);
    void _sourceTransferFailed(const QString& path, quint16 reason);
    void _sourceTransferGrown(const QString& path);

private slots:
    void _onSourceTransferAccepted(const QStringList& paths);
    void _onSourceTransferStarted(const QString& path, qint64 size, qint64 counted);
    void _onSourceTransferCompleted(const QString& path);
    void _onSourceTransferSkipped(const QString& path);
    void _onSourceTransferFailed(const QString& path, quint16 reason);
    void _onSourceTransferGrown(const QString& path);

protected:
    // A new run's relay (kept until its thread has ended), then its
    // worker thread, started.
    Progress* _beginRun() { return _runs.begin(this); }
    void _startRun(std::unique_ptr<QThread> thread) { _runs.start(std::move(thread)); }

    void _setFileSystem(fs::KobZyrFileSystem* fileSystem);

    QString _sourcePrefix;
    QList<QFileItem*> _sources;
    QString _destinationPath;
    fs::KobZyrTransferOptions _options;
    VeskSessionOperationFileFilter _fileFilter;

private:
    // What a listing and an acceptance report changes (onListed and
    // onFilesAccepted log around them).
    void _takeListing(int64_t transferSizeAccepted);
    void _takeAccepted(int64_t size, int64_t transferSize, uint64_t numFiles);
    // Where the time and the average of the run end: now while it runs, its
    // suspension while suspended, its end once finished.
    QDateTime _runEnd() const;
    // The run's time in milliseconds, at least 1.
    int64_t _runMilliseconds() const;
    void _setState(SESS_OP_STATE state);
    void _finish(SESS_OP_RESULT r);
    // The queue row's refresh, at most once per period unless forced; one
    // that comes too early is sent at the period's end.
    void _emitDataChanged(bool force);
    // Sent by the pace: posted to the queue model and the detail.
    void _sendDataChanged();
    bool _upstream() const { return _type == SESS_OP_TYPE_UPLOAD || _type == SESS_OP_TYPE_SYNC_TO_REMOTE; }
    // Whether a failed entry, named by its source path, is a folder.
    bool _isFolderEntry(const QString& path) const;
    // The bytes of the path beneath the source prefix of an entry the
    // engine passed over for that path's length; -1 for any other.
    int64_t _pathTooLongBytes(const QString& fileName, uint16_t reason) const;
    // A file name the engine reported, a relative one taken in
    // _sourcePrefix (set before the first run).
    QString _inSourcePrefix(const QString& fileName) const;
    QString _createCompleteDescFullPer() const;

    const SESS_OP_TYPE _type;
    const SESS_OP_LOCAL_DISK_IO_TYPE _localDiskIoType;
    const QString _name;
    QObject* const _sessionWidget;
    const int64_t _uindex;

    mutable QMutex _mutex;  // the texts, times and the state transitions
    fs::KobZyrFileSystem* _fileSystem = nullptr;
    VeskSessionOperationRuns _runs;

    VeskSessionOperationQueueModel* _queueModel = nullptr;
    std::atomic<int> _queueRow{-1};

    std::atomic<int64_t> _totalSize{0}, _totalNumFiles{0};
    std::atomic<bool> _totalSizeUnknown{true}, _listingShown{false};
    QString _sourceFileName;  // under _mutex
    std::atomic<int64_t> _sourceFileSize{0};
    VeskSessionOperationByteCount _byteCount;
    VeskSessionOperationAcceptedFiles _accepted;
    VeskSessionOperationOutcome _outcome;
    std::atomic<SESS_OP_STATE> _state{SESS_OP_STATE_WAITING};
    std::atomic<SESS_OP_RESULT> _result{SESS_OP_RESULT_NONE};
    std::atomic<bool> _cancelRequested{false}, _suspendRequested{false}, _resuming{false},
        _deletingFinishedRequested{false};
    QDateTime _started, _finished;  // under _mutex
    // When the last run was suspended (under _mutex).
    QDateTime _suspendedAt;
    VeskSessionOperationRecordFiles _recordFiles;
    VeskSessionOperationOverwriteQuestion _overwriteQuestion;

    VeskSessionOperationDetailUpkeep _detail;
    VeskSessionOperationRowRefresh _rowRefresh;

    QString _elapsedTimeDescCache, _speedDescCache;
};

Q_DECLARE_METATYPE(VeskSessionOperation*)
