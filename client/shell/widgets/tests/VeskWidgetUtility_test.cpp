// The interface helpers: information boxes, the dark scheme, emblem icons,
// the hexadecimal dump, the installation check, links and permission flags.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/tests/ModalBox.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

using kobtest::onModalBox;

struct BoxTexts {
    QString title;
    QString text;
    QString informative;
};

BoxTexts textsOf(const QMessageBox* box) {
    return {box->windowTitle(), box->text(), box->informativeText()};
}

TEST(VeskInformationBox, TextIsBoldOnlyBesideAnInformativeText) {
    struct Case {
        QString text;
        QString informative;
        QString shownText;
    };
    const Case cases[] = {
        {QStringLiteral("Delete?"), QStringLiteral("It cannot be undone."), QStringLiteral("<b>Delete?</b>")},
        {QStringLiteral("Delete?"), QString(), QStringLiteral("Delete?")},
        {QString(), QStringLiteral("Only this."), QString()},
        // A name that looks like markup is shown as it stands.
        {QStringLiteral("<i>a</i>.txt"), QStringLiteral("More."), QStringLiteral("<b>&lt;i&gt;a&lt;/i&gt;.txt</b>")},
    };
    for (const Case& c : cases) {
        BoxTexts shown;
        onModalBox([&](QMessageBox* box) {
            shown = textsOf(box);
            EXPECT_EQ(box->icon(), QMessageBox::Information);
            EXPECT_EQ(box->standardButton(box->defaultButton()), QMessageBox::No);
            box->button(QMessageBox::Yes)->click();
        });
        const int result =
            VeskWidgetUtility::informationEx(nullptr, QStringLiteral("Confirmation"), c.text, c.informative,
                                             QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        EXPECT_EQ(result, QMessageBox::Yes);
        EXPECT_EQ(shown.title, QStringLiteral("Confirmation"));
        EXPECT_EQ(shown.text, c.shownText);
        EXPECT_EQ(shown.informative, c.informative);
    }

    // A parent that goes away while the box runs takes the box with it.
    auto* parent = new QWidget;
    QTimer::singleShot(0, parent, [parent] { delete parent; });
    VeskWidgetUtility::informationEx(parent, QStringLiteral("T"), QStringLiteral("Text"), QString(), QMessageBox::Ok,
                                     QMessageBox::NoButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QMessageBox* unshown =
        VeskWidgetUtility::informationEx2(nullptr, QStringLiteral("T"), QStringLiteral("Text"), QStringLiteral("More"),
                                          QMessageBox::Ok, QMessageBox::NoButton);
    ASSERT_NE(unshown, nullptr);
    EXPECT_FALSE(unshown->isVisible());
    EXPECT_EQ(unshown->text(), QStringLiteral("<b>Text</b>"));
    EXPECT_EQ(unshown->standardButtons(), QMessageBox::Ok);
    delete unshown;
}

TEST(VeskDarkStyle, WidgetGetsFusionAndTheDarkPalette) {
    VeskWidgetUtility::toDarkStyle(static_cast<QWidget*>(nullptr));
    QLabel widget;
    VeskWidgetUtility::toDarkStyle(&widget);
    EXPECT_EQ(widget.style()->name().toLower(), QStringLiteral("fusion"));
    const QPalette p = widget.palette();
    const QColor window(53, 53, 53);
    const QColor accent(42, 130, 218);
    const QColor grey(128, 128, 128);
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Window), window);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Base), QColor(25, 25, 25));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::ToolTipBase), accent);
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Highlight), accent);
    EXPECT_EQ(p.color(QPalette::Active, QPalette::HighlightedText), QColor(Qt::black));
    EXPECT_EQ(p.color(QPalette::Active, QPalette::Button), window.darker(200));
    EXPECT_EQ(p.color(QPalette::Inactive, QPalette::Button), window);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::ButtonText), grey);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Text), grey);
    EXPECT_EQ(p.color(QPalette::Disabled, QPalette::Light), window);

    // Two dark widgets share one style, which outlives either of them.
    QLabel another;
    VeskWidgetUtility::toDarkStyle(&another);
    EXPECT_EQ(another.style(), widget.style());
}

QIcon solidIcon(const QColor& colour, std::initializer_list<int> edges) {
    QIcon icon;
    for (int edge : edges) {
        QPixmap pixmap(edge, edge);
        pixmap.fill(colour);
        icon.addPixmap(pixmap);
    }
    return icon;
}

// The square of emblem colour in the painted image: its edge and top row.
struct EmblemSpot {
    int edge = 0;
    int top = -1;
};

EmblemSpot emblemIn(const QImage& image, const QColor& emblem) {
    EmblemSpot spot;
    for (int y = 0; y < image.height(); ++y) {
        if (image.pixelColor(0, y) == emblem) {
            if (spot.top < 0) spot.top = y;
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        if (image.pixelColor(x, image.height() - 1) == emblem) ++spot.edge;
    }
    return spot;
}

// The debug lines written while it lives.
class DebugLines {
public:
    DebugLines() : _previous(qInstallMessageHandler(record)) { lines().clear(); }
    ~DebugLines() { qInstallMessageHandler(_previous); }
    QStringList taken() {
        qInstallMessageHandler(_previous);
        return lines();
    }

private:
    static QStringList& lines() {
        static QStringList written;
        return written;
    }
    static void record(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtDebugMsg) lines() << text;
    }
    QtMessageHandler _previous;
};

TEST(VeskOverlayIcon, EmblemSitsInTheLowerLeftCornerAtHalfTheEdgeAndAtLeastTen) {
    const QIcon base = solidIcon(Qt::red, {16, 21, 32});
    const QIcon emblem = solidIcon(Qt::blue, {10, 16});
    struct Case {
        int edge;
        int emblemEdge;
    };
    for (const Case c : {Case{16, 10}, Case{32, 16}, Case{21, 10}}) {
        QPixmap target(c.edge, c.edge);
        target.fill(Qt::transparent);
        DebugLines log;
        VeskUtility::_overlayIcon(base, emblem, QSize(c.edge, c.edge), &target);
        // The log tells the sizes and the emblem's place of every image.
        EXPECT_EQ(log.taken(),
                  QStringList(
                      {QStringLiteral("kob::util::overlay_icon base=%1(%1), overlay=%2").arg(c.edge).arg(c.emblemEdge),
                       QStringLiteral("kob::util::overlay_icon pixmap_created %1x%1 (overlay "
                                      "pos=[0, %2], size=%3).")
                           .arg(c.edge)
                           .arg(c.edge - c.emblemEdge)
                           .arg(c.emblemEdge)}));
        const QImage image = target.toImage();
        const EmblemSpot spot = emblemIn(image, Qt::blue);
        EXPECT_EQ(spot.edge, c.emblemEdge) << c.edge;
        EXPECT_EQ(spot.top, c.edge - c.emblemEdge) << c.edge;
        EXPECT_EQ(image.pixelColor(c.edge - 1, 0), QColor(Qt::red)) << c.edge;
    }
    VeskUtility::_overlayIcon(base, emblem, QSize(16, 16), nullptr);
}

TEST(VeskOverlayIcon, DrawnAtEverySizeTheBaseOffersOrTheBaseItself) {
    const QIcon base = solidIcon(Qt::red, {16, 32});
    const QIcon emblem = solidIcon(Qt::blue, {16});
    DebugLines made;
    const QIcon result = VeskUtility::overlayIcon(base, emblem);
    EXPECT_EQ(made.taken(), QStringList({"kob::util::overlay_icon ...", "kob::util::overlay_icon done."}));
    EXPECT_EQ(result.availableSizes(), base.availableSizes());
    // Each size is drawn when a view asks for it, and its steps logged then.
    DebugLines drawn;
    const QImage large = result.pixmap(QSize(32, 32)).toImage();
    EXPECT_EQ(drawn.taken(),
              QStringList({"kob::util::overlay_icon base=32(32), overlay=16",
                           "kob::util::overlay_icon pixmap_created 32x32 (overlay pos=[0, 16], size=16)."}));
    EXPECT_EQ(emblemIn(large, Qt::blue).top, 16);

    const QIcon none;
    DebugLines refused;
    EXPECT_TRUE(VeskUtility::overlayIcon(none, emblem).isNull());
    EXPECT_EQ(refused.taken(),
              QStringList({"kob::util::overlay_icon ...", "kob::util::overlay_icon skipped [null_gen]."}));
}

TEST(VeskOverlayIcon, PaintedOnADeviceOfMorePixelsItIsDrawnAtTheDevicesResolutionWhereTheBaseHasIt) {
    struct Case {
        qreal ratio;
        std::initializer_list<int> baseEdges;
        int emblemEdge;  // in the device's pixels
    };
    // A base of 16 pixels alone is drawn at 16 and scaled, its emblem too.
    for (const Case c :
         {Case{1.0, {16, 24, 32}, 10}, Case{1.5, {16, 24, 32}, 12}, Case{2.0, {16, 24, 32}, 16}, Case{2.0, {16}, 20}}) {
        SCOPED_TRACE(c.ratio);
        const QIcon icon = VeskUtility::overlayIcon(solidIcon(Qt::red, c.baseEdges), solidIcon(Qt::blue, {16}));
        const int edge = static_cast<int>(16 * c.ratio);
        QImage device(edge, edge, QImage::Format_ARGB32_Premultiplied);
        device.setDevicePixelRatio(c.ratio);
        device.fill(Qt::transparent);
        {
            QPainter painter(&device);
            icon.paint(&painter, QRect(0, 0, 16, 16));
        }
        device.setDevicePixelRatio(1);
        // The emblem in the lower left corner, its left column whole; the
        // base fills the rest.
        const EmblemSpot spot = emblemIn(device, Qt::blue);
        EXPECT_EQ(spot.edge, c.emblemEdge);
        EXPECT_EQ(spot.top, edge - c.emblemEdge);
        EXPECT_EQ(device.pixelColor(edge - 1, 0), QColor(Qt::red));
    }
}

TEST(VeskWidgetHelpers, CharacterWidthsCountHalfAnEmAndOneMore) {
    QLabel points;
    points.setFont(QFont(points.font().family(), 12));
    EXPECT_EQ(VeskWidgetUtility::pixelsForCharacters(10, &points), 12 * 11 * points.logicalDpiX() / 144);
    // A fractional size counts as the font's whole point size, 10.5 as 11.
    QLabel fractional;
    QFont fractionalFont = fractional.font();
    fractionalFont.setPointSizeF(10.5);
    fractional.setFont(fractionalFont);
    EXPECT_EQ(VeskWidgetUtility::pixelsForCharacters(3, &fractional), 11 * 4 * fractional.logicalDpiX() / 144);
    QLabel pixels;
    QFont pixelFont = pixels.font();
    pixelFont.setPixelSize(14);
    pixels.setFont(pixelFont);
    EXPECT_EQ(VeskWidgetUtility::pixelsForCharacters(10, &pixels), 154);
    EXPECT_EQ(VeskWidgetUtility::pixelsForCharacters(1, nullptr), -1);
}

TEST(VeskWidgetHelpers, PixmapSizeIsAtLeastSixteen) {
    EXPECT_EQ(VeskWidgetUtility::pixmapSize(8), QSize(16, 16));
    EXPECT_EQ(VeskWidgetUtility::pixmapSize(24), QSize(24, 24));
}

std::string dumpOf(int length) {
    unsigned char bytes[32];
    for (int i = 0; i < 32; ++i) bytes[i] = static_cast<unsigned char>(0xA0 + i);
    testing::internal::CaptureStdout();
    VeskWidgetUtility::dumpHex("label", bytes, length);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

TEST(VeskWidgetHelpers, HexDumpPrintsSixteenBytesALine) {
    EXPECT_EQ(dumpOf(0), "label\n\n");
    EXPECT_EQ(dumpOf(-4), "label\n\n");
    const std::string firstLine = "0000  a0 a1 a2 a3 a4 a5 a6 a7  a8 a9 aa ab ac ad ae af\n";
    EXPECT_EQ(dumpOf(16), "label\n" + firstLine + "\n");
    EXPECT_EQ(dumpOf(20), "label\n" + firstLine + "0010  b0 b1 b2 b3 \n");
}

TEST(VeskWidgetHelpers, LinksAndPermissionFlags) {
    EXPECT_EQ(VeskWidgetUtility::makeUrlAnchorDescription(QStringLiteral("https://h/p"), QStringLiteral("<\"doc\">")),
              QStringLiteral(" <a href=\"https://h/p\"><\"doc\"></a>"));
    for (const QUrl& url : {VeskWidgetUtility::makeDocumentationUrl(), VeskWidgetUtility::makeSupportUrl()}) {
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.query(), QStringLiteral("app=kob&version=1.2.0.36"));
    }
    EXPECT_NE(VeskWidgetUtility::makeDocumentationUrl(), VeskWidgetUtility::makeSupportUrl());

    using P = QFileDevice;
    EXPECT_EQ(VeskWidgetUtility::_toPermissions(0754),
              P::ReadUser | P::WriteUser | P::ExeUser | P::ReadGroup | P::ExeGroup | P::ReadOther);
    EXPECT_EQ(VeskWidgetUtility::_toPermissions(07000), P::ReadOwner | P::WriteOwner | P::ExeOwner);
    EXPECT_EQ(VeskWidgetUtility::_toPermissions(0170000), QFileDevice::Permissions());
}

TEST(VeskInstallationCheck, TellsOnceWhenTheApplicationFolderIsMissing) {
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString program = prefix.path() + QStringLiteral(
                                                "/Applications/Morvex Selune dialog.app/Contents/MacOS/"
                                                "Morvex Selune dialog");
    VeskPersistentUtility::initFromPath(program.toUtf8());
    ASSERT_TRUE(QDir().mkpath(VeskPersistentUtility::appLocation()));

    int notices = 0;
    QTimer ticker;
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, [&] { VeskWidgetUtility::checkInstallation(nullptr); });
    ticker.start();
    // Present: no notice, however often it is asked.
    QTimer::singleShot(50, [&] {
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        ASSERT_TRUE(QDir(VeskPersistentUtility::appLocation()).removeRecursively());
    });
    QString noticeText;
    QTimer watcher;
    watcher.setInterval(5);
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->property("seen").toBool()) return;
        box->setProperty("seen", true);
        ++notices;
        noticeText = box->windowTitle() + QLatin1Char('|') + box->text();
        // Keep it open while the ticker goes on asking, then close it.
        QTimer::singleShot(100, box, [box] { box->button(QMessageBox::Ok)->click(); });
    });
    watcher.start();
    QTest::qWait(600);
    ticker.stop();
    watcher.stop();
    EXPECT_EQ(notices, 1);
    EXPECT_TRUE(noticeText.startsWith(QStringLiteral("Application notice|Application is not found in")))
        << noticeText.toStdString();
    VeskPersistentUtility::init();
}

}  // namespace
