#pragma once
// Finding a control of a synchronisation page by its object name.
#include <gtest/gtest.h>

#include <QWidget>

namespace kobtest {

template <typename T>
T* child(QWidget* page, const char* name) {
    T* found = page->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

}  // namespace kobtest
