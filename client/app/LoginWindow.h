#pragma once
// The client's first window: the site list with its menus. A login opens a
// commander window for the chosen site; while commander windows are open the
// login window is hidden, and the last one shows it again.
#include <QMainWindow>
#include <QModelIndex>
#include <QTimer>

class QAction;
class VeskCommanderWindow;
class VeskEPServerConfigurationsWidget;

class LoginWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit LoginWindow(QWidget* parent = nullptr);
    ~LoginWindow() override;

    static int pixelsForCharacters(int count, const QWidget* widget);
    // Commander windows that a login made; never decreased.
    static int S_NUM_COMMANDERS;

    VeskEPServerConfigurationsWidget* sitesWidget() const { return sites_; }
    // Follows each connect of the commander window, also one started later
    // from its site manager or a reconnect, in a connect dialog that
    // answers the engine's questions, cancels the connect and lives as long
    // as its session; a connected session shows the commander window in
    // place of this one, a failed one closes its tab.
    void followConnects(VeskCommanderWindow* commander);

signals:
    void shown();
    void hidden();
    void reloadServerConfigurationsRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private slots:
    void _menuActionOnTriggered(QAction* action);
    void _login(QModelIndex index);
    // Opens the application diagnostic over this window.
    void _appStatusOnClicked();
    void _onTimeout();

private:
    void _setupMenuBar();

    VeskEPServerConfigurationsWidget* sites_ = nullptr;
    QTimer timer_;
};
