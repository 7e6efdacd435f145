#pragma once
// The application installed under a temporary prefix, for the tests of what
// looks at the installation: the diagnostic, and the login window, whose
// check of the installation once a second would otherwise put its notice
// over whatever window a test waits for.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "client/shell/VeskPersistentUtility.h"

namespace kobtest {

// The application folder, and the engine program in it, exist as asked; the
// previous application location comes back afterwards.
class InstalledApplication {
public:
    explicit InstalledApplication(bool folder = true, bool engine = false)
        : previous_(VeskPersistentUtility::actualAppPath().toUtf8()) {
        VeskPersistentUtility::initFromPath(
            (prefix_.path() + QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS/"
                                             "Morvex Selune dialog"))
                .toUtf8());
        if (folder) {
            EXPECT_TRUE(QDir().mkpath(VeskPersistentUtility::appLocation()));
        }
        if (engine) {
            QFile file(VeskPersistentUtility::appLocation() + QStringLiteral("/zyr-terminal-proxy"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        }
    }
    ~InstalledApplication() { VeskPersistentUtility::initFromPath(previous_); }
    InstalledApplication(const InstalledApplication&) = delete;
    InstalledApplication& operator=(const InstalledApplication&) = delete;

private:
    QTemporaryDir prefix_;
    QByteArray previous_;
};

}  // namespace kobtest
