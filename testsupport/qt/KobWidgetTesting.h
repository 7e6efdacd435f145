#pragma once
// Helpers of the client's window tests: controls by object name, presses
// and clicks as a person makes them, message boxes answered as they show,
// screenshots checked against a blank window or one larger than the
// screen, and how legible an icon a view draws is.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>
#include <QString>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace kobtest {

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

// The widgets a table shows in its cells (setIndexWidget), as the shown
// table lays them out after a paint: every row's widgets lie inside the row,
// the row is as tall as each widget wants, and no widget is shown besides
// them (a button left over from before a reset, or one below the rows).
inline void expectRowWidgetsInsideTheirRows(QTableView* table) {
    ASSERT_TRUE(table->isVisible());
    table->viewport()->grab();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
    const QAbstractItemModel* model = table->model();
    int placed = 0;
    for (int row = 0; row < model->rowCount(); ++row) {
        const QRect rowRect(0, table->rowViewportPosition(row), table->viewport()->width(), table->rowHeight(row));
        for (int column = 0; column < model->columnCount(); ++column) {
            QWidget* widget = table->indexWidget(model->index(row, column));
            if (widget == nullptr) continue;
            ++placed;
            EXPECT_TRUE(rowRect.contains(widget->geometry())) << "row " << row << " column " << column;
            EXPECT_GE(table->rowHeight(row), widget->sizeHint().height()) << "row " << row << " column " << column;
        }
    }
    int shown = 0;
    for (QWidget* widget : table->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (widget->isVisible()) ++shown;
    }
    EXPECT_EQ(shown, placed);
}

// A shown table's header covers its view from edge to edge: no empty strip
// is left after the last section.
inline void expectHeaderFillsItsView(QTableView* table) {
    ASSERT_TRUE(table->isVisible());
    QApplication::processEvents();
    const QHeaderView* header = table->horizontalHeader();
    EXPECT_GE(header->length(), table->viewport()->width()) << table->objectName().toStdString();
}

// The largest screen the windows must fit.
constexpr int kMaxWidth = 1366;
constexpr int kMaxHeight = 768;

// Saves the window as <folder>/<name>.png and fails when it is blank (one
// colour almost everywhere) or larger than the screen.
inline void expectWindowScreenshot(QWidget* window, const QString& folder, const QString& name) {
    QApplication::processEvents();
    const QPixmap pixmap = window->grab();
    QDir().mkpath(folder);
    // Written beside its place and renamed over it: a reader, or another
    // run of the same test in this build tree, never meets a half-written
    // or interleaved file.
    QSaveFile file(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && pixmap.save(&file, "PNG") && file.commit()) << name.toStdString();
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

// Where a view draws the icon of a cell whose decoration is of the given
// size, to the left of its text.
inline QRect decorationRect(QAbstractItemView* view, const QModelIndex& index, const QSize& decorationSize) {
    QStyleOptionViewItem option;
    option.initFrom(view->viewport());
    option.rect = view->visualRect(index);
    option.features = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasDisplay;
    option.decorationSize = decorationSize;
    option.decorationPosition = QStyleOptionViewItem::Left;
    option.decorationAlignment = Qt::AlignCenter;
    option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    option.text = index.data().toString();
    return view->style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &option, view);
}

// How many pixels of the area stand out from its most common colour (a line
// icon covers less of its square than the background does) by the contrast
// a graphic needs to be made out: 3:1, by relative luminance.
inline int legiblePixels(const QImage& image, const QRect& area) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) ++counts[rgb.pixel(x, y)];
    }
    QRgb background = 0;
    for (auto c = counts.cbegin(); c != counts.cend(); ++c) {
        if (c.value() > counts.value(background)) background = c.key();
    }
    auto luminance = [](QRgb colour) {
        auto linear = [](int v) {
            const double s = v / 255.0;
            return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
    };
    const double behind = luminance(background);
    int legible = 0;
    for (auto c = counts.cbegin(); c != counts.cend(); ++c) {
        const double ink = luminance(c.key());
        if ((std::max(ink, behind) + 0.05) / (std::min(ink, behind) + 0.05) >= 3.0) legible += c.value();
    }
    return legible;
}

// Answers each message box as it shows with OK, keeping its title and text,
// while it lives and the event loop runs.
class BoxAnswers {
public:
    BoxAnswers() {
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || box == _last || !box->isVisible()) return;
            _last = box;
            titles << box->windowTitle();
            texts << box->text();
            if (look) look(box);
            box->done(QMessageBox::Ok);
        });
        _timer.start(10);
    }
    QStringList titles, texts;
    // Called with each box before it is answered (a screenshot, say).
    std::function<void(QMessageBox*)> look;

private:
    QTimer _timer;
    // Guarded: the next box may be made where the last one was.
    QPointer<QMessageBox> _last;
};

}  // namespace kobtest
