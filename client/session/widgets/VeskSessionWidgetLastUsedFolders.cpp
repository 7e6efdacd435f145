// The folders a session opens at and the folders it remembers: a site's
// initial folder comes first, then the folder it remembers from its last
// session, then the home folder. The folders the user went to are written
// into the stored site when the session closes for good. A folder that
// cannot be listed when the session opens gives way to the home.
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"

namespace {

bool usableLocalFolder(const QString& path) {
    const QFileInfo info(path);
    return !path.isEmpty() && info.exists() && info.isDir() && info.isReadable();
}

}  // namespace

QString VeskSessionWidget::_initialLocalFolder() const {
    const VeskEPServerConfiguration* site = _session->site();
    if (usableLocalFolder(site->localInitialDirectory())) {
        return site->localInitialDirectory();
    }
    if (site->localRememberLastUsed() && usableLocalFolder(site->localLastUsedDirectory())) {
        return site->localLastUsedDirectory();
    }
    return QDir::homePath();
}

QString VeskSessionWidget::_initialRemoteFolder() const {
    // Empty: the folder the server logs the user in at.
    const VeskEPServerConfiguration* site = _session->site();
    if (!site->remoteInitialDirectory().isEmpty()) {
        return site->remoteInitialDirectory();
    }
    if (site->remoteRememberLastUsed()) {
        return site->remoteLastUsedDirectory();
    }
    return QString();
}

bool VeskSessionWidget::_openAtHomeInstead(const QString& error) {
    // Only the first listing of a connection, and only once: a folder the
    // site names or remembers may be gone since.
    if (!_remoteModel->getWorkingDirectory().isEmpty() || _openedAtHomeInstead || !_session->isConnected()) {
        return false;
    }
    _openedAtHomeInstead = true;
    navigateRemote(_remoteHomePath);
    qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::setup msg_box title " << tr("Session error") << " text "
                                << error;
    auto* box = new QMessageBox(QMessageBox::Information, tr("Session error"), error, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("openingFolderError"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return true;
}

void VeskSessionWidget::_saveLastUsedDirectories() const {
    qDebug("kob::cmdr::sess_wdgt::save_last_used_dirs ...");
    const VeskEPServerConfiguration* site = _session->site();
    const bool local = site->localRememberLastUsed() && !_localLastUsed.isEmpty();
    const bool remote = site->remoteRememberLastUsed() && !_remoteLastUsed.isEmpty();
    if (!local && !remote) {
        qDebug("kob::cmdr::sess_wdgt::save_last_used_dirs done (no_need).");
        return;
    }
    const bool saved =
        VeskPersistentUtility::changeStoredServerConfiguration(site->id(), [&](VeskEPServerConfiguration& stored) {
            if (local) {
                qDebug().noquote() << "kob::cmdr::sess_wdgt::save_last_used_dirs local " << _localLastUsed;
                stored.setLocalLastUsedDirectory(_localLastUsed);
            }
            if (remote) {
                qDebug().noquote() << "kob::cmdr::sess_wdgt::save_last_used_dirs remote " << _remoteLastUsed;
                stored.setRemoteLastUsedDirectory(_remoteLastUsed);
            }
        });
    if (!saved) {
        qDebug("kob::cmdr::sess_wdgt::save_last_used_dirs skipped [site, conf_null].");
        return;
    }
    qDebug("kob::cmdr::sess_wdgt::save_last_used_dirs done.");
}
