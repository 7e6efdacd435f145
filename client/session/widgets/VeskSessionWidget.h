#pragma once
// One session window, a tab of the commander window: the local pane beside
// the remote pane, connected through its session. It starts the connect
// when set up, lists both panes when the session is open, moves into a
// folder on a double-click, to the parent folder with the parent button
// and lists again with refresh; closing it ends the session.
#include <QString>
#include <QWidget>
#include <memory>

#include "client/main-window/VeskOnlineBookmark.h"

class QAction;
class QLabel;
class QSplitter;
class VeskEPServerConfiguration;
class VeskFileListModel;
class VeskFilePane;
class VeskSession;
class VeskSessionThemeFilter;
class QFileItem;

namespace zyrtpc {
class ZyrConnectListener;
}

class VeskSessionWidget : public QWidget {
    Q_OBJECT
public:
    // The widget takes the site and the listener (null: the message box
    // questions of VeskSessionConnectListener); dark gives the session the
    // dark look.
    VeskSessionWidget(std::unique_ptr<VeskEPServerConfiguration> site, QString& password,
                      std::unique_ptr<zyrtpc::ZyrConnectListener> listener, bool dark, QWidget* parent = nullptr);
    ~VeskSessionWidget() override;

    VeskSession* session() const { return _session.get(); }
    VeskFilePane* localPane() const { return _localPane; }
    VeskFilePane* remotePane() const { return _remotePane; }
    VeskSessionThemeFilter* themeFilter() const { return _themeFilter; }
    QString title() const;

    // Starts the connect; the local pane lists its folder at once.
    void setup(const QString& localFolder = QString());
    void navigateLocal(const QString& path);
    void navigateRemote(const QString& path);
    void refreshLocal();
    void refreshRemote();
    // Ends the session; the panes stay as they were.
    void disconnectSession();
    // The session information: site, server, cipher, key, counts.
    QString informationText() const;
    void showInformation();

    // Online bookmarks
    // Asks the commander window for a pane's folder bookmark on behalf of
    // one of the ten bookmark action names ("sess::local::to_favorite",
    // "sess::remote::new_favorite", ...); the answer is carried out before
    // this returns. The menus' bookmark actions end here.
    void requestOnlineBookmark(const QString& action);
    // "local" or "remote" for the ten bookmark action names, else empty.
    static QString onlineBookmarkPlace(const QString& action);
    QString confId() const;
    QString localHome() const { return _localHomePath; }
    QString remoteHome() const { return _remoteHomePath; }
    // Asks for both panes' bookmarks once the commander window answers.
    void setupOnConnectedToCommander();

signals:
    void onlineBookmarkRequested(VeskSessionWidget* sessWidget, const QString& action);
    void onlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* onlineBookmark,
                                 const QString& action);
    void savingOnlineBookmarkRequested(const VeskOnlineBookmarkKey& key);
    void connectFinished(VeskSessionWidget* widget, bool connected, const QString& message);
    void remoteListed(VeskSessionWidget* widget, bool ok);
    void closeRequested(VeskSessionWidget* widget, bool force);
    void disconnectRequested(VeskSessionWidget* widget);

private:
    void _onConnectFinished(bool connected, const QString& message);
    void _onRemoteListed(const QString& folder, const QList<QFileItem*>& items, const QString& error);
    void _onLocalActivated(QFileItem* item);
    void _onRemoteActivated(QFileItem* item);
    void _updateInformationLine();

    // Online bookmarks
    void _onOnlineBookmarkResponded(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark,
                                    const QString& action);
    void _showLocalOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _showRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _showOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark);
    void _hideLocalBookmark();
    void _hideRemoteBookmark();
    void _hideBookmark(bool isLocal);
    void _addLocalToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _addRemoteToOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _editLocalOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _editRemoteOnlineBookmark(const VeskOnlineBookmarkKey& key, VeskOnlineBookmark* bookmark);
    void _detectLocalOnlineBookmark(VeskOnlineBookmark* bookmark);
    void _detectRemoteOnlineBookmark(VeskOnlineBookmark* bookmark);
    void _enableLocalOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _enableRemoteOnlineBookmark(const VeskOnlineBookmark* bookmark);
    void _enableOnlineBookmark(bool isLocal, const VeskOnlineBookmark* bookmark);
    void _historyOnUsed(const QString& path, bool isLocal, const QString& home, VeskOnlineBookmark* bookmark);
    void _localFavoritesComboBoxOnCurrentIndexChanged(int index);
    void _remoteFavoritesComboBoxOnCurrentIndexChanged(int index);
    QAction* _bookmarkAction(const QString& name) const;
    QString _localHomePath;
    QString _remoteHomePath;

    std::unique_ptr<zyrtpc::ZyrConnectListener> _listener;
    std::unique_ptr<VeskSession> _session;
    VeskFileListModel* _localModel;
    VeskFileListModel* _remoteModel;
    VeskFilePane* _localPane;
    VeskFilePane* _remotePane;
    QSplitter* _splitter;
    QLabel* _information;
    VeskSessionThemeFilter* _themeFilter;
};
