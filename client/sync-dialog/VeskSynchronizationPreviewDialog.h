#pragma once
// The estimate of a synchronisation: watches the listing-only run that the
// synchronisation dialog started, refreshes its figures once a second, and
// on success hands the accepted transfer size and counts back through
// previewCompleted. A run with deletion also shows what it would delete, as
// a second listing names it.
#include <QDateTime>
#include <QPointer>
#include <QString>

#include "client/shell/widgets/VeskDialog.h"

class QLabel;
class QListView;
class QStringListModel;
class QMovie;
class QPushButton;
class QTimer;
class VeskSessionOperation;

class VeskSynchronizationPreviewDialog : public VeskDialog {
    Q_OBJECT
public:
    VeskSynchronizationPreviewDialog(VeskSessionOperation* operation, QWidget* parent);
    ~VeskSynchronizationPreviewDialog() override;

    // The estimated time of a total in milliseconds: "ssSecs" below a
    // minute, "mm:ss" below an hour, else "hh:mm:ss"; empty from a day on.
    static QString formatEstimatedTime(qint64 milliseconds);

signals:
    void previewCompleted(qint64 transferSize, quint64 numFiles, quint64 numDirs, quint64 numEmptyDirs);

public:
    // The files the listing accepted, relative to the source folder as the
    // files to delete are to the destination folder.
    QStringList fileNames() const;
    // The run's source folder, of which the listing names its files with
    // the full path.
    void setSourceDirectory(const QString& folder) { _sourceDirectory = folder; }
    // The run's destination folder, of which the deletion listing names
    // the entries with the full path.
    void setDestinationDirectory(const QString& folder) { _destinationDirectory = folder; }
    // The run deletes what its source lacks: the listing the other way that
    // names those entries (not owned); null when it could not be made, which
    // the dialog says.
    void setDeletionOperation(VeskSessionOperation* operation);
    // The files and links the run would delete, at the destination, once
    // the listing has ended; whether it ended with them all.
    QStringList deletionNames() const;
    bool deletionsListed() const { return _deletionsListed; }

private slots:
    void _exitButtonOnPressed();
    void _operationOnFinished(VeskSessionOperation* operation, int result);
    void _onTimeout();
    void _deletionsOnFinished(VeskSessionOperation* operation, int result);

private:
    void _update();

    QPointer<VeskSessionOperation> _operation;
    QString _sourceDirectory, _destinationDirectory;
    QDateTime _started;
    QLabel* _spinner;
    QMovie* _movie;
    QLabel* _message;
    QLabel* _files;
    QLabel* _size;
    QLabel* _time;
    QLabel* _dirs;
    QLabel* _emptyDirs;
    QListView* _names;
    QStringListModel* _namesModel;
    QPointer<VeskSessionOperation> _deletions;
    bool _deletionsListed = false;
    QLabel* _deletion;
    QListView* _deletionNames;
    QStringListModel* _deletionModel;
    QPushButton* _exit;
    QTimer* _timer;
};
