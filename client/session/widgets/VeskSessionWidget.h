#pragma once
// One session window, a tab of the commander window: the local pane beside
// the remote pane, connected through its session. It starts the connect
// when set up, lists both panes when the session is open, moves into a
// folder on a double-click, to the parent folder with the parent button
// and lists again with refresh; closing it ends the session.
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "client/sync/VeskSyncRunSettings.h"

class QLabel;
class QSplitter;
class VeskEPServerConfiguration;
class VeskFileListModel;
class VeskFilePane;
class VeskSession;
class VeskSessionThemeFilter;
class QFileItem;
class VeskSessionOperation;
class VeskSessionOperationQueueModel;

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

signals:
    void connectFinished(VeskSessionWidget* widget, bool connected, const QString& message);
    void remoteListed(VeskSessionWidget* widget, bool ok);
    void closeRequested(VeskSessionWidget* widget, bool force);
    void disconnectRequested(VeskSessionWidget* widget);

    // Synchronisation
public:
    QString localWorkingDirectory() const;
    QString remoteWorkingDirectory() const;
    // Whether the server lists names beginning with "." as ordinary files
    // (false while not connected).
    bool remoteHasDotStartFileNotAsHidden() const;
    // A new synchronise operation of the settings, not started and owned by
    // the caller; a listing-only one while the settings are not accepted.
    // Null when the preferences cannot be loaded.
    VeskSessionOperation* createSynchronizeOperation(const VeskSyncRunSettings* settings);
    // Takes the operation into the session's transfer queue and starts it.
    void registerOperation(VeskSessionOperation* operation);
    VeskSessionOperationQueueModel* operationQueue();
    // Asks whether a run with deletion whose local source is missing or
    // empty may go on (it would delete everything under the remote
    // folder); tests answer it in place of the question box.
    using DeleteEverythingQuestion = std::function<bool(VeskSessionWidget*, const QString& localFolder)>;
    void setDeleteEverythingQuestion(DeleteEverythingQuestion question) { _deleteEverythingQuestion = question; }
signals:
    void synchronizationRequested(const VeskSyncRunSettings* settings);
    void operationRequested(VeskSessionOperation* operation, VeskSessionWidget* widget);

private:
    void _onSynchronizationRequested(const VeskSyncRunSettings* settings);
    VeskSessionOperation* _createSynchronizeOperation(const VeskSyncRunSettings* settings);
    bool _mayDeleteEverything(const VeskSyncRunSettings& settings);
    VeskSessionOperationQueueModel* _operationQueue = nullptr;
    DeleteEverythingQuestion _deleteEverythingQuestion;

private:
    void _onConnectFinished(bool connected, const QString& message);
    void _onRemoteListed(const QString& folder, const QList<QFileItem*>& items, const QString& error);
    void _onLocalActivated(QFileItem* item);
    void _onRemoteActivated(QFileItem* item);
    void _updateInformationLine();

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
