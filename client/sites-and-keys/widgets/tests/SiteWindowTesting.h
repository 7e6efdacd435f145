#pragma once
// Helpers of the site window tests: acting on a modal window once it shows,
// finding controls, and the screenshots a person looks at.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

#include "testsupport/qt/KobQtPrinters.h"

inline void PrintTo(const QVariant& value, std::ostream* out) {
    *out << value.typeName() << " " << value.toString().toStdString();
}

namespace kobtest {

// Runs the action on the first modal window of type T that shows and that
// the predicate (when given) accepts, within a few seconds (or the time
// given: a window that follows slow work, such as a key's derivation); a
// window that never shows fails the test and closes whatever modal window
// is open.
template <typename T>
void whenModal(std::function<void(T*)> action, std::function<bool(T*)> matches = {}, int withinMs = 5000) {
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    // The pending timer holds the poll; the poll holds itself only weakly,
    // so that it is freed once it stops asking again.
    auto poll = std::make_shared<std::function<void()>>();
    const std::weak_ptr<std::function<void()>> self = poll;
    *poll = [=] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<T*>(modal); window && window->isVisible() && (!matches || matches(window))) {
            action(window);
            return;
        }
        if (clock->elapsed() > withinMs) {
            ADD_FAILURE() << "no modal " << T::staticMetaObject.className() << " showed";
            if (modal) modal->close();
            return;
        }
        QTimer::singleShot(10, [next = self.lock()] { (*next)(); });
    };
    QTimer::singleShot(0, [poll] { (*poll)(); });
}

template <typename T = QAbstractButton>
T* buttonNamed(QWidget* root, const QString& text) {
    for (T* b : root->findChildren<T*>()) {
        if (b->text() == text) return b;
    }
    ADD_FAILURE() << "no button " << text.toStdString();
    return nullptr;
}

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

// Saves the window as <build>/screenshots/sites/<name>.png and fails when it
// is blank (one colour almost everywhere) or larger than the screen.
inline void expectScreenshot(QWidget* window, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    const QString dir = QStringLiteral(ZYR_BUILD_DIR "/screenshots/sites");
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
