#pragma once
// Helpers of the dialog tests: controls by object name (a QString), and
// screenshots under <build>/screenshots/dialogs.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "testsupport/qt/KobWidgetTesting.h"

namespace dialogtest {

using kobtest::click;
using kobtest::press;

template <typename T>
T* child(QWidget* root, const QString& name) {
    return kobtest::child<T>(root, name.toUtf8().constData());
}

inline void showAndWait(QWidget* window) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
}

inline void expectScreenshot(QWidget* window, const QString& name) {
    kobtest::expectWindowScreenshot(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/dialogs"), name);
}

}  // namespace dialogtest
