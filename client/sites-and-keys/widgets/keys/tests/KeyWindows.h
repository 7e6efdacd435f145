#pragma once
// The key window tests take the site window tests' helpers (acting on a
// modal window, the screenshot check) and add a check that no field of a
// window is squeezed below its own minimum, which clips it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "client/sites-and-keys/widgets/tests/SiteWindowTesting.h"

namespace keywindows {

using kobtest::whenModal;

// Shows the window, saves it as <build>/screenshots/sites/keys-<name>.png
// beside the site windows, and checks it as they are checked.
inline void screenshot(QWidget* window, const QString& name) {
    ASSERT_NE(window, nullptr);
    window->show();
    // Layout requests travel up one level per round.
    for (int round = 0; round < 5; ++round) QApplication::processEvents();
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
    kobtest::expectScreenshot(window, QStringLiteral("keys-") + name);
}

}  // namespace keywindows
