/*
 * Turns a stop signal into an ordinary event of the GUI thread, as a signal handler may call
 * little beyond write(). Handler and notifier share one pipe, so the QApplication must exist
 * before the handlers are installed.
 */
#include "client/app/VeskTermination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include <QApplication>
#include <QDebug>
#include <QPointer>
#include <QSocketNotifier>

#include "client/commander/VeskCommanderWindow.h"

namespace kob {

namespace {

int stopPipe[2] = {-1, -1};

void onStopSignal(int) {
    // The signal may land between a failed call and its check of errno, which write() can
    // overwrite.
    const int saved = errno;
    const char byte = 1;
    // Full or closed: a stop is already on its way.
    (void)!::write(stopPipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void installTerminationHandler() {
    if (stopPipe[0] >= 0) return;
    // Non-blocking, so that a full pipe can't stall the handler and the draining read ends with -1
    // once empty.
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("kob::main termination_handler skipped [pipe_failed, errno=%d].", errno);
        return;
    }
    auto* notifier = new QSocketNotifier(stopPipe[0], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, qApp, [] {
        char bytes[16];
        while (::read(stopPipe[0], bytes, sizeof bytes) > 0) {}
        qInfo("kob::main stop_signal_received, quitting.");
        QCoreApplication::quit();
    });
    // Set last: the handler needs the pipe open.
    struct sigaction action {};
    action.sa_handler = &onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
}

void closeOpenCommanderWindows() {
    QList<QPointer<VeskCommanderWindow>> open;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* commander = qobject_cast<VeskCommanderWindow*>(widget)) open << commander;
    }
    // If deleting one window destroys another, that one's pointer reads null and its delete does
    // nothing.
    for (const QPointer<VeskCommanderWindow>& commander : open) delete commander.data();
}

}  // namespace kob
