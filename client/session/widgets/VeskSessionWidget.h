#pragma once
// One session window, a tab of the commander window: the local pane beside
// the remote pane, connected through its session. It starts the connect
// when set up, lists both panes when the session is open, moves into a
// folder on a double-click, to the parent folder with the parent button
// and lists again with refresh; closing it ends the session.
#include <QString>
#include <QWidget>
#include <memory>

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
};
