#include "client/session-operations/VeskSessionOperationRecordFiles.h"

#include <QDebug>
#include <QFile>

QString VeskSessionOperationRecordFiles::recordingPath() const {
    QMutexLocker lock(&_mutex);
    return _recordingPath;
}

QString VeskSessionOperationRecordFiles::prevRecordingPath() const {
    QMutexLocker lock(&_mutex);
    return _prevRecordingPath;
}

void VeskSessionOperationRecordFiles::setRecordingPath(const QString& path) {
    qDebug() << "kob::cmdr::sess_op::set_record_path " << path << " ...";
    QMutexLocker lock(&_mutex);
    _remove(_prevRecordingPath, "cleanup_prev_record_file");
    _prevRecordingPath = _recordingPath;
    _recordingPath = path;
    qDebug() << "kob::cmdr::sess_op::set_record_path done (recordingPath=" << _recordingPath
             << ", prevRecordingPath=" << _prevRecordingPath << ").";
}

bool VeskSessionOperationRecordFiles::resumable() const {
    const QString path = recordingPath();
    return !path.isEmpty() && QFile::exists(path);
}

void VeskSessionOperationRecordFiles::cleanupRecordingFile() {
    QMutexLocker lock(&_mutex);
    _remove(_recordingPath, "cleanup_record_file");
}

void VeskSessionOperationRecordFiles::cleanupPreviousRecordingFile() {
    QMutexLocker lock(&_mutex);
    _remove(_prevRecordingPath, "cleanup_prev_record_file");
}

void VeskSessionOperationRecordFiles::_remove(QString& path, const char* tag) {
    qDebug("kob::cmdr::sess_op::%s ...", tag);
    if (path.isEmpty()) {
        qDebug("kob::cmdr::sess_op::%s skipped [%s_empty].", tag,
               qstrcmp(tag, "cleanup_record_file") == 0 ? "record_path" : "prev_record_path");
        return;
    }
    const bool exists = QFile::exists(path);
    const bool removed = QFile::remove(path);
    qDebug().noquote() << QStringLiteral("kob::cmdr::sess_op::%1 performed (path=").arg(QLatin1String(tag)) << path
                       << " removed=" << (removed ? "true" : "false") << " exists=" << (exists ? "true" : "false")
                       << ").";
    path.clear();
    qDebug("kob::cmdr::sess_op::%s done.", tag);
}
