#pragma once
// Helpers of the dialog tests: controls by object name, presses and clicks
// as a user makes them, and screenshots under <build>/screenshots/dialogs.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <QWidget>

#include "testsupport/qt/KobScreenshot.h"

namespace dialogtest {

template <typename T>
T* child(QWidget* root, const QString& name) {
    T* w = root->findChild<T*>(name);
    if (w == nullptr) ADD_FAILURE() << "no control " << name.toStdString();
    return w;
}

inline void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// Clicks near the left edge, on a check box's indicator.
inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

inline void showAndWait(QWidget* window) {
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
}

inline void expectScreenshot(QWidget* window, const QString& name) {
    kobtest::expectWindowScreenshot(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/dialogs"), name);
}

}  // namespace dialogtest
