#pragma once
// The window of the sessions opened from the login window. This form holds
// one connected session and tells what it is connected to; the file lists
// come with the commander window proper.
#include <QMainWindow>
#include <QPointer>
#include <memory>

class QLabel;
class VeskConnectDialog;
class VeskEPServerConfiguration;
class VeskPreferences;
namespace fs {
class KobZyrSessionConfiguration;
}
namespace zyrtpc {
class ZyrTerminalProxyClient;
}

class VeskCommanderWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit VeskCommanderWindow(QWidget* parent = nullptr);
    ~VeskCommanderWindow() override;

    // Connects a session to the site (owned from now on) with the connect
    // dialog parented to the login window; true when the window took over
    // (the login window is hidden and this one shown).
    Q_INVOKABLE bool doConnect(VeskEPServerConfiguration* site, QWidget* loginWindow);
    Q_INVOKABLE void requestExit();

    zyrtpc::ZyrTerminalProxyClient* client() const { return client_.get(); }

    // The engine program's path for the sessions; empty: the bundle's.
    static void setEnginePath(const QString& path);

signals:
    void shown();
    void hidden();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void _endSession();

    std::unique_ptr<VeskEPServerConfiguration> site_;
    std::unique_ptr<VeskPreferences> preferences_;
    std::unique_ptr<fs::KobZyrSessionConfiguration> configuration_;
    std::unique_ptr<zyrtpc::ZyrTerminalProxyClient> client_;
    QWidget* loginWindow_ = nullptr;
    // The engine client's listener for as long as the session lives.
    QPointer<VeskConnectDialog> dialog_;
    QLabel* status_ = nullptr;
    bool exiting_ = false;
};
