/*
 * Follows a running listing operation and shows its counts, its file names and an estimate of the
 * whole time. A timer polls the operation every second through _update(), and the operation's
 * finish signal triggers a last update, stops the timer and, on success, emits previewCompleted().
 * A second operation, given through setDeletionOperation(), can fill a list of files to be
 * deleted; it has its own finish slot because the two may end in either order.
 */
#include "client/sync-dialog/VeskSynchronizationPreviewDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QMovie>
#include <QPushButton>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

QSize iconSize(const QWidget* widget) {
    return VeskWidgetUtility::pixmapSize(VeskWidgetUtility::pixelsForCharacters(1, widget));
}

QLabel* value(const QString& text, const char* name, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

// A read-only list of names over its model.
QListView* namesView(QStringListModel* model, const char* name, QWidget* parent) {
    auto* view = new QListView(parent);
    view->setObjectName(QLatin1String(name));
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return view;
}

}  // namespace

// The start time is taken here and enters the estimate as the time already spent. A null operation
// is accepted: the figures then keep their initial values.
VeskSynchronizationPreviewDialog::VeskSynchronizationPreviewDialog(VeskSessionOperation* operation, QWidget* parent)
    : VeskDialog(parent), _operation(operation), _started(QDateTime::currentDateTime()) {
    setWindowTitle(tr("Transfer Size and Execution Time"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    _spinner = new QLabel(this);
    _movie = new QMovie(QStringLiteral(":icons/Spinner.gif"), QByteArray(), this);
    _movie->setScaledSize(iconSize(this));
    _spinner->setMovie(_movie);
    _movie->start();
    _message = value(tr("Listing files to synchronize with its transfer size ..."), "message", this);
    top->addWidget(_spinner);
    top->addWidget(_message, 1);
    layout->addLayout(top);

    auto* grid = new QGridLayout;
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 4);
    _files = value(QStringLiteral("0"), "files", this);
    _size = value(VeskUtility::formattedDataSize(0), "size", this);
    _time = value(QStringLiteral("00:00:00"), "time", this);
    _dirs = value(QStringLiteral("0"), "dirs", this);
    _emptyDirs = value(QStringLiteral("0"), "emptyDirs", this);
    grid->addWidget(new QLabel(tr("Number of files:"), this), 0, 0);
    grid->addWidget(_files, 0, 1);
    grid->addWidget(new QLabel(tr("Transfer size:"), this), 1, 0);
    grid->addWidget(_size, 1, 1);
    grid->addWidget(new QLabel(tr("Estimated time by 10MB/s:"), this), 2, 0);
    grid->addWidget(_time, 2, 1);
    grid->addWidget(new QLabel(tr("-- Target directories"), this), 3, 0, 1, 2);
    grid->addWidget(new QLabel(tr("Number of directories:"), this), 4, 0);
    grid->addWidget(_dirs, 4, 1);
    grid->addWidget(new QLabel(tr("Number of empty directories:"), this), 5, 0);
    grid->addWidget(_emptyDirs, 5, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(tr("Files to transfer:"), this));
    _namesModel = new QStringListModel(this);
    _names = namesView(_namesModel, "fileNames", this);
    _names->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(60, this));
    layout->addWidget(_names, 1);
    _deletion = value(tr("Files to delete, at the destination but not at the source:"), "deletion", this);
    _deletion->setWordWrap(true);
    // The deletion part stays hidden until setDeletionOperation() is called.
    _deletion->hide();
    layout->addWidget(_deletion);
    _deletionModel = new QStringListModel(this);
    _deletionNames = namesView(_deletionModel, "deletionNames", this);
    _deletionNames->hide();
    layout->addWidget(_deletionNames, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    _exit = new QPushButton(tr("Cancel"), this);
    _exit->setObjectName(QStringLiteral("exit"));
    // A push button in a dialog is otherwise an automatic default, and Enter would cancel the
    // preview while the listing is still running.
    _exit->setAutoDefault(false);
    bottom->addWidget(_exit);
    layout->addLayout(bottom);

    _timer = new QTimer(this);
    if (operation != nullptr) {
        connect(operation, &VeskSessionOperation::stateIntoFinished, this,
                &VeskSynchronizationPreviewDialog::_operationOnFinished);
    }
    connect(_exit, &QPushButton::pressed, this, &VeskSynchronizationPreviewDialog::_exitButtonOnPressed);
    connect(_timer, &QTimer::timeout, this, &VeskSynchronizationPreviewDialog::_onTimeout);
    _timer->start(1000);
}

VeskSynchronizationPreviewDialog::~VeskSynchronizationPreviewDialog() = default;

QString VeskSynchronizationPreviewDialog::formatEstimatedTime(qint64 ms) {
    // QTime covers a single day and would wrap at midnight, so negative values and those from 24
    // hours up give an empty text. Otherwise 45000 gives 45 with the translated "secs", 754000
    // gives 12:34 and 3723000 gives 01:02:03.
    if (ms < 0 || ms >= 24LL * 3600 * 1000) return QString();
    const QTime time = QTime(0, 0).addMSecs(static_cast<int>(ms));
    if (ms < 60000) return time.toString(QStringLiteral("ss")) + tr("secs");
    if (ms < 3600000) return time.toString(QStringLiteral("mm:ss"));
    return time.toString(QStringLiteral("hh:mm:ss"));
}

namespace {

// The files to send below the source folder, those to delete below the
// destination folder: the listings name them with the full path, and one
// list relative beside one of full paths read as two kinds of name.
QStringList namesBelow(QStringList names, const QString& folder) {
    if (folder.isEmpty()) return names;
    // The closing separator keeps a similarly named neighbour apart: for the folder /data/a,
    // /data/a/b/c.txt becomes b/c.txt, while /data/ab/c.txt stays as it is.
    const QString prefix = VeskUtility::ensureEndingUnixPathSeparator(folder);
    for (QString& name : names) {
        if (name.startsWith(prefix)) name.remove(0, prefix.size());
    }
    return names;
}

}  // namespace

void VeskSynchronizationPreviewDialog::_update() {
    if (_operation == nullptr) return;
    const qint64 size = _operation->transferSizeAccepted();
    _files->setText(QString::number(_operation->numFilesAccepted()));
    _size->setText(VeskUtility::formattedDataSize(size));
    _dirs->setText(QString::number(_operation->numDirsAccepted()));
    _emptyDirs->setText(QString::number(_operation->numEmptyDirsAccepted()));
    // The list is replaced only when the number of names differs. Setting it every second would
    // reset the view, and with it the user's selection.
    if (_namesModel->rowCount() != static_cast<int>(_operation->numFilesAccepted())) {
        _namesModel->setStringList(namesBelow(_operation->acceptedFileNames(), _sourceDirectory));
    }
    // Shows the names found so far while the deletion listing runs. Once it has completed, the
    // list set by _deletionsOnFinished() is final and is left alone.
    if (_deletions != nullptr && !_deletionsListed &&
        _deletionModel->rowCount() != static_cast<int>(_deletions->numFilesAccepted())) {
        _deletionModel->setStringList(namesBelow(_deletions->acceptedFileNames(), _destinationDirectory));
    }
    // The rate is the number of bytes in the "10MB" that the label names, parsed from text by the
    // same utility class that formats the sizes.
    const double rate = static_cast<double>(VeskUtility::fromFormattedDataSize(QStringLiteral("10MB"), false));
    // Time spent so far plus the time to transfer: five seconds after the start, a size of thirty
    // times the rate gives 5000 + 30000 ms, shown as 35 seconds.
    const qint64 total =
        _started.msecsTo(QDateTime::currentDateTime()) + static_cast<qint64>(static_cast<double>(size) / rate * 1000.0);
    _time->setText(formatEstimatedTime(total));
}

void VeskSynchronizationPreviewDialog::setDeletionOperation(VeskSessionOperation* operation) {
    // Null means that the deletions could not be listed: the heading then says so, and the list of
    // names stays hidden.
    _deletions = operation;
    _deletion->show();
    if (operation == nullptr) {
        _deletion->setText(
            tr("Files at the destination which do not exist at the source will be deleted; they "
               "could not be listed."));
        return;
    }
    _deletionNames->show();
    connect(operation, &VeskSessionOperation::stateIntoFinished, this,
            &VeskSynchronizationPreviewDialog::_deletionsOnFinished);
}

QStringList VeskSynchronizationPreviewDialog::deletionNames() const {
    return _deletionModel->stringList();
}

void VeskSynchronizationPreviewDialog::_deletionsOnFinished(VeskSessionOperation* operation, int result) {
    if (operation == nullptr || _deletions == nullptr) return;
    // Set here as well as in _update(), because the timer may already have been stopped by the end
    // of the main listing.
    _deletionModel->setStringList(namesBelow(operation->acceptedFileNames(), _destinationDirectory));
    // Only a completed listing counts as final. After a failure the names found so far stay
    // visible, and the heading tells that the listing did not finish.
    _deletionsListed = result == VeskSessionOperation::SESS_OP_RESULT_COMPLETED;
    if (!_deletionsListed) {
        _deletion->setText(
            tr("Files at the destination which do not exist at the source will be deleted; listing "
               "them is canceled or met a failure."));
    }
}

QStringList VeskSynchronizationPreviewDialog::fileNames() const {
    return _namesModel->stringList();
}

void VeskSynchronizationPreviewDialog::_onTimeout() {
    _update();
}

void VeskSynchronizationPreviewDialog::_operationOnFinished(VeskSessionOperation* operation, int result) {
    _movie->stop();
    // Picks up what the operation has counted since the last tick of the timer.
    _update();
    const bool completed = operation != nullptr && result == VeskSessionOperation::SESS_OP_RESULT_COMPLETED;
    _spinner->setPixmap(QIcon(completed ? QStringLiteral(":icons/Done.svg") : QStringLiteral(":icons/Canceled.svg"))
                            .pixmap(iconSize(this)));
    _message->setText(completed ? tr("Listing files is done.") : tr("Listing files is canceled or met a failure."));
    _exit->setText(tr("OK"));
    // With the listing over, Enter may close the dialog.
    _exit->setDefault(true);
    // The estimate contains the elapsed time, so further ticks would let it grow although nothing
    // is being listed.
    _timer->stop();
    if (completed) {
        emit previewCompleted(operation->transferSizeAccepted(), operation->numFilesAccepted(),
                              operation->numDirsAccepted(), operation->numEmptyDirsAccepted());
    }
}

void VeskSynchronizationPreviewDialog::_exitButtonOnPressed() {
    // The dialog's result is a rejection whether the button reads Cancel or OK; a completed
    // listing is made known by previewCompleted() instead.
    reject();
}
