// The folder favorites and histories of both panes. The commander window
// holds the bookmarks; a request names its action, the commander answers
// at once through onlineBookmarkResponded, and the answer is carried out
// here. The widget keeps no bookmark beyond one answer.
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "client/files/VeskFileListModel.h"
#include "client/files/widgets/VeskBookmarkDialog.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

// The panes' requests for their bookmark after a change of folder.
const QString kLocalDetectFavorite = QStringLiteral("sess::local::detect_favorite");
const QString kRemoteDetectFavorite = QStringLiteral("sess::remote::detect_favorite");

std::unique_ptr<VeskPreferences> loadPreferences() {
    return std::unique_ptr<VeskPreferences>(VeskPersistentUtility::loadPreferences(nullptr));
}

}  // namespace

QString VeskSessionWidget::onlineBookmarkPlace(const QString& action) {
    for (const QString* name : {&S_ACTION_L_TO_ANY_, &S_ACTION_L_TO_FAVORITE_, &S_ACTION_L_NEW_FAVORITE_,
                                &S_ACTION_L_EDIT_FAVORITE_, &kLocalDetectFavorite}) {
        if (action == *name) {
            return QStringLiteral("local");
        }
    }
    for (const QString* name : {&S_ACTION_R_TO_ANY_, &S_ACTION_R_TO_FAVORITE_, &S_ACTION_R_NEW_FAVORITE_,
                                &S_ACTION_R_EDIT_FAVORITE_, &kRemoteDetectFavorite}) {
        if (action == *name) {
            return QStringLiteral("remote");
        }
    }
    return QString();
}

QString VeskSessionWidget::confId() const {
    return _session && _session->site() ? _session->site()->id() : QString();
}

void VeskSessionWidget::requestOnlineBookmark(const QString& action) {
    emit onlineBookmarkRequested(this, action);
}

void VeskSessionWidget::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        for (bool isLocal : {true, false}) {
            const VeskFilePane* pane = isLocal ? _localPane : _remotePane;
            if (pane->favoritesComboBox()->isVisible() || pane->pathEdit()->isVisible()) {
                _hideBookmark(isLocal);
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void VeskSessionWidget::setupOnConnectedToCommander() {
    requestOnlineBookmark(kLocalDetectFavorite);
    requestOnlineBookmark(kRemoteDetectFavorite);
}

void VeskSessionWidget::_onOnlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark,
                                                   const QString& action) {
    if (action == S_ACTION_L_TO_ANY_) {
        _hideLocalBookmark();
        _localPane->showPathEdit();
    } else if (action == S_ACTION_R_TO_ANY_) {
        _hideRemoteBookmark();
        _remotePane->showPathEdit();
    } else if (action == S_ACTION_L_TO_FAVORITE_) {
        _showLocalOnlineBookmark(bookmark);
    } else if (action == S_ACTION_R_TO_FAVORITE_) {
        _showRemoteOnlineBookmark(bookmark);
    } else if (action == S_ACTION_L_NEW_FAVORITE_) {
        _addLocalToOnlineBookmark(key, bookmark);
    } else if (action == S_ACTION_R_NEW_FAVORITE_) {
        _addRemoteToOnlineBookmark(key, bookmark);
    } else if (action == S_ACTION_L_EDIT_FAVORITE_) {
        _editLocalOnlineBookmark(key, bookmark);
    } else if (action == S_ACTION_R_EDIT_FAVORITE_) {
        _editRemoteOnlineBookmark(key, bookmark);
    } else if (action == kLocalDetectFavorite) {
        _detectLocalOnlineBookmark(bookmark);
    } else if (action == kRemoteDetectFavorite) {
        _detectRemoteOnlineBookmark(bookmark);
    }
}

void VeskSessionWidget::_showLocalOnlineBookmark(const VeskOnlineBookmark* bookmark) {
    _showOnlineBookmark(true, bookmark);
}

void VeskSessionWidget::_showRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark) {
    _showOnlineBookmark(false, bookmark);
}

void VeskSessionWidget::_showOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark) {
    VeskFilePane* pane = isLocal ? _localPane : _remotePane;
    VeskFileListModel* model = isLocal ? _localModel : _remoteModel;
    std::unique_ptr<VeskPreferences> preferences = loadPreferences();
    if (!bookmark || !model || !preferences) {
        return;
    }
    QComboBox* selector = pane->favoritesComboBox();
    if (selector->isVisible()) {
        _hideBookmark(isLocal);
        return;
    }
    const QString folder = model->getWorkingDirectory();
    QList<QString> folders;
    bookmark->query(folders, folder, preferences->fileViewerMaximumFolderFavorites(),
                    preferences->fileViewerMaximumFolderHistories());
    selector->clear();
    selector->addItem(folder);
    for (const QString& f : folders) {
        selector->addItem(f);
    }
    // Connected only once filled, so that filling it changes no folder.
    connect(selector, &QComboBox::currentIndexChanged, this,
            isLocal ? &VeskSessionWidget::_localFavoritesComboBoxOnCurrentIndexChanged
                    : &VeskSessionWidget::_remoteFavoritesComboBoxOnCurrentIndexChanged);
    pane->showFavorites();
}

void VeskSessionWidget::_hideLocalBookmark() {
    _hideBookmark(true);
}

void VeskSessionWidget::_hideRemoteBookmark() {
    _hideBookmark(false);
}

void VeskSessionWidget::_hideBookmark(bool isLocal) {
    VeskFilePane* pane = isLocal ? _localPane : _remotePane;
    QComboBox* selector = pane->favoritesComboBox();
    disconnect(selector, nullptr, this, nullptr);
    pane->showLocation();
    selector->clear();
}

void VeskSessionWidget::_addLocalToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    // A pane that has listed no folder yet has none to add.
    if (!bookmark || !_localModel || _localModel->getWorkingDirectory().isEmpty()) {
        return;
    }
    bookmark->addFavorite(_localModel->getWorkingDirectory());
    _enableLocalOnlineBookmark(bookmark);
    emit savingOnlineBookmarkRequested(key);
}

void VeskSessionWidget::_addRemoteToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    // A pane that has listed no folder yet has none to add.
    if (!bookmark || !_remoteModel || _remoteModel->getWorkingDirectory().isEmpty()) {
        return;
    }
    bookmark->addFavorite(_remoteModel->getWorkingDirectory());
    _enableRemoteOnlineBookmark(bookmark);
    emit savingOnlineBookmarkRequested(key);
}

void VeskSessionWidget::_editLocalOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    if (bookmark && VeskBookmarkDialog::s_exec(key, bookmark, nullptr) == 1) {
        _enableLocalOnlineBookmark(bookmark);
        emit savingOnlineBookmarkRequested(key);
    }
}

void VeskSessionWidget::_editRemoteOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    if (bookmark && VeskBookmarkDialog::s_exec(key, bookmark, nullptr) == 1) {
        _enableRemoteOnlineBookmark(bookmark);
        emit savingOnlineBookmarkRequested(key);
    }
}

void VeskSessionWidget::_detectLocalOnlineBookmark(VeskOnlineBookmark* bookmark) {
    if (!_localModel) {
        return;
    }
    _enableLocalOnlineBookmark(bookmark);
    _historyOnUsed(_localModel->getWorkingDirectory(), true, _localHomePath, bookmark);
}

void VeskSessionWidget::_detectRemoteOnlineBookmark(VeskOnlineBookmark* bookmark) {
    if (!_remoteModel) {
        return;
    }
    _enableRemoteOnlineBookmark(bookmark);
    _historyOnUsed(_remoteModel->getWorkingDirectory(), false, _remoteHomePath, bookmark);
}

void VeskSessionWidget::historyOnUsed(const QString& path, bool isLocal, const VeskSessionWidget* sessWidget,
                                      VeskOnlineBookmark* bookmark) {
    if (sessWidget != nullptr && bookmark != nullptr) {
        sessWidget->_historyOnUsed(path, isLocal, isLocal ? sessWidget->_localHomePath : sessWidget->_remoteHomePath,
                                   bookmark);
    }
}

void VeskSessionWidget::_historyOnUsed(const QString& path, bool isLocal, const QString& home,
                                       VeskOnlineBookmark* bookmark) const {
    if (!bookmark || path.isEmpty()) {
        return;
    }
    std::unique_ptr<VeskPreferences> preferences = loadPreferences();
    if (!preferences || VeskUtility::identicalPaths(home, path, isLocal)) {
        return;
    }
    qDebug() << "kob::cmdr::sess_wdgt::history_on_used" << (isLocal ? "local" : "remote") << path;
    bookmark->historyOnUsed(path, preferences->fileViewerMaximumFolderFavorites(),
                            preferences->fileViewerMaximumFolderHistories());
}

void VeskSessionWidget::_enableLocalOnlineBookmark(const VeskOnlineBookmark* bookmark) {
    _enableOnlineBookmark(true, bookmark);
}

void VeskSessionWidget::_enableRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark) {
    _enableOnlineBookmark(false, bookmark);
}

void VeskSessionWidget::_enableOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark) {
    for (const QString* name : {isLocal ? &S_ACTION_L_NEW_FAVORITE_ : &S_ACTION_R_NEW_FAVORITE_,
                                isLocal ? &S_ACTION_L_EDIT_FAVORITE_ : &S_ACTION_R_EDIT_FAVORITE_}) {
        if (QAction* a = _actions.value(*name)) {
            a->setEnabled(bookmark != nullptr);
        }
    }
    VeskFileListModel* model = isLocal ? _localModel : _remoteModel;
    if (!bookmark || !model) {
        return;
    }
    std::unique_ptr<VeskPreferences> preferences = loadPreferences();
    if (!preferences) {
        return;
    }
    QList<QString> folders;
    bookmark->query(folders, model->getWorkingDirectory(), preferences->fileViewerMaximumFolderFavorites(),
                    preferences->fileViewerMaximumFolderHistories());
    if (QAction* a = _actions.value(isLocal ? S_ACTION_L_TO_FAVORITE_ : S_ACTION_R_TO_FAVORITE_)) {
        a->setEnabled(!folders.isEmpty());
    }
}

void VeskSessionWidget::_localFavoritesComboBoxOnCurrentIndexChanged(int index) {
    const QString folder = index > 0 ? _localPane->favoritesComboBox()->itemText(index) : QString();
    _hideLocalBookmark();
    if (!folder.isEmpty()) {
        navigateLocal(folder);
    }
}

void VeskSessionWidget::_remoteFavoritesComboBoxOnCurrentIndexChanged(int index) {
    const QString folder = index > 0 ? _remotePane->favoritesComboBox()->itemText(index) : QString();
    _hideRemoteBookmark();
    if (!folder.isEmpty()) {
        navigateRemote(folder);
    }
}
