// The records are logic: their tests run with a core application only, no
// window system at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

TEST(TestApplication, RecordsAreTestedWithoutAWindowSystem) {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
    EXPECT_EQ(QCoreApplication::applicationName(), QStringLiteral("Morvex Selune dialog"));
}

}  // namespace
