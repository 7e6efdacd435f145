// A modal dialog whose asking window is deleted while the dialog's own
// event loop runs: nothing is left for the caller to touch.
#include "client/shell/widgets/VeskModalDialog.h"

#include <gtest/gtest.h>

#include <QTimer>
#include <QWidget>

TEST(VeskModalDialog, AnAskingWindowDeletedWhileTheDialogRunsAnswersNoAndTheDialogGoesOnce) {
    {
        // Parented: the dialog goes with the window, and is not deleted again.
        auto* window = new QWidget;
        VeskModalDialog<QDialog> dialog(window, window);
        QTimer::singleShot(50, [window] { delete window; });
        EXPECT_FALSE(dialog.accepted());
        EXPECT_EQ(dialog.get(), nullptr);
    }
    {
        // Unparented: accepted, but the window that asked has gone meanwhile.
        auto* window = new QWidget;
        VeskModalDialog<QDialog> dialog(window, nullptr);
        QTimer::singleShot(50, [window] { delete window; });
        QTimer::singleShot(100, [&dialog] { dialog->accept(); });
        EXPECT_FALSE(dialog.accepted());
    }
    {
        QWidget window;
        VeskModalDialog<QDialog> dialog(&window, &window);
        QTimer::singleShot(20, [&dialog] { dialog->accept(); });
        EXPECT_TRUE(dialog.accepted());
    }
}
