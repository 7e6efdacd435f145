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
#include "testsupport/qt/KobWidgetTesting.h"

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

// Saves the window as <build>/screenshots/sites/<name>.png and fails when it
// is blank (one colour almost everywhere) or larger than the screen.
inline void expectScreenshot(QWidget* window, const QString& name) {
    expectWindowScreenshot(window, QStringLiteral(ZYR_BUILD_DIR "/screenshots/sites"), name);
}

}  // namespace kobtest
