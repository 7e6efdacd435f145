#pragma once
// The screenshots of the client's window tests: every window a test shows
// is saved under <build>/screenshots/<area>/ for a person to look at, and
// fails the test when it is blank (one colour almost everywhere) or larger
// than the screen the windows must fit.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace kobtest {

// The largest screen the windows must fit.
constexpr int kMaxWidth = 1366;
constexpr int kMaxHeight = 768;

// Saves the widget as <build>/screenshots/<area>/<name>.png and checks it.
inline void expectScreenshotIn(const QString& area, QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    const QString dir = QStringLiteral(ZYR_BUILD_DIR "/screenshots/") + area;
    QDir().mkpath(dir);
    EXPECT_TRUE(pixmap.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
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
