#pragma once
// The estimate of a synchronisation: watches the listing-only run that the
// synchronisation dialog started, refreshes its figures once a second, and
// on success hands the accepted transfer size and counts back through
// previewCompleted.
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
    // The files the listing accepted, as it named them.
    QStringList fileNames() const;
    // The run deletes what its source lacks: the listing does not name
    // those files, and the dialog says so.
    void setDeletes(bool deletes);

private slots:
    void _exitButtonOnPressed();
    void _operationOnFinished(VeskSessionOperation* operation, int result);
    void _onTimeout();

private:
    void _update();

    QPointer<VeskSessionOperation> _operation;
    QDateTime _started;
    QLabel* _spinner;
    QMovie* _movie;
    QLabel* _message;
    QLabel* _files;
    QLabel* _size;
    QLabel* _time;
    QLabel* _dirs;
    QLabel* _emptyDirs;
    QLabel* _deletion;
    QListView* _names;
    QStringListModel* _namesModel;
    QPushButton* _exit;
    QTimer* _timer;
};
