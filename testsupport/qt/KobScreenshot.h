#pragma once
// Saves a window as <folder>/<name>.png and fails when it is blank (one
// colour almost everywhere) or larger than the smallest screen the client's
// windows must fit, 1366x768.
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

inline void expectWindowScreenshot(QWidget* window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    QDir().mkpath(folder);
    EXPECT_TRUE(pixmap.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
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

}  // namespace kobtest
