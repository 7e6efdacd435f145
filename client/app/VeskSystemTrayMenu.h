#pragma once
// The tray icon's menu and what its entries do: the site manager, the
// private-key manager, the preferences and Exit. It follows the login and
// the commander window: while the login window is on screen it lists the
// sites itself, so "Site Manager..." leaves the menu, and each showing of
// the commander window puts it back in front of "Private Key Manager...".
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

class QAction;
class QMenu;
class QWidget;

class VeskSystemTrayMenu : public QObject {
    Q_OBJECT

public:
    VeskSystemTrayMenu();
    ~VeskSystemTrayMenu() override;

    QMenu* menu() const { return _menu; }

    // The window's shown() and hidden() signals are followed; a window that
    // is destroyed is forgotten.
    void bindLoginWindow(QWidget* loginWindow);
    void bindCommanderWindow(QWidget* commanderWindow);

private slots:
    void _menuActionOnTriggered(QAction* action);
    void _loginWindowOnShown();
    void _loginWindowOnHidden();
    void _commanderWindowOnShown();
    void _commanderWindowOnHidden();

private:
    QMenu* _menu;
    QMap<QString, QAction*> _actions;
    QPointer<QWidget> _loginWindow;
    QPointer<QWidget> _commanderWindow;
};
