#pragma once
// What the key window tests share: acting on the modal window a click
// opens, and the screenshot of a window, saved under the build folder and
// checked for blankness and for a size that fits a 1366x768 screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

namespace keywindows {

// Runs action on the next visible modal window of type T (polled, so that
// it also finds windows that open after a worker thread's result); fails
// the test when none shows within the time.
template <typename T>
void whenModal(std::function<void(T*)> action, int timeoutMs = 120000) {
    auto* timer = new QTimer();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, clock, action, timeoutMs] {
        T* window = qobject_cast<T*>(QApplication::activeModalWidget());
        if (window != nullptr && window->isVisible()) {
            timer->stop();
            timer->deleteLater();
            action(window);
        } else if (clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
        }
    });
    timer->start();
}

// The share of pixels that differ from the image's most common colour.
inline double unlikeBackground(const QImage& image) {
    QHash<QRgb, qint64> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    }
    qint64 most = 0;
    for (qint64 c : counts) most = std::max(most, c);
    const qint64 all = qint64(image.width()) * image.height();
    return all == 0 ? 0.0 : double(all - most) / double(all);
}

// Grabs the window, saves it as <build>/screenshots/keys/<name>.png and
// checks that it shows something and fits the small screen.
inline void screenshot(QWidget* window, const QString& name) {
    ASSERT_NE(window, nullptr);
    window->show();
    // Layout requests travel up one level per round.
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
    const QImage image = window->grab().toImage();
    const QString dir = QStringLiteral(ZYR_BUILD_DIR "/screenshots/keys");
    QDir().mkpath(dir);
    EXPECT_TRUE(image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png"))) << name.toStdString();
    EXPECT_GT(unlikeBackground(image), 0.01) << name.toStdString() << " is blank";
    // A field, label or group the layout squeezed below its own minimum is
    // clipped.
    for (QWidget* child : window->findChildren<QWidget*>()) {
        const bool laidOut = child->inherits("QLabel") || child->inherits("QAbstractButton") ||
                             child->inherits("QGroupBox") || child->inherits("QLineEdit") ||
                             child->inherits("QComboBox") || child->inherits("QAbstractScrollArea");
        // Parts of a field (a scroll area's bars, a line's icon button) are
        // placed by the field, not by a layout.
        const QWidget* parent = child->parentWidget();
        if (!laidOut || !child->isVisible() || parent->inherits("QAbstractScrollArea") ||
            parent->inherits("QLineEdit")) {
            continue;
        }
        const QSize least = child->minimumSize().expandedTo(child->minimumSizeHint());
        EXPECT_GE(child->height(), least.height())
            << name.toStdString() << ": " << child->metaObject()->className() << " squeezed";
        EXPECT_GE(child->width(), least.width())
            << name.toStdString() << ": " << child->metaObject()->className() << " squeezed";
    }
    const QSize size = window->frameGeometry().size().expandedTo(window->size());
    EXPECT_LE(size.width(), 1366) << name.toStdString();
    EXPECT_LE(size.height(), 768) << name.toStdString();
}

}  // namespace keywindows
