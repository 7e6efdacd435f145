#pragma once
// One session window, a tab of the commander window: the local pane beside
// the remote pane, connected through its session. It starts the connect
// when set up, lists both panes when the session is open, moves into a
// folder on a double-click, to the parent folder with the parent button
// and lists again with refresh; closing it ends the session.
#include <QModelIndex>
#include <QString>
#include <QWidget>
#include <memory>

#include "client/session-operations/VeskSessionOperation.h"

class QLabel;
class QSplitter;
class VeskEPServerConfiguration;
class VeskFileListModel;
class VeskFilePane;
class VeskSession;
class VeskSessionThemeFilter;
class VeskSessionOperationQueueWidget;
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

    // Session information: the facts the protocol information dialog shows,
    // empty while the session has not told them.
    QString securityProtocol() const;
    QString transportProtocol() const;
    QString serverKeyAlgorithm() const;
    QString serverKeyFingerPrint() const;
    QString encryptionCipher() const;
    QString authenticationScheme() const;
    void setStatRecordingPath(const QString& path) { _statRecordingPath = path; }
    QString statRecordingPath() const { return _statRecordingPath; }

signals:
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

    std::unique_ptr<zyrtpc::ZyrConnectListener> _listener;
    std::unique_ptr<VeskSession> _session;
    VeskFileListModel* _localModel;
    VeskFileListModel* _remoteModel;
    VeskFilePane* _localPane;
    VeskFilePane* _remotePane;
    QSplitter* _splitter;
    QLabel* _information;
    VeskSessionThemeFilter* _themeFilter;
    // Session information
    QString _statRecordingPath;

    // Transfers
public:
    // The main window hands back an operation it admitted.
    void registerOperation(VeskSessionOperation* op, VeskSessionWidget* atSessWidget);
    int operationQueueCountWorking(VeskSessionOperation::SESS_OP_LOCAL_DISK_IO_TYPE kind) const;
    VeskSessionOperationQueueWidget* operationQueueWidget() const { return _operationQueueWidget; }
    // The Upload and Download commands: the pane's selection, the index
    // not used.
    void _localUpload(const QModelIndex& index = QModelIndex());
    void _remoteDownload(const QModelIndex& index = QModelIndex());
signals:
    // A new transfer, for the main window's concurrency limit; the
    // receiver owns it.
    void operationRequested(VeskSessionOperation* op, VeskSessionWidget* atSessWidget);
    void statusBarMessageRequested(VeskSessionWidget* widget, const QString& message, int timeout);

private:
    void _setupTransfers();
    void _onFileDroppedOnLocal(const QList<QFileItem*>& sourceItems);
    void _onFileDroppedOnRemote(const QList<QFileItem*>& sourceItems);
    void _copyToRemote(const QList<QFileItem*>& items);
    void _copyToLocal(const QList<QFileItem*>& items);
    void _copyToLocal(const QList<QFileItem*>& items, const QString& destination);
    bool _buildTransferOptions(fs::KobZyrTransferOptions& options) const;
    // Before the session closes: every working transfer suspended (so that
    // a new connection resumes it) and its run ended.
    void _stopTransfers();
    void _operationQueueOnOperationFinished(VeskSessionOperation* operation, int result);
    void _operationQueueOnStatusBarMessageRequested(const QString& message, int timeout);
    VeskSessionOperationQueueWidget* _operationQueueWidget = nullptr;

    // Local commands
public:
    // Asks for a name and creates the folder.
    void _localNew();
    // Creates the folder in the local working directory; a failure is told
    // with its reason.
    bool _localCreateFolder(const QString& name);
    void _localProps(const QModelIndex& index);
    // Changes the permissions on disk; the pane shows the bits applied.
    void _localUpdateProps(const QModelIndex& index, quint16 setModes, quint16 unsetModes, bool recursive);
    void _localRename(const QModelIndex& index);
    void _localDelete();
    void _localOpen(const QModelIndex&) {}
    void _localEdit(const QModelIndex&) {}

private:
    void _setupLocalCommands();
    void _localModelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                  const QList<int>& roles = QList<int>());
    void _localViewOnDeleteRequested();
    QString _localPathOf(const QFileItem* item) const;
    void _localShowFailure(const char* tag, const QString& text, const QString& reason);
    // Empty when removed; else the failure's text and its reason.
    static QString _localRemoveEntry(const QString& path, bool toTrash, QString& reason);
};
