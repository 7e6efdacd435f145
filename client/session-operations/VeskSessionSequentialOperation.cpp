#include "client/session-operations/VeskSessionSequentialOperation.h"

#include <QDeadlineTimer>
#include <QDebug>
#include <QMetaMethod>
#include <QTimer>
#include <exception>

#include "client/engine-client/KobFileSystemException.h"

// ---- The operation ----

VeskSessionSequentialOperation::VeskSessionSequentialOperation(const QString& name, const QString& displayName,
                                                               QObject* parent)
    : QObject(parent), _name(name), _displayName(displayName), _creationTime(QDateTime::currentDateTime()) {}

VeskSessionSequentialOperation::~VeskSessionSequentialOperation() = default;

bool VeskSessionSequentialOperation::canRegister(VeskSessionSequentialOperation* queued) {
    return queued == nullptr || queued->name() == QLatin1String("touch");
}

void VeskSessionSequentialOperation::notifyCauseRegisteringRejection(const VeskSessionSequentialOperation* cause) {
    if (cause == nullptr) return;
    _causeCreationTime = cause->creationTime();
    _causeName = cause->name();
    _causeDisplayName = cause->displayName();
    _causeKey = cause->requestKey();
}

bool VeskSessionSequentialOperation::shouldShowRegisterRejectionDialog() const {
    if (_causeCreationTime.isNull() || !_causeCreationTime.isValid()) return false;
    const qint64 diff = _causeCreationTime.msecsTo(_creationTime);
    // Within a second only the very same request, repeated (a double
    // click), goes unsaid; a different command refused at once is told, as
    // it would otherwise be lost without a word.
    const bool repeated = diff <= 1000 && _causeName == _name && _causeKey == requestKey();
    qDebug("kob::cmdr::sess_seqop::should_show_reg_rejct_dialog done (show=%d, diff=%lld).", repeated ? 0 : 1,
           static_cast<long long>(diff));
    return !repeated;
}

bool VeskSessionSequentialOperation::hasResultHandler() const {
    return isSignalConnected(QMetaMethod::fromSignal(&VeskSessionSequentialOperation::performed));
}

void VeskSessionSequentialOperation::_setFinished() {
    QMutexLocker lock(&_finishMutex);
    _finished = true;
    _finishCondition.wakeAll();
}

void VeskSessionSequentialOperation::_waitForFinished() const {
    const QDeadlineTimer deadline(500);
    QMutexLocker lock(&_finishMutex);
    while (!isFinished() && !deadline.hasExpired()) _finishCondition.wait(&_finishMutex, deadline);
}

VeskSessionCallOperation::VeskSessionCallOperation(const QString& name, const QString& displayName, const char* logTag,
                                                   const QString& key, std::function<bool()> call, QObject* parent)
    : VeskSessionSequentialOperation(name, displayName, parent), _logTag(logTag), _key(key), _call(std::move(call)) {}

void VeskSessionCallOperation::exec() {
    qDebug("%s::exec ...", _logTag);
    bool performed = false;
    try {
        performed = _call();
    } catch (const fs::KobFileSystemException& e) {
        // Deleting, changing the speed limit and resolving links say "exec"
        // where the other commands say "aborted".
        const bool execWord = name() == QLatin1String("delfiles") || name() == QLatin1String("modspeedlimit") ||
                              name() == QLatin1String("resolvesymlinks");
        qDebug("%s::exec %s [fs_exception, (disconnected=%d)].", _logTag, execWord ? "exec" : "aborted",
               e.disconnected() ? 1 : 0);
        emit fileSystemExceptionThrown(tr("Session error"), QString::fromUtf8(e.what()), e.disconnected());
    } catch (const std::exception& e) {
        // Every failure reaches the user, not only the file system's.
        qWarning("%s::exec aborted [std_exception, %s].", _logTag, e.what());
        emit fileSystemExceptionThrown(tr("Session error"), QString::fromUtf8(e.what()), false);
    } catch (...) {
        qWarning("%s::exec aborted [thrown].", _logTag);
        emit fileSystemExceptionThrown(tr("Session error"), tr("The operation failed unexpectedly."), false);
    }
    if (!performed) {
        _setFinished();
        qDebug("%s::exec skipped [not_performed].", _logTag);
        return;
    }
    qDebug("%s::exec performed%s.", _logTag, _performedDetail ? _performedDetail().c_str() : "");
    emit this->performed(this);
    _waitForFinished();
    qDebug("%s::exec done.", _logTag);
}

VeskSessionTouchOperation::VeskSessionTouchOperation(std::function<void()> call, QObject* parent)
    : VeskSessionSequentialOperation(QStringLiteral("touch"), tr("Touch External Program"), parent),
      _call(std::move(call)) {}

void VeskSessionTouchOperation::exec() {
    if (_call) _call();
    _setFinished();
}

bool VeskSessionTouchOperation::canRegister(VeskSessionSequentialOperation* queued) {
    if (queued == nullptr) return true;
    if (queued->name() == QLatin1String("close")) return false;
    if (queued->name() != QLatin1String("touch")) return true;
    if (_touchesSeen < 2) {
        ++_touchesSeen;
        return true;
    }
    return false;
}

VeskSessionModifySpeedLimitOperation::VeskSessionModifySpeedLimitOperation(
    int64_t limit, const QString& limitAsFormatted, const std::function<bool(int64_t, const QString&)>& perform,
    QObject* parent)
    : VeskSessionCallOperation(
          QStringLiteral("modspeedlimit"), tr("Change Speed Limit"), "kob::cmdr::modspeedlimit_op", limitAsFormatted,
          [perform, limit, limitAsFormatted] { return perform(limit, limitAsFormatted); }, parent),
      _limit(limit),
      _limitAsFormatted(limitAsFormatted) {}

bool VeskSessionModifySpeedLimitOperation::canRegister(VeskSessionSequentialOperation* queued) {
    // The queue's box shows a pick at once: a pick refused while anything
    // else was queued (the change before it still on its way to the
    // engine, a listing) left the box at a limit the session did not run
    // at, faster or slower than it said, and only a box of its own told of
    // it. A limit is a setting, of which the last pick holds, and its change
    // is one short exchange: it waits its turn behind whatever is queued,
    // and only a close (the session going) refuses it.
    return queued == nullptr || queued->name() != QLatin1String("close");
}

VeskSessionCloseOperation::VeskSessionCloseOperation(std::function<void()> call, QObject* parent)
    : VeskSessionSequentialOperation(QStringLiteral("close"), tr("Terminate Session"), parent),
      _call(std::move(call)) {}

void VeskSessionCloseOperation::exec() {
    if (_call) _call();
    _setFinished();
}

bool VeskSessionCloseOperation::canRegister(VeskSessionSequentialOperation* queued) {
    return queued == nullptr || queued->name() != QLatin1String("close");
}

// ---- The queue ----

VeskSessionSequentialOperationQueue::VeskSessionSequentialOperationQueue() {
    start();
}

VeskSessionSequentialOperationQueue::~VeskSessionSequentialOperationQueue() {
    stop();
    join();
    wait();
    // What the queue still holds is its own: background operations that
    // never ran, and executed ones whose deletion was still to come. One
    // whose result handler still runs (a dialog's nested event loop) is
    // deleted once that loop has returned.
    for (VeskSessionSequentialOperation* operation : _operations) {
        if (operation != nullptr && operation->isBackground()) delete operation;
    }
    _operations.clear();
    for (VeskSessionSequentialOperation* operation : _reaping) {
        if (operation->isFinished() || !operation->hasResultHandler()) {
            delete operation;
        } else {
            operation->deleteLater();
        }
    }
    _reaping.clear();
}

bool VeskSessionSequentialOperationQueue::registerOperation(VeskSessionSequentialOperation* operation) {
    if (operation == nullptr) return false;
    QMutexLocker lock(&_mutex);
    operation->setId(_nextId++);
    operation->resetToCheck();
    qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::reg_op " << operation->name() << " (" << operation->id()
                                 << ") ...";
    for (VeskSessionSequentialOperation* queued : _operations) {
        // One whose result has been handled is done: only its thread's
        // return is left, and it keeps nobody waiting.
        if (queued->isBackground() && queued->isFinished()) {
            continue;
        }
        if (!operation->canRegister(queued)) {
            operation->notifyCauseRegisteringRejection(queued);
            qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::reg_op skipped [cannot_reg, this="
                                         << operation->name() << " (" << operation->id()
                                         << "), other=" << queued->name() << " (" << queued->id() << ")].";
            return false;
        }
    }
    _operations.push_back(operation);
    _condition.wakeOne();
    qDebug("kob::cmdr::sess_seqop_q::reg_op registered.");
    return true;
}

bool VeskSessionSequentialOperationQueue::canPerformOperationAsForeground(VeskSessionSequentialOperation* operation) {
    if (operation == nullptr) return false;
    QMutexLocker lock(&_mutex);
    qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::can_perf_op_fg " << operation->name() << " ("
                                 << operation->id() << ") ...";
    for (VeskSessionSequentialOperation* queued : _operations) {
        if (!operation->canPerformAsForeground(queued)) {
            qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::can_perf_op_fg skipped [cannot_perf, this="
                                         << operation->name() << " (" << operation->id()
                                         << "), other=" << queued->name() << " (" << queued->id() << ")].";
            return false;
        }
    }
    qDebug("kob::cmdr::sess_seqop_q::can_perf_op_fg available.");
    return true;
}

bool VeskSessionSequentialOperationQueue::unregisterForegroundOperation(VeskSessionSequentialOperation* operation) {
    if (operation == nullptr || operation->isBackground()) return false;
    QMutexLocker lock(&_mutex);
    qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::unreg_fg_op " << operation->name() << " ("
                                 << operation->id() << ") ...";
    for (auto it = _operations.begin(); it != _operations.end(); ++it) {
        if (*it == operation) {
            _operations.erase(it);
            _condition.wakeOne();
            qDebug("kob::cmdr::sess_seqop_q::unreg_fg_op done.");
            return true;
        }
    }
    qDebug("kob::cmdr::sess_seqop_q::unreg_fg_op skipped [not_found].");
    return false;
}

VeskSessionSequentialOperation* VeskSessionSequentialOperationQueue::_fetchOperation() {
    qDebug("kob::cmdr::sess_seqop_q::fetch_op ...");
    QMutexLocker lock(&_mutex);
    // A foreground operation still running is looked at every 16 ms: its
    // line is written when it is first seen, not at every look.
    const VeskSessionSequentialOperation* runningSeen = nullptr;
    while (!_stopped) {
        if (!_operations.empty()) {
            VeskSessionSequentialOperation* front = _operations.front();
            if (front == nullptr) {
                qDebug("kob::cmdr::sess_seqop_q::fetch_op front_null unexpected.");
            } else if (front->isBackground()) {
                qDebug().noquote().nospace()
                    << "kob::cmdr::sess_seqop_q::fetch_op fetched " << front->name() << " (" << front->id() << ").";
                return front;
            } else if (front->isFinished()) {
                _operations.pop_front();
                _condition.wakeOne();
                qDebug("kob::cmdr::sess_seqop_q::fetch_op maybe_fg_finished");
                continue;
            } else if (front != runningSeen) {
                runningSeen = front;
                qDebug("kob::cmdr::sess_seqop_q::fetch_op maybe_fg_running");
            }
            // A foreground operation is finished by its result handler on
            // the GUI thread, which does not wake the queue: it is looked at
            // again shortly.
            _condition.wait(&_mutex, 16);
            continue;
        }
        // Every registration, removal and the stop wake an idle queue, which
        // therefore waits without the 16 ms looks of a busy one.
        _condition.wait(&_mutex);
    }
    qDebug("kob::cmdr::sess_seqop_q::fetch_op skipped [stopped].");
    return nullptr;
}

void VeskSessionSequentialOperationQueue::_popOperation(VeskSessionSequentialOperation* operation) {
    qDebug().noquote().nospace() << "kob::cmdr::sess_seqop_q::pop_op " << operation->name() << " (" << operation->id()
                                 << ") ...";
    {
        QMutexLocker lock(&_mutex);
        if (!_operations.empty() && _operations.front() == operation) _operations.pop_front();
        _reaping.insert(operation);
        _condition.wakeOne();
    }
    // The deletion is the GUI thread's, where a result handler of the
    // operation may still be running.
    QMetaObject::invokeMethod(
        this, [this, operation] { _reap(operation); }, Qt::QueuedConnection);
    qDebug("kob::cmdr::sess_seqop_q::pop_op done.");
}

void VeskSessionSequentialOperationQueue::_reap(VeskSessionSequentialOperation* operation) {
    // A handler ends with finish(); one that has not yet run, or still runs
    // (a dialog's nested event loop), holds the deletion back. Without a
    // handler nothing can hold it.
    if (operation->isFinished() || !operation->hasResultHandler()) {
        {
            QMutexLocker lock(&_mutex);
            _reaping.erase(operation);
        }
        delete operation;
        return;
    }
    QTimer::singleShot(16, this, [this, operation] { _reap(operation); });
}

void VeskSessionSequentialOperationQueue::run() {
    qDebug("kob::cmdr::sess_seqop_q::run ...");
    while (VeskSessionSequentialOperation* operation = _fetchOperation()) {
        // A failure the operation did not report itself is the user's to
        // know, and the queue goes on with the next one.
        QString failure;
        try {
            operation->exec();
        } catch (const std::exception& e) {
            failure = QString::fromUtf8(e.what());
        } catch (...) {
            failure = tr("The operation failed unexpectedly.");
        }
        if (!failure.isEmpty()) {
            qWarning() << "kob::cmdr::sess_seqop_q::run exec failed" << operation->name() << failure;
            emit operationFailed(operation->displayName(), failure);
        }
        _popOperation(operation);
    }
    {
        QMutexLocker lock(&_mutex);
        _runFinished = true;
        _runFinishedCondition.wakeAll();
    }
    qDebug("kob::cmdr::sess_seqop_q::run done.");
}

void VeskSessionSequentialOperationQueue::stop() {
    qDebug("kob::cmdr::sess_seqop_q::stop ...");
    {
        QMutexLocker lock(&_mutex);
        _stopped = true;
        // The idle queue waits for a wake, not for a time-out: the stop is
        // one.
        _condition.wakeAll();
    }
    qDebug("kob::cmdr::sess_seqop_q::stop done.");
}

void VeskSessionSequentialOperationQueue::join() {
    qDebug("kob::cmdr::sess_seqop_q::join ...");
    {
        // The run's end wakes the join; no 16 ms looks.
        QMutexLocker lock(&_mutex);
        while (!_runFinished) _runFinishedCondition.wait(&_mutex);
    }
    qDebug("kob::cmdr::sess_seqop_q::join done.");
}
