// The folder favorites and histories of both panes. The commander window
// holds the bookmarks; a request names its action, the commander answers
// at once through onlineBookmarkResponded, and the answer is carried out
// here. The widget keeps no bookmark beyond one answer.
#include <QAction>
#include <QComboBox>
#include <QDebug>
#include <QLineEdit>
#include <QToolButton>
#include <memory>

#include "client/main-window/VeskFileListModel.h"
#include "client/main-window/widgets/VeskBookmarkDialog.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

const QString kLocalToAny = QStringLiteral("sess::local::to_any");
const QString kRemoteToAny = QStringLiteral("sess::remote::to_any");
const QString kLocalToFavorite = QStringLiteral("sess::local::to_favorite");
const QString kRemoteToFavorite = QStringLiteral("sess::remote::to_favorite");
const QString kLocalNewFavorite = QStringLiteral("sess::local::new_favorite");
const QString kRemoteNewFavorite = QStringLiteral("sess::remote::new_favorite");
const QString kLocalEditFavorite = QStringLiteral("sess::local::edit_favorite");
const QString kRemoteEditFavorite = QStringLiteral("sess::remote::edit_favorite");
const QString kLocalDetectFavorite = QStringLiteral("sess::local::detect_favorite");
const QString kRemoteDetectFavorite = QStringLiteral("sess::remote::detect_favorite");

std::unique_ptr<VeskPreferences> loadPreferences() {
    return std::unique_ptr<VeskPreferences>(VeskPersistentUtility::loadPreferences(nullptr));
}

}  // namespace

QString VeskSessionWidget::onlineBookmarkPlace(const QString& action) {
    for (const QString* name :
         {&kLocalToAny, &kLocalToFavorite, &kLocalNewFavorite, &kLocalEditFavorite, &kLocalDetectFavorite}) {
        if (action == *name) {
            return QStringLiteral("local");
        }
    }
    for (const QString* name :
         {&kRemoteToAny, &kRemoteToFavorite, &kRemoteNewFavorite, &kRemoteEditFavorite, &kRemoteDetectFavorite}) {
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

void VeskSessionWidget::setupOnConnectedToCommander() {
    requestOnlineBookmark(kLocalDetectFavorite);
    requestOnlineBookmark(kRemoteDetectFavorite);
}

QAction* VeskSessionWidget::_bookmarkAction(const QString& name) const {
    // The menus' actions carry their action name as data.
    const QList<QAction*> actions = findChildren<QAction*>();
    for (QAction* a : actions) {
        if (a->data().typeId() == QMetaType::QString && a->data().toString() == name) {
            return a;
        }
    }
    return nullptr;
}

void VeskSessionWidget::_onOnlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark,
                                                   const QString& action) {
    if (action == kLocalToAny) {
        _hideLocalBookmark();
        _localPane->pathEdit()->setFocus();
        _localPane->pathEdit()->selectAll();
    } else if (action == kRemoteToAny) {
        _hideRemoteBookmark();
        _remotePane->pathEdit()->setFocus();
        _remotePane->pathEdit()->selectAll();
    } else if (action == kLocalToFavorite) {
        _showLocalOnlineBookmark(bookmark);
    } else if (action == kRemoteToFavorite) {
        _showRemoteOnlineBookmark(bookmark);
    } else if (action == kLocalNewFavorite) {
        _addLocalToOnlineBookmark(key, bookmark);
    } else if (action == kRemoteNewFavorite) {
        _addRemoteToOnlineBookmark(key, bookmark);
    } else if (action == kLocalEditFavorite) {
        _editLocalOnlineBookmark(key, bookmark);
    } else if (action == kRemoteEditFavorite) {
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
    pane->pathEdit()->hide();
    selector->setEnabled(true);
    selector->show();
    pane->closeFavoriteSelectorButton()->show();
    pane->setToolTip(QString());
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
    selector->hide();
    pane->closeFavoriteSelectorButton()->hide();
    pane->pathEdit()->show();
    pane->setToolTip(VeskUtility::formatDoubleClickToShowFavoraites());
    selector->clear();
}

void VeskSessionWidget::_addLocalToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    if (!bookmark || !_localModel) {
        return;
    }
    bookmark->addFavorite(_localModel->getWorkingDirectory());
    _enableLocalOnlineBookmark(bookmark);
    emit savingOnlineBookmarkRequested(key);
}

void VeskSessionWidget::_addRemoteToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark) {
    if (!bookmark || !_remoteModel) {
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

void VeskSessionWidget::_historyOnUsed(const QString& path, bool isLocal, const QString& home,
                                       VeskOnlineBookmark* bookmark) {
    if (!bookmark || path.isEmpty()) {
        return;
    }
    std::unique_ptr<VeskPreferences> preferences = loadPreferences();
    if (!preferences || VeskUtility::identicalPaths(path, home, false)) {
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
    for (const QString* name :
         {isLocal ? &kLocalNewFavorite : &kRemoteNewFavorite, isLocal ? &kLocalEditFavorite : &kRemoteEditFavorite}) {
        if (QAction* a = _bookmarkAction(*name)) {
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
    if (QAction* a = _bookmarkAction(isLocal ? kLocalToFavorite : kRemoteToFavorite)) {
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
