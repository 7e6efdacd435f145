#pragma once
// Helpers of the preferences and diagnostic tests: finding a page's
// controls by name, typing into them with key events, and the screenshots a
// person looks at.
#include <gtest/gtest.h>

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QTest>
#include <QWidget>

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
// Saves the window as <build>/screenshots/<area>/<name>.png and fails when
// it is blank (one colour almost everywhere) or larger than a 1366x768
// screen.
inline void expectScreenshotIn(const char* area, QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    const QString dir = QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + QString::fromLatin1(area);
    QDir().mkpath(dir);
    EXPECT_TRUE(pixmap.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    const QSize frame = window->frameGeometry().size().expandedTo(pixmap.size());
    EXPECT_LE(frame.width(), 1366) << name.toStdString();
    EXPECT_LE(frame.height(), 768) << name.toStdString();
    const QImage image = pixmap.toImage();
    ASSERT_FALSE(image.isNull()) << name.toStdString();
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    qint64 most = 0;
    for (qint64 c : counts) most = std::max(most, c);
    const qint64 all = qint64(image.width()) * image.height();
    EXPECT_GT(all - most, all / 100) << name.toStdString() << " is blank";
}
#endif

}  // namespace kobtest
