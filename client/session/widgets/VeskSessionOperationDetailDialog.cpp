/*
 * Runs a modal window that follows one transfer while it is open. s_exec marks the operation as
 * showing its detail, builds the dialog and blocks in a nested event loop until it closes.
 * Meanwhile the operation's signals and the model's dataChanged refresh the labels, and the table
 * reads its rows straight from the operation's detail model. The delegate paints the progress
 * column as a bar and leaves the other columns to Qt. The dialog watches the operation through a
 * QPointer, so once the operation is destroyed the labels keep their last text.
 */
#include "client/session/widgets/VeskSessionOperationDetailDialog.h"

#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationDetailModel.h"
#include "client/session/widgets/VeskSessionOperationProgressPainter.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

// ---- Delegate ----

VeskSessionOperationDetailItemDelegate::VeskSessionOperationDetailItemDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

// The base paint calls this for the cells it draws, which is how the model's colour and icon reach
// the columns other than progress; the progress cell is painted without it.
void VeskSessionOperationDetailItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                                             const QModelIndex& index) const {
    // The base fills the option from the index, so the model's own colour and icon go in after it
    // to have the last word.
    QStyledItemDelegate::initStyleOption(option, index);
    VeskSessionOperationProgressPainter::applyModelValues(option, index);
}

void VeskSessionOperationDetailItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                   const QModelIndex& index) const {
    if (index.column() != VeskSessionOperationDetailModel::COL_PROGRESS) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The cast is unchecked: it holds only for indexes whose internal pointer is a source item, so
    // a proxy model between the view and the detail model would break it.
    _paintProgress(painter, option, static_cast<const VeskSessionOperationSourceItem*>(index.internalPointer()));
}

void VeskSessionOperationDetailItemDelegate::_paintProgress(QPainter* painter, const QStyleOptionViewItem& option,
                                                            const VeskSessionOperationSourceItem* item) {
    // A cell without an item stays wholly unpainted, since the base paint is not called for this
    // column.
    if (item == nullptr) {
        qDebug("kob::cmdr::sess_op_detail_item_delg::paint_progress skipped [item_null].");
        return;
    }
    qDebug("kob::cmdr::sess_op_detail_item_delg::paint_progress ...");
    int percent = 0;
    // progressDesc fills percent besides returning the text, so it has to run before the paint
    // call, which takes both.
    const QString text = item->progressDesc(percent);
    qDebug().noquote() << "kob::cmdr::sess_op_detail_item_delg::paint_progress display_text" << text + ".";
    VeskSessionOperationProgressPainter::paint(painter, option, text, percent, item->upstream());
    qDebug("kob::cmdr::sess_op_detail_item_delg::paint_progress done");
}

// ---- View ----

VeskSessionOperationDetailView::VeskSessionOperationDetailView(QWidget*) : VeskTableView(nullptr) {}

// ---- Dialog ----

void VeskSessionOperationDetailDialog::s_exec(VeskSessionOperation* operation, QWidget* parent, Qt::WindowFlags flags) {
    if (operation == nullptr || operation->detailModel() == nullptr) return;
    // The operation may be destroyed while the nested loop runs. This pointer then turns null, and
    // the flag is not reset on a dead object.
    QPointer<VeskSessionOperation> shown(operation);
    // Set before the dialog is built, so that no source row slips in unannounced between the model
    // reset in the constructor and the start of announcing.
    operation->setShowingDetail(true);
    // The parent may go during the nested loop (the session window closes),
    // taking the dialog with it.
    QPointer<VeskSessionOperationDetailDialog> dialog = new VeskSessionOperationDetailDialog(operation, parent, flags);
    dialog->setObjectName(QStringLiteral("operationDetailDialog"));
    dialog->setWindowTitle(tr("Detail of transfer to %1").arg(operation->destinationPath()));
    dialog->exec();
    // Closing only hides the dialog, and without this call each showing would leave one more child
    // on the parent until the parent goes. The pointer is null when the parent has already deleted
    // it.
    if (dialog) dialog->deleteLater();
    if (shown) shown->setShowingDetail(false);
}

VeskSessionOperationDetailDialog::VeskSessionOperationDetailDialog(VeskSessionOperation* operation, QWidget* parent,
                                                                   Qt::WindowFlags flags)
    : VeskDialog(parent, flags), _operation(operation) {
    // Replaces the whole flag set. CustomizeWindowHint switches the default title bar hints off,
    // so the bar has just the title and the close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setMinimumWidth(430);
    _mainLayout = new QVBoxLayout(this);

    _totalGroup = new QGroupBox(tr("Total"), this);
    _totalLayout = new QGridLayout(_totalGroup);
    _totalLayout->setColumnStretch(0, 1);
    _totalLayout->setColumnStretch(1, 3);
    // Puts one caption and its value on a row of the grid; the stretches above give the value
    // column three parts of the width to the caption's one.
    auto addRow = [this](int row, const QString& caption, QLabel* value) {
        _totalLayout->addWidget(new QLabel(caption, _totalGroup), row, 0);
        _totalLayout->addWidget(value, row, 1);
    };
    // The destination is read once and its label is not kept, so it does not follow a later
    // change.
    addRow(0, tr("Destination:"), new QLabel(operation->destinationPath(), _totalGroup));
    _currentFileLabel = new QLabel(_totalGroup);
    _currentFileLabel->setObjectName(QStringLiteral("currentFileLabel"));
    _bytesLabel = new QLabel(_totalGroup);
    _bytesLabel->setObjectName(QStringLiteral("bytesLabel"));
    _filesLabel = new QLabel(_totalGroup);
    _filesLabel->setObjectName(QStringLiteral("filesLabel"));
    addRow(1, tr("Current file:"), _currentFileLabel);
    addRow(2, tr("Number of bytes:"), _bytesLabel);
    addRow(3, tr("Number of files:"), _filesLabel);
    _mainLayout->addWidget(_totalGroup);

    // The signals are connected further down and tell only of later changes, so the labels are
    // filled by hand here. A transfer that is not working shows no current file, even if it has a
    // source path.
    _updateCurrentFile(operation->isWorking() ? operation->sourcePath() : QString());
    _updateTotalBytesAndFiles();

    VeskSessionOperationDetailModel* model = operation->detailModel();
    _view = new VeskSessionOperationDetailView(this);
    _view->setMinimumHeight(240);
    _view->setContentsMargins(0, 0, 0, 0);
    _view->setAutoScroll(true);
    _view->setShowGrid(false);
    _view->setSortingEnabled(false);
    _view->verticalHeader()->hide();
    // The view does not take ownership of a delegate, hence the view as its parent.
    _view->setItemDelegate(new VeskSessionOperationDetailItemDelegate(_view));
    _view->setSelectionMode(QAbstractItemView::SingleSelection);
    _view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A path wider than its column keeps one line and both its ends: the
    // rows are of one height, and a path wrapped at its slashes ran over
    // the rows below, a path cut at its end lost the name that tells it.
    _view->setWordWrap(false);
    _view->setTextElideMode(Qt::ElideMiddle);
    // The model goes in before the widths: the header has no sections to size until a model gives
    // it columns.
    _view->setModel(model);
    _view->setColumnWidth(VeskSessionOperationDetailModel::COL_PROGRESS,
                          VeskWidgetUtility::pixelsForCharacters(12, _view));
    _view->setColumnWidth(VeskSessionOperationDetailModel::COL_SIZE, VeskWidgetUtility::pixelsForCharacters(12, _view));
    _view->setColumnWidth(VeskSessionOperationDetailModel::COL_PATH, VeskWidgetUtility::pixelsForCharacters(40, _view));
    // The paths take the width the dialog has beyond the columns.
    _view->setStretchColumnWhenShown(VeskSessionOperationDetailModel::COL_PATH);
    _mainLayout->addWidget(_view);
    // The model took rows while no dialog showed it and announced none of
    // them: the view starts from what it holds now.
    model->resetModel();

    _buttonLayout = new QHBoxLayout();
    _buttonLayout->addStretch();
    _okButton = new QPushButton(tr("OK"), this);
    _okButton->setObjectName(QStringLiteral("okButton"));
    _buttonLayout->addWidget(_okButton);
    _mainLayout->addLayout(_buttonLayout);
    _mainLayout->addStretch();

    // With the dialog as receiver, Qt drops these connections when either end is destroyed, and a
    // signal emitted on another thread is queued to the dialog's own, where labels may be touched.
    connect(operation, &VeskSessionOperation::sourceTransferStarted, this,
            &VeskSessionOperationDetailDialog::_operationOnSourceTransferStarted);
    connect(operation, &VeskSessionOperation::totalSourcesAccepted, this,
            &VeskSessionOperationDetailDialog::_operationOnTotalSourcesAccepted);
    connect(operation, &VeskSessionOperation::stateIntoFinished, this,
            &VeskSessionOperationDetailDialog::_operationOnStateIntoFinished);
    // Any changed row refreshes the totals. The changed range is ignored, because the sums are
    // held by the operation and not added up from the rows.
    connect(model, &QAbstractItemModel::dataChanged, this, &VeskSessionOperationDetailDialog::_modelOnDataChanged);
    connect(_okButton, &QPushButton::pressed, this, &QDialog::accept);
    // Comes last, since it measures the rows, the column widths and the layout's margins, all of
    // which must be in place.
    _fitWidthToPaths();
}

// Only ever widens the dialog and leaves its height alone. It runs once, from the constructor, so
// a longer path that arrives later is elided or scrolled to instead.
void VeskSessionOperationDetailDialog::_fitWidthToPaths() {
    // As wide as the longest path with its reason needs, so a failed row's
    // reason is read whole, within the screen; the first thousand
    // rows are measured, which a long list scrolls past anyway.
    const QAbstractItemModel* rows = _view->model();
    const QFontMetrics metrics(_view->font());
    int widest = 0;
    for (int row = 0; row < std::min(rows->rowCount(), 1000); ++row) {
        widest = std::max(widest, metrics.horizontalAdvance(
                                      rows->index(row, VeskSessionOperationDetailModel::COL_PATH).data().toString()));
    }
    // These two columns keep their widths; the path column's present width is left out, as the
    // widest text takes its place in the sum.
    const int beside = _view->columnWidth(VeskSessionOperationDetailModel::COL_PROGRESS) +
                       _view->columnWidth(VeskSessionOperationDetailModel::COL_SIZE);
    const QMargins margins = _mainLayout->contentsMargins();
    // Four average characters are slack around the text, and the scroll bar is counted whether or
    // not it shows, so that its appearing does not cut the paths.
    const int wanted = beside + widest + 4 * metrics.averageCharWidth() + margins.left() + margins.right() +
                       2 * _view->frameWidth() + _view->verticalScrollBar()->sizeHint().width();
    // Within the window it opens over too: a screen wider than the window
    // let it grow past the window's edge (1,560 pixels over 1,280), and the
    // paths scroll within the view beyond that.
    const QScreen* shown = screen();
    // Keeps 40 pixels of the screen free: 1920 available leave a room of 1880.
    int room = shown != nullptr ? shown->availableGeometry().width() - 40 : 1280;
    // Measures the parent's whole window, as the parent itself may be a small widget inside it. A
    // window narrower than the dialog's minimum does not count below that minimum: one of 300
    // pixels still gives a room of 430.
    if (const QWidget* over = parentWidget() != nullptr ? parentWidget()->window() : nullptr)
        room = std::min(room, std::max(minimumWidth(), over->width()));
    // With 1100 wanted, a screen room of 1880 and a window of 1000, the dialog opens 1000 wide;
    // with less wanted than it already has, nothing changes.
    if (wanted > width()) resize(std::min(wanted, room), height());
}

VeskSessionOperationDetailDialog::~VeskSessionOperationDetailDialog() = default;

void VeskSessionOperationDetailDialog::_operationOnSourceTransferStarted(const QString& path, qint64 size) {
    qDebug().noquote() << "kob::cmdr::sess_op_detail_dlg::op_on_src_transfer_started " << path << size << " ...";
    _updateCurrentFile(path);
    qDebug("kob::cmdr::sess_op_detail_dlg::op_on_src_transfer_started done.");
}

// Takes the new totals from the signal and the progress so far from the operation. It calls the
// four-value overload directly, so the totals just accepted are shown without asking
// totalSizeUnknown.
void VeskSessionOperationDetailDialog::_operationOnTotalSourcesAccepted(qint64 size, qint64 numFiles) {
    qDebug() << "kob::cmdr::sess_op_detail_dlg::op_on_total_srcs_accepted size=" << size << " files=" << numFiles
             << " ...";
    if (_operation) {
        _updateTotalBytesAndFiles(_operation->transfered(), static_cast<qint64>(_operation->fileCompletedCount()), size,
                                  numFiles);
    }
    qDebug("kob::cmdr::sess_op_detail_dlg::op_on_total_srcs_accepted done.");
}

// Reads everything once more at the end, so the labels show the closing counts even if no row
// changes afterwards.
void VeskSessionOperationDetailDialog::_operationOnStateIntoFinished(VeskSessionOperation*, int) {
    _updateTotalBytesAndFiles();
}

void VeskSessionOperationDetailDialog::_modelOnDataChanged(const QModelIndex&, const QModelIndex&, const QList<int>&) {
    _updateTotalBytesAndFiles();
}

// An empty path becomes a dash, so the row never looks as if its value failed to load.
void VeskSessionOperationDetailDialog::_updateCurrentFile(const QString& text) {
    _currentFileLabel->setText(text.isEmpty() ? QStringLiteral("-") : text);
}

void VeskSessionOperationDetailDialog::_updateTotalBytesAndFiles() {
    if (!_operation) return;
    const qint64 bytes = _operation->transfered();
    const auto files = static_cast<qint64>(_operation->fileCompletedCount());
    // An unknown total is passed on as -1 for both bytes and files, the sign by which the overload
    // below tells it from a total of zero.
    if (_operation->totalSizeUnknown()) {
        _updateTotalBytesAndFiles(bytes, files, -1, -1);
    } else {
        _updateTotalBytesAndFiles(bytes, files, _operation->totalSize(), _operation->totalNumFiles());
    }
}

void VeskSessionOperationDetailDialog::_updateTotalBytesAndFiles(qint64 bytes, qint64 files, qint64 totalBytes,
                                                                 qint64 totalFiles) {
    qDebug("kob::cmdr::sess_op_detail_dlg::update_total_bytes_and_files bytes=%lld/%lld files=%lld/%lld",
           static_cast<long long>(bytes), static_cast<long long>(totalBytes), static_cast<long long>(files),
           static_cast<long long>(totalFiles));
    // Each total is tested by itself and only a negative one is unknown; zero is shown as a size.
    _bytesLabel->setText(VeskUtility::formattedDataSize(bytes) + QStringLiteral(" / ") +
                         (totalBytes < 0 ? tr("Total unknown") : VeskUtility::formattedDataSize(totalBytes)));
    // Three files done of ten read "3 files / 10 files"; with a total of -1 they read "3 files /
    // Total unknown".
    _filesLabel->setText(QStringLiteral("%1 files / ").arg(files) +
                         (totalFiles < 0 ? tr("Total unknown") : tr("%1 files").arg(totalFiles)));
    qDebug().noquote() << "kob::cmdr::sess_op_detail_dlg::update_total_bytes_and_files done (" << _bytesLabel->text()
                       << _filesLabel->text() << ").";
}
