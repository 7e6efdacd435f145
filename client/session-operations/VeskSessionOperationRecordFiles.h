#pragma once
// The record files of one transfer: the engine writes one a run and names
// it as the run starts; a suspended transfer is resumed from the newest.
// The newest and the one before it are kept, each older one is removed as
// a newer one is named, and both go when the transfer is dropped. Thread
// safe: the run's worker names them, the GUI thread reads and removes them.
#include <QMutex>
#include <QString>

class VeskSessionOperationRecordFiles {
public:
    QString recordingPath() const;
    QString prevRecordingPath() const;
    // A run named its record file: the previous one is removed and the
    // current one becomes the previous.
    void setRecordingPath(const QString& path);
    // Whether the current record file exists, so that a run can be resumed
    // from it.
    bool resumable() const;
    // Each removes its file (a file already gone is only logged) and
    // forgets its path.
    void cleanupRecordingFile();
    void cleanupPreviousRecordingFile();

private:
    static void _remove(QString& path, const char* tag);

    mutable QMutex _mutex;
    QString _recordingPath, _prevRecordingPath;
};
