#pragma once
// The detail of one transfer: its totals (destination, current file, bytes,
// files) above the table of its sources, following the transfer while it
// is open. While it is open the transfer counts as showing its detail: the
// queue keeps it listed and new source rows are announced at once.
#include <QPointer>
#include <QStyledItemDelegate>

#include "client/shell/widgets/VeskDialog.h"
#include "client/shell/widgets/VeskTableView.h"

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class VeskSessionOperation;
class VeskSessionOperationSourceItem;

class VeskSessionOperationDetailItemDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit VeskSessionOperationDetailItemDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    static void _paintProgress(QPainter* painter, const QStyleOptionViewItem& option,
                               const VeskSessionOperationSourceItem* item);
};

class VeskSessionOperationDetailView : public VeskTableView {
    Q_OBJECT
public:
    explicit VeskSessionOperationDetailView(QWidget* parent = nullptr);
};

class VeskSessionOperationDetailDialog : public VeskDialog {
    Q_OBJECT
public:
    // Shows the detail of the operation modally; nothing without an
    // operation or its detail model.
    static void s_exec(VeskSessionOperation* operation, QWidget* parent, Qt::WindowFlags flags = Qt::WindowFlags());

    VeskSessionOperationDetailDialog(VeskSessionOperation* operation, QWidget* parent,
                                     Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskSessionOperationDetailDialog() override;

    VeskSessionOperationDetailView* view() const { return _view; }

private slots:
    void _operationOnSourceTransferStarted(const QString& path, qint64 size);
    void _operationOnTotalSourcesAccepted(qint64 size, qint64 numFiles);
    void _operationOnStateIntoFinished(VeskSessionOperation* operation, int result);
    void _modelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                             const QList<int>& roles = QList<int>());

private:
    void _fitWidthToPaths();
    void _updateCurrentFile(const QString& text);
    void _updateTotalBytesAndFiles();
    void _updateTotalBytesAndFiles(qint64 bytes, qint64 files, qint64 totalBytes, qint64 totalFiles);

    QPointer<VeskSessionOperation> _operation;
    QVBoxLayout* _mainLayout;
    QGroupBox* _totalGroup;
    QGridLayout* _totalLayout;
    QLabel* _currentFileLabel;
    QLabel* _bytesLabel;
    QLabel* _filesLabel;
    VeskSessionOperationDetailView* _view;
    QHBoxLayout* _buttonLayout;
    QPushButton* _okButton;
};
