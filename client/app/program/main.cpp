// The desktop client's entry: prepares the process, shows the login window
// and runs the event loop; its exit code is the process's exit status.
#include <QApplication>
#include <memory>

#include "client/app/LoginWindow.h"
#include "client/app/VeskStartup.h"
#include "client/app/VeskTermination.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/session/widgets/VeskSessionWidget.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Morvex Selune dialog"));
    kob::prepareApplication();
    kob::installTerminationHandler();
    auto login = std::make_unique<LoginWindow>();
    login->show();
    kob::checkEngine(login.get(), QString::fromStdString(zyrtpc::ZyrTerminalProxyClient::defaultEnginePath()));
    const int result = QApplication::exec();
    kob::closeOpenCommanderWindows();
    kob::finishApplication(result);
    login.reset();
    // The sessions still closing end their engines before the program.
    VeskSessionWidget::finishClosingSessions();
    return result;
}
