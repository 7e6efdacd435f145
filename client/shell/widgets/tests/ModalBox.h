#pragma once
// Runs a check on the message box that a test opens modally, once it shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace kobtest {

inline void onModalBox(const std::function<void(QMessageBox*)>& check) {
    QTimer::singleShot(0, [check] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        check(box);
    });
}

}  // namespace kobtest
