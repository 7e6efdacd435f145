#include "client/session/widgets/VeskFilePane.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/shell/VeskUtility.h"

VeskFilePane::VeskFilePane(VeskFileListModel* model, const QString& title, QWidget* parent)
    : QWidget(parent), _model(model) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    auto* bar = new QHBoxLayout;
    auto* label = new QLabel(title, this);
    _path = new QLineEdit(this);
    _path->setObjectName(QStringLiteral("path"));
    _parent = new QToolButton(this);
    _parent->setObjectName(QStringLiteral("parentFolder"));
    _parent->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    _parent->setToolTip(tr("Parent folder"));
    _refresh = new QToolButton(this);
    _refresh->setObjectName(QStringLiteral("refresh"));
    _refresh->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    _refresh->setToolTip(tr("Refresh"));
    _favorites = new QComboBox(this);
    _favorites->setObjectName(QStringLiteral("favorites"));
    _favorites->setEditable(false);
    _favorites->hide();
    _closeFavorites = new QToolButton(this);
    _closeFavorites->setObjectName(QStringLiteral("closeFavoriteSelector"));
    _closeFavorites->setIcon(QIcon(QStringLiteral(":icons/Close.svg")));
    _closeFavorites->setToolTip(tr("Close the favorites"));
    _closeFavorites->hide();
    bar->addWidget(label);
    bar->addWidget(_path, 1);
    bar->addWidget(_favorites, 1);
    bar->addWidget(_closeFavorites);
    bar->addWidget(_parent);
    bar->addWidget(_refresh);
    layout->addLayout(bar);
    _view = new VeskFileListView(this);
    _view->setFileListModel(model);
    layout->addWidget(_view, 1);
    _status = new QLabel(this);
    _status->setObjectName(QStringLiteral("status"));
    layout->addWidget(_status);
    // A press tells the selection it makes; other changes of the selection
    // wait for the next listing.
    connect(_view, &QAbstractItemView::pressed, this, [this] { updateStatus(); });
    connect(_parent, &QToolButton::clicked, this, &VeskFilePane::parentRequested);
    connect(_refresh, &QToolButton::clicked, this, &VeskFilePane::refreshRequested);
    connect(_path, &QLineEdit::returnPressed, this, [this] { emit pathEntered(_path->text()); });
}

void VeskFilePane::updateStatus(const QString& message) {
    _path->setText(_model->getWorkingDirectory());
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
        if (item->isDirectory() || (item->isSymLink() && item->isSymLinkToDirectory())) {
            ++folders;
        } else {
            ++files;
        }
    }
    _status->setText(VeskUtility::formatFileFolderSelectionStatus(
        VeskUtility::formattedDataSize(selectedSize), VeskUtility::formattedDataSize(_model->totalSizeOfFiles()), files,
        folders, _model->rowCount() - (_model->_findParent() != nullptr ? 1 : 0)));
}

void VeskFilePane::setBusy(bool busy) {
    _parent->setEnabled(!busy);
    _refresh->setEnabled(!busy);
    _path->setEnabled(!busy);
    if (busy) {
        _status->setText(tr("Listing..."));
    }
}

void VeskFilePane::setToolBar(QWidget* toolBar) {
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, toolBar);
}
