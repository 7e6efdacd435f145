// The main of a client test executable: a private home and XDG folders for
// the process, then the Qt application object the tests need (a
// QApplication on the offscreen platform for the widget layers), then every
// test. The application name is the client's, so that the tests see the
// client's own storage locations inside the private home.
#include <gtest/gtest.h>

#include <cstdlib>

#include "testsupport/qt/KobTestHome.h"

#ifdef KOB_TEST_GUI
#include <QApplication>
#else
#include <QCoreApplication>
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    kobtest::KobTestHome home;
#ifdef KOB_TEST_GUI
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    // The client's folders are named after its program file; a test program
    // has another name, so it is given the client's.
    QCoreApplication::setApplicationName(QStringLiteral("Morvex Selune dialog"));
    return RUN_ALL_TESTS();
}
