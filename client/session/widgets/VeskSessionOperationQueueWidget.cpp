#include "client/session/widgets/VeskSessionOperationQueueWidget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMessageBox>
#include <QPainter>
#include <QStyleOptionProgressBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/shell/VeskUtility.h"

namespace {

// The progress column as a bar with the model's text on it.
class ProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (index.column() != VeskSessionOperationQueueModel::COL_PROGRESS) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionProgressBar bar;
        bar.rect = option.rect.adjusted(1, 1, -1, -1);
        bar.minimum = 0;
        bar.maximum = 100;
        bar.progress = std::clamp(index.data(VeskSessionOperationQueueModel::PercentRole).toInt(), 0, 100);
        bar.text = index.data(Qt::DisplayRole).toString();
        bar.textVisible = true;
        bar.state = option.state | QStyle::State_Horizontal;
        const QWidget* widget = option.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ProgressBar, &bar, painter, widget);
    }
};

}  // namespace

VeskSessionOperationQueueWidget::VeskSessionOperationQueueWidget(QWidget* parent)
    : QWidget(parent), _model(new VeskSessionOperationQueueModel(this)), _view(new QTableView(this)) {
    setObjectName(QStringLiteral("operationQueue"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _view->setModel(_model);
    _view->setItemDelegate(new ProgressDelegate(_view));
    _view->setSelectionBehavior(QAbstractItemView::SelectRows);
    _view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _view->setWordWrap(false);
    _view->verticalHeader()->hide();
    _view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _view->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    _view->horizontalHeader()->setStretchLastSection(false);
    const QFontMetrics metrics(_view->horizontalHeader()->font());
    for (int column = 0; column < _model->columnCount(); ++column) {
        const QString text = _model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
        int width = metrics.horizontalAdvance(text) + 24;
        if (column == VeskSessionOperationQueueModel::COL_PROGRESS) {
            width = std::max(width, metrics.horizontalAdvance(QStringLiteral("100% (0000.0 MB / 0000.0 MB)")) + 16);
        }
        _view->horizontalHeader()->resizeSection(column, width);
    }
    // The two paths share what the other columns leave.
    _view->horizontalHeader()->setSectionResizeMode(VeskSessionOperationQueueModel::COL_SOURCE, QHeaderView::Stretch);
    _view->horizontalHeader()->setSectionResizeMode(VeskSessionOperationQueueModel::COL_DESTINATION,
                                                    QHeaderView::Stretch);
    layout->addWidget(_view);
    // About five rows.
    setFixedHeight(_view->horizontalHeader()->sizeHint().height() + 5 * (fontMetrics().height() + 6) + 4);
    connect(_model, &VeskSessionOperationQueueModel::allOperationsExited, this,
            &VeskSessionOperationQueueWidget::_onAllOperationsExited);
    hide();
}

void VeskSessionOperationQueueWidget::registerOperation(VeskSessionOperation* operation, QObject*) {
    if (operation == nullptr) {
        return;
    }
    const bool first = _model->rowCount() == 0;
    connect(operation, &VeskSessionOperation::stateIntoFinished, this,
            &VeskSessionOperationQueueWidget::operationFinished);
    if (operation->type() == VeskSessionOperation::SESS_OP_TYPE_UPLOAD ||
        operation->type() == VeskSessionOperation::SESS_OP_TYPE_DOWNLOAD) {
        connect(operation, &VeskSessionOperation::overwriteConfirmationRequested, this,
                &VeskSessionOperationQueueWidget::_onOverwriteConfirmationRequested);
    }
    _model->registerOperation(operation);
    if (first) {
        show();
        emit operationEntered(operation);
    }
    operation->start();
    emit statusBarMessageRequested(tr("%1 started.").arg(operation->name()), 3000);
}

int VeskSessionOperationQueueWidget::countWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const {
    return _model->countWorkingOperations(kind);
}

void VeskSessionOperationQueueWidget::onReconnected(fs::KobZyrFileSystem* fileSystem) {
    _model->onReconnected(fileSystem);
}

void VeskSessionOperationQueueWidget::_onAllOperationsExited() {
    hide();
    emit allOperationsExited();
}

void VeskSessionOperationQueueWidget::_onOverwriteConfirmationRequested(VeskSessionOperation* operation) {
    if (_question) {
        // One question at a time: the next asks when this one is answered.
        QPointer<VeskSessionOperation> later(operation);
        connect(
            _question, &QObject::destroyed, this,
            [this, later] {
                if (later && later->overwriteConfirmationWaiting()) _onOverwriteConfirmationRequested(later);
            },
            Qt::QueuedConnection);
        return;
    }
    if (!operation->overwriteConfirmationWaiting()) {
        return;
    }
    const QString text =
        tr("The file '%1' exists already. Overwrite it?").arg(operation->overwriteConfirmationTargetPath());
    const QString details = tr("Source: %1 (%2)\nDestination: %3 (%4)")
                                .arg(operation->overwriteConfirmationSourcePath(),
                                     VeskUtility::formattedDataSize(operation->overwriteConfirmationSourceSize()),
                                     operation->overwriteConfirmationTargetPath(),
                                     VeskUtility::formattedDataSize(operation->overwriteConfirmationTargetSize()));
    _question = new QMessageBox(
        QMessageBox::Question, tr("Confirmation"), text,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::NoToAll | QMessageBox::Cancel, this);
    _question->setObjectName(QStringLiteral("overwriteQuestion"));
    _question->setInformativeText(details);
    _question->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<VeskSessionOperation> asking(operation);
    connect(_question, &QMessageBox::finished, this, [this, asking](int) {
        QAbstractButton* button = _question ? _question->clickedButton() : nullptr;
        const int answer = button != nullptr ? static_cast<int>(_question->standardButton(button))
                                             : static_cast<int>(QMessageBox::Cancel);
        if (asking) asking->setOverwriteConfirmationResponse(answer);
    });
    _question->open();
}
