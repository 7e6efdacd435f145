// Widget tests run on the offscreen platform: a widget is shown and painted
// without any display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace {

TEST(TestPlatform, WidgetsAreShownAndPaintedOffscreen) {
    EXPECT_EQ(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    QLabel label(QStringLiteral("offscreen"));
    label.resize(120, 40);
    label.show();
    EXPECT_TRUE(label.isVisible());
    const QImage image = label.grab().toImage();
    EXPECT_EQ(image.size(), label.size() * label.devicePixelRatio());
}

}  // namespace
