#pragma once
// Helpers of the preferences and diagnostic tests: finding a page's
// controls by name, typing into them with key events, and the screenshots a
// person looks at.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QTest>
#include <QWidget>

#include "client/shell/widgets/tests/Screenshots.h"

namespace kobtest {

template <typename W>
W* control(QWidget* page, const char* name) {
    W* widget = page->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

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
// Saves the window as <build>/screenshots/<area>/<name>.png (see
// Screenshots.h).
inline void expectScreenshotIn(const char* area, QWidget* window, const QString& name) {
    expectScreenshotInFolder(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + QString::fromLatin1(area), name);
}
#endif

}  // namespace kobtest
