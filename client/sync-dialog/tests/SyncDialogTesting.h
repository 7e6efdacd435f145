#pragma once
// Drives the synchronisation dialog as the commander window opens it.
#include <QApplication>
#include <QTimer>
#include <functional>

#include "client/commander/VeskCommanderWindow.h"
#include "client/sync-dialog/VeskSyncDialog.h"

namespace kobtest {

// Opens the dialog from the window and lets act work in it once, while it
// is modal; true when act ran. The dialog's end is act's business.
inline bool actInSyncDialog(VeskCommanderWindow* window, const std::function<void(VeskSyncDialog*)>& act) {
    QTimer poll;
    bool acted = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<VeskSyncDialog*>(QApplication::activeModalWidget());
        if (d == nullptr || acted) return;
        acted = true;
        poll.stop();
        act(d);
    });
    poll.start(20);
    window->showSyncDialog();
    return acted;
}

}  // namespace kobtest
