// The client's tests run in a private home: every location the client keeps
// files in resolves inside it, under the client's name, never in the
// developer's own folders.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace {

QString variable(const char* name) {
    return QString::fromLocal8Bit(qgetenv(name));
}

TEST(TestHome, LocationsAreInsideAPrivateHomeUnderTheClientsName) {
    const QString home = variable("HOME");
    const passwd* user = ::getpwuid(::getuid());
    ASSERT_NE(user, nullptr);
    EXPECT_NE(home, QString::fromLocal8Bit(user->pw_dir));

    const QString root = QFileInfo(home).path();
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(root).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    EXPECT_EQ(st.st_uid, ::getuid());

    for (const char* name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        EXPECT_TRUE(variable(name).startsWith(root + "/")) << name;
    }
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::HomeLocation), home);
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation),
              variable("XDG_DATA_HOME") + "/Morvex Selune dialog");
    EXPECT_EQ(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation),
              variable("XDG_CONFIG_HOME") + "/Morvex Selune dialog");
}

}  // namespace
