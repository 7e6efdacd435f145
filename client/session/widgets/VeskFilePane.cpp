/*
 * Builds the pane's widgets and switches its header between the location, the path editor and the
 * favorites selector. The status line has two kinds of content: the selection's summary, rewritten
 * as the selection changes, and a fixed text. _statusShowsSelection tells which one is up, so
 * whatever writes the line sets that flag too. The pane reads folder, sizes and rows from the
 * model and does not navigate itself: entered paths and double clicks go out as signals.
 */
#include "client/session/widgets/VeskFilePane.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskFrame.h"
#include "client/shell/widgets/VeskPathLabel.h"

// The child widgets belong to the pane through Qt parenting. The model is only pointed to and is
// used without a null check, so it has to outlive the pane.
VeskFilePane::VeskFilePane(VeskFileListModel* model, const QString& placeholder, QWidget* parent)
    : QWidget(parent), _model(model), _placeholder(placeholder) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* header = new VeskFrame(this);
    // Set before the first _applyFrameColor call, which works on _frame.
    _frame = header;
    header->setObjectName(QStringLiteral("locationFrame"));
    // Has Qt paint the header with its palette's window colour, the role _applyFrameColor changes.
    header->setAutoFillBackground(true);
    _applyFrameColor(_frameColor);
    header->setToolTip(VeskUtility::formatDoubleClickToShowFavoraites());
    auto* headerLayout = new QVBoxLayout(header);
    headerLayout->setSpacing(0);
    headerLayout->setContentsMargins(6, 2, 2, 2);
    _location = new VeskPathLabel(placeholder, header);
    _location->setObjectName(QStringLiteral("location"));
    headerLayout->addWidget(_location);
    auto* selectors = new QHBoxLayout;
    _path = new QLineEdit(header);
    _path->setObjectName(QStringLiteral("path"));
    _path->hide();
    _favorites = new QComboBox(header);
    _favorites->setObjectName(QStringLiteral("favorites"));
    _favorites->setEditable(false);
    _favorites->hide();
    _closeFavorites = new QToolButton(header);
    _closeFavorites->setObjectName(QStringLiteral("closeFavoriteSelector"));
    _closeFavorites->setToolButtonStyle(Qt::ToolButtonIconOnly);
    _closeFavorites->setIcon(QIcon(QStringLiteral(":icons/Close.svg")));
    _closeFavorites->setToolTip(VeskUtility::formatCloseFolderSelector());
    _closeFavorites->hide();
    // Hidden widgets take no room in a layout, so whichever of editor and selector is shown gets
    // the row's full width.
    selectors->addWidget(_path, 1);
    selectors->addWidget(_favorites, 1);
    selectors->addWidget(_closeFavorites);
    headerLayout->addLayout(selectors);
    layout->addWidget(header);
    _view = new VeskFileListView(this);
    _view->setFileListModel(model);
    layout->addWidget(_view, 1);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("status"));
    layout->addWidget(_status);
    // A press tells the selection it makes. The text has the status line
    // wait for the next press or listing after any other change of the
    // selection (the keyboard's, a select-all, the program's own), so that
    // it told "0 files" beside rows shown selected; a line that shows the
    // selection's summary follows every change of it, once per turn of the
    // event loop. A message there stays until a press or a listing, as in
    // the text.
    connect(_view, &QAbstractItemView::pressed, this, [this] { updateStatus(); });
    // A Qt view gets a new selection model when its model is set, so this connection has to come
    // after the view was given its model.
    connect(_view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!_statusShowsSelection || _selectionStatusQueued) return;
        _selectionStatusQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Cleared before the update, so that a selection change from here on queues a new
                // one.
                _selectionStatusQueued = false;
                // Tested again because a message, clearStatus or setBusy may have taken over the
                // line since the call was queued.
                if (_statusShowsSelection) updateStatus();
            },
            Qt::QueuedConnection);
    });
    connect(header, &VeskFrame::doubleClicked, this, &VeskFilePane::locationDoubleClicked);
    // The text goes out as typed, and the editor stays open until showLocation or showFavorites
    // hides it.
    connect(_path, &QLineEdit::returnPressed, this, [this] { emit pathEntered(_path->text()); });
}

// updateStatus writes the location as well, so this text lasts until its next call.
void VeskFilePane::setLocationText(const QString& text) {
    _location->setText(text);
}

void VeskFilePane::clearStatus() {
    // Keeps an update that is already queued from filling the line again.
    _statusShowsSelection = false;
    _status->clear();
}

void VeskFilePane::showPathEdit() {
    _path->clear();
    _path->setText(_model->getWorkingDirectory());
    // The editor's own colour is not kept: closing it brings back the
    // pane's active or inactive one.
    _applyFrameColor(QColor(QStringLiteral("#F0F0F0")));
    _location->hide();
    _path->selectAll();
    _path->setToolTip(VeskUtility::formatPressEnterToGoFolder());
    // setBusy(true) may have left the editor disabled, and a disabled widget does not take the
    // focus asked for below.
    _path->setEnabled(true);
    _path->show();
    _path->setFocus(Qt::OtherFocusReason);
    _closeFavorites->show();
    _frame->setToolTip(QString());
}

void VeskFilePane::showLocation() {
    _path->hide();
    _favorites->hide();
    _closeFavorites->hide();
    _location->show();
    _applyFrameColor(_frameColor);
    _frame->setToolTip(VeskUtility::formatDoubleClickToShowFavoraites());
}

void VeskFilePane::showFavorites() {
    _path->hide();
    _applyFrameColor(QColor(QStringLiteral("#F0F0F0")));
    _location->hide();
    _favorites->setEnabled(true);
    _favorites->show();
    _closeFavorites->show();
    _frame->setToolTip(QString());
}

void VeskFilePane::setActive(bool active) {
    // Remembered even while an editor or selector is open: a pane made inactive then stays #F0F0F0
    // and turns #BFCDDB in showLocation.
    _frameColor = QColor(active ? QStringLiteral("#99B4D1") : QStringLiteral("#BFCDDB"));
    if (!_path->isVisible() && !_favorites->isVisible()) {
        _applyFrameColor(_frameColor);
    }
}

// The colour on screen now, which differs from _frameColor while the editor or the selector is
// open.
QColor VeskFilePane::frameColor() const {
    return _frame->palette().color(QPalette::Window);
}

void VeskFilePane::_applyFrameColor(const QColor& color) {
    // A palette made from one colour uses it for the Window role too, where frameColor reads it
    // back.
    _frame->setPalette(QPalette(color));
}

void VeskFilePane::updateStatus(const QString& message) {
    const QString folder = _model->getWorkingDirectory();
    _location->setText(folder.isEmpty() ? _placeholder : folder);
    _statusShowsSelection = message.isEmpty();
    if (!message.isEmpty()) {
        _status->setText(message);
        return;
    }
    // What is selected, against what the folder holds (the parent entry
    // not counted).
    int64_t selectedSize = 0, files = 0, folders = 0;
    for (const QFileItem* item : _view->querySelectedPaths()) {
        if (item == nullptr) continue;
        selectedSize += item->size();
        // A link to a directory counts as a folder, any other link as a file.
        if (item->isDirectory() || (item->isSymLink() && item->isSymLinkToDirectory())) {
            ++folders;
        } else {
            ++files;
        }
    }
    // With the parent entry present, 11 rows are told as 10 entries; without one, 11 rows stay 11.
    _status->setText(VeskUtility::formatFileFolderSelectionStatus(
        VeskUtility::formattedDataSize(selectedSize), VeskUtility::formattedDataSize(_model->totalSizeOfFiles()), files,
        folders, _model->rowCount() - (_model->_findParent() != nullptr ? 1 : 0)));
}

// Ending the busy state only enables the editor again; "Listing..." stays until updateStatus or
// clearStatus replaces it.
void VeskFilePane::setBusy(bool busy) {
    _path->setEnabled(!busy);
    if (busy) {
        _statusShowsSelection = false;
        _status->setText(tr("Listing..."));
    }
}

void VeskFilePane::setToolBar(QWidget* toolBar) {
    // The cast relies on the constructor's QVBoxLayout. Inserting gives the toolbar to the pane as
    // a child, and a second toolbar would land above the first.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, toolBar);
}
