#pragma once
// Helpers of the client's window tests: controls by object name, presses
// and clicks as a person makes them, and screenshots checked against a
// blank window or one larger than the screen.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QTest>
#include <QWidget>
#include <algorithm>

namespace kobtest {

template <typename T>
T* child(QWidget* root, const char* name) {
    T* w = root->findChild<T*>(QLatin1String(name));
    if (w == nullptr) ADD_FAILURE() << "no control " << name;
    return w;
}

inline void press(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mousePress(button, Qt::LeftButton);
    QTest::mouseRelease(button, Qt::LeftButton);
}

// Clicks near the left edge: a check box or radio button laid out wider
// than its text takes clicks on its indicator and text only.
inline void click(QAbstractButton* button) {
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

// The largest screen the windows must fit.
constexpr int kMaxWidth = 1366;
constexpr int kMaxHeight = 768;

// Saves the window as <folder>/<name>.png and fails when it is blank (one
// colour almost everywhere) or larger than the screen.
inline void expectWindowScreenshot(QWidget* window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    QDir().mkpath(folder);
    EXPECT_TRUE(pixmap.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    const QSize frame = window->frameGeometry().size().expandedTo(pixmap.size());
    EXPECT_LE(frame.width(), kMaxWidth) << name.toStdString();
    EXPECT_LE(frame.height(), kMaxHeight) << name.toStdString();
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

}  // namespace kobtest
