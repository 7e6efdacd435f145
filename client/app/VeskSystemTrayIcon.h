#pragma once
// The client's one icon in the system tray, made at start-up and removed
// after the event loop. Without a system tray (a bare X server) there is no
// icon and nothing is said about it: the windows work without it.
#include <QDateTime>
#include <QMap>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QWidget;

class VeskSystemTrayIcon : public QSystemTrayIcon {
    Q_OBJECT

public:
    static void setup();
    static void teardown();
    // The window's shown() and hidden() signals decide what Exit closes.
    static void bindLoginWindow(QWidget* loginWindow);
    static void bindCommanderWindow(QWidget* commanderWindow);
    static QDateTime applicationStarted();
    static void doShowMessage(const QString& title, const QString& message);
    // The instance; null before setup, after teardown and without a tray.
    static VeskSystemTrayIcon* instance() { return SYS_TRAY_ICON_; }
    // Runs the window of a menu entry that opens one (site manager, private
    // key manager, preferences), modally and without a parent, as the
    // tray's menu does; other entries do nothing here.
    static void openWindowOf(const QString& id);

private slots:
    void _menuActionOnTriggered(QAction* action);
    void _loginWindowOnShown();
    void _loginWindowOnHidden();
    void _commanderWindowOnShown();
    void _commanderWindowOnHidden();

private:
    explicit VeskSystemTrayIcon(const QIcon& icon);
    ~VeskSystemTrayIcon() override;
    void _setup();

    static VeskSystemTrayIcon* SYS_TRAY_ICON_;
    static QDateTime STARTED_;
    QWidget* loginWindow_ = nullptr;
    QWidget* commanderWindow_ = nullptr;
    bool loginWindowVisible_ = false;
    bool commanderWindowVisible_ = false;
    QMenu* menu_ = nullptr;
    QMap<QString, QAction*> actions_;
};
