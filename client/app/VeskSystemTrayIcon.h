#pragma once
// The client's one icon in the system tray, made at start-up and removed
// after the event loop. Without a system tray (a bare X server) nothing is
// shown and nothing is said about it: the windows work without it.
#include <QDateTime>
#include <QSystemTrayIcon>

class QWidget;
class VeskSystemTrayMenu;

class VeskSystemTrayIcon : public QSystemTrayIcon {
    Q_OBJECT

public:
    static void setup();
    static void teardown();
    // The menu follows the window's shown() and hidden() signals.
    static void bindLoginWindow(QWidget* loginWindow);
    static void bindCommanderWindow(QWidget* commanderWindow);
    static QDateTime applicationStarted();
    static void doShowMessage(const QString& title, const QString& message);
    // The instance; null before setup and after teardown.
    static VeskSystemTrayIcon* instance() { return SYS_TRAY_ICON_; }

private:
    explicit VeskSystemTrayIcon(const QIcon& icon);
    ~VeskSystemTrayIcon() override;
    void _setup();

    static VeskSystemTrayIcon* SYS_TRAY_ICON_;
    static QDateTime STARTED_;
    VeskSystemTrayMenu* menu_ = nullptr;
};
