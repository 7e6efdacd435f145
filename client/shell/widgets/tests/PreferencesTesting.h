#pragma once
// Helpers of the preferences and diagnostic tests: typing into a page's
// controls with key events, and the screenshots a person looks at (the
// shared helpers of testsupport/qt/KobWidgetTesting.h find the controls and
// click them).
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QTest>
#include <QWidget>

#include "testsupport/qt/KobWidgetTesting.h"

namespace kobtest {

// Replaces the field's text by typing, as a person does.
template <typename Field>
void retype(Field* field, const QString& text) {
    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
}

inline void retypeSpin(QAbstractSpinBox* box, int value) {
    box->setFocus();
    box->selectAll();
    // No Enter: in a dialog it presses the default button.
    QTest::keyClicks(box, QString::number(value));
}

#ifdef ZYR_BUILD_DIR
// Saves the window as <build>/screenshots/<area>/<name>.png.
inline void expectScreenshotIn(const char* area, QWidget* window, const QString& name) {
    expectWindowScreenshot(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + QString::fromLatin1(area), name);
}
#endif

}  // namespace kobtest
