// Clicks of frames and labels, a label's buddy button, the row-height hook
// of table views and the client's message boxes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <utility>

#include "client/shell/widgets/tests/ModalBox.h"
#include "client/shell/widgets/VeskFrame.h"
#include "client/shell/widgets/VeskLabel.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskReleaseClock.h"
#include "client/shell/widgets/VeskTableView.h"

namespace {

using kobtest::onModalBox;

// The clock of the double-click rule, moved on by the test.
qint64 testNow = 0;
qint64 testClock() {
    return testNow;
}

class TestReleaseClock {
public:
    explicit TestReleaseClock(qint64 start) : _previous(VeskReleaseClock::clock()) {
        testNow = start;
        VeskReleaseClock::clock() = &testClock;
    }
    ~TestReleaseClock() { VeskReleaseClock::clock() = _previous; }

private:
    VeskReleaseClock::Now _previous;
};

template <typename Clickable>
void expectClickRule() {
    TestReleaseClock clock(50000);
    Clickable widget;
    widget.show();
    QSignalSpy clicked(&widget, &Clickable::clicked);
    QSignalSpy doubleClicked(&widget, &Clickable::doubleClicked);
    // Soon after construction a release is a double click already.
    testNow += 150;
    QTest::mouseRelease(&widget, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(doubleClicked.count(), 1);

    // (milliseconds since the last release, double click)
    const std::pair<qint64, bool> releases[] = {{250, false}, {150, true}, {199, true}, {200, false}, {5000, false}};
    int doubles = 1;
    for (const auto& [apart, isDouble] : releases) {
        testNow += apart;
        QTest::mouseRelease(&widget, Qt::LeftButton);
        doubles += isDouble ? 1 : 0;
        EXPECT_EQ(doubleClicked.count(), doubles) << apart;
    }
    EXPECT_EQ(clicked.count(), 6);
    // A press alone is no click.
    QTest::mousePress(&widget, Qt::LeftButton);
    EXPECT_EQ(clicked.count(), 6);

    // Made long ago, a first release is a single click.
    Clickable late;
    testNow += 1000;
    QSignalSpy lateDouble(&late, &Clickable::doubleClicked);
    QTest::mouseRelease(&late, Qt::LeftButton);
    EXPECT_EQ(lateDouble.count(), 0);
}

TEST(VeskClicks, FramesAndLabelsTellClicksFromDoubleClicks) {
    expectClickRule<VeskFrame>();
    expectClickRule<VeskLabel>();
}

TEST(VeskClicks, LabelForwardsItsClicksToItsBuddyButtons) {
    VeskLabel label(QStringLiteral("name"));
    QPushButton first;
    QPushButton second;
    QSignalSpy firstClicks(&first, &QPushButton::clicked);
    QSignalSpy secondClicks(&second, &QPushButton::clicked);
    label.setBuddy(&first);
    label.setBuddy(&second);
    EXPECT_EQ(label.buddy(), &second);
    emit label.clicked();
    EXPECT_EQ(firstClicks.count(), 1);
    EXPECT_EQ(secondClicks.count(), 1);
    // Without a button only the last buddy is let go.
    label.setBuddy(nullptr);
    EXPECT_EQ(label.buddy(), nullptr);
    emit label.clicked();
    EXPECT_EQ(firstClicks.count(), 2);
    EXPECT_EQ(secondClicks.count(), 1);
}

class RowHeightModel : public QStandardItemModel {
    Q_OBJECT

public:
    using QStandardItemModel::QStandardItemModel;

signals:
    void rowHeightUpdateRequested(const QModelIndex& index);
};

// One line of text of the widget's font, as the client measures it.
int lineHeightOf(const QWidget& widget) {
    const QFont font = widget.font();
    if (font.pointSize() >= 1) return font.pointSize() * 2 * widget.logicalDpiX() / 144;
    return font.pixelSize() * 2;
}

TEST(VeskTableViewRows, AModelWithTheSignalStartsEveryRowAtOneLineAndSetsTheRowItAsksFor) {
    VeskTableView view;
    view.setFont(QFont(view.font().family(), 40));
    // A row may be as low as the hook asks.
    view.verticalHeader()->setMinimumSectionSize(1);
    const int plain = view.verticalHeader()->defaultSectionSize();
    RowHeightModel model(3, 1);
    view.setModel(&model);
    // Painted or not, each row is of one line: rows given their height only
    // when painted were drawn at two heights.
    const int line = lineHeightOf(view);
    ASSERT_NE(plain, line);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(view.rowHeight(row), line) << row;

    // A row asked for is as tall as the widget placed in it.
    auto* button = new QPushButton(QStringLiteral("tall"));
    view.setIndexWidget(model.index(1, 0), button);
    ASSERT_GT(button->sizeHint().height(), line);
    emit model.rowHeightUpdateRequested(QModelIndex());
    EXPECT_EQ(view.rowHeight(1), line);
    emit model.rowHeightUpdateRequested(model.index(1, 0));
    EXPECT_EQ(view.rowHeight(1), button->sizeHint().height());
    EXPECT_EQ(view.rowHeight(0), line);

    // A model given up no longer reaches the view.
    RowHeightModel next(3, 1);
    view.setModel(&next);
    view.setIndexWidget(next.index(2, 0), new QPushButton(QStringLiteral("tall")));
    emit model.rowHeightUpdateRequested(model.index(2, 0));
    EXPECT_EQ(view.rowHeight(2), line);
}

int warningsDuring(const std::function<void()>& action) {
    static int warnings = 0;
    warnings = 0;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString&) {
            if (type == QtWarningMsg) ++warnings;
        });
    action();
    qInstallMessageHandler(previous);
    return warnings;
}

TEST(VeskTableViewRows, AModelWithoutTheSignalGetsNoConnectionAndNoWarning) {
    VeskTableView view;
    QStandardItemModel plain(2, 1);
    EXPECT_EQ(warningsDuring([&] { view.setModel(&plain); }), 0);
    EXPECT_EQ(view.model(), &plain);
    EXPECT_EQ(warningsDuring([&] { view.setModel(nullptr); }), 0);
}

TEST(VeskMessageBoxes, DefaultButtonIsTheRequestedOneOrTheFirstAcceptingOne) {
    const QMessageBox::StandardButtons okCancel = QMessageBox::Ok | QMessageBox::Cancel;
    QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
    const auto takeDefaultAndClickIt = [&](QMessageBox* box) {
        shownDefault = box->standardButton(box->defaultButton());
        EXPECT_EQ(box->windowFlags() & (Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
        box->defaultButton()->click();
    };

    onModalBox(takeDefaultAndClickIt);
    EXPECT_EQ(
        VeskMessageBox::information(nullptr, QStringLiteral("t"), QStringLiteral("x"), okCancel, QMessageBox::NoButton),
        QMessageBox::Ok);
    EXPECT_EQ(shownDefault, QMessageBox::Ok);

    onModalBox(takeDefaultAndClickIt);
    EXPECT_EQ(VeskMessageBox::warning(nullptr, QStringLiteral("t"), QStringLiteral("x"), okCancel, QMessageBox::Cancel),
              QMessageBox::Cancel);
    EXPECT_EQ(shownDefault, QMessageBox::Cancel);

    // Neither accepting nor requested: no default.
    onModalBox([&](QMessageBox* box) {
        EXPECT_EQ(box->defaultButton(), nullptr);
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(VeskMessageBox::information(nullptr, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::No,
                                          QMessageBox::NoButton),
              QMessageBox::No);
}

TEST(VeskMessageBoxes, ABoxEndedWithoutAButtonAnswersCancel) {
    onModalBox([](QMessageBox* box) { box->done(-1); });
    EXPECT_EQ(
        VeskMessageBox::_showNewMessageBox(nullptr, QMessageBox::Warning, QStringLiteral("t"), QStringLiteral("x"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton),
        QMessageBox::Cancel);

    // A parent that goes away while the box runs takes the box with it.
    auto* parent = new QWidget;
    QTimer::singleShot(0, parent, [parent] { delete parent; });
    EXPECT_EQ(VeskMessageBox::information(parent, QStringLiteral("t"), QStringLiteral("x"), QMessageBox::Ok,
                                          QMessageBox::NoButton),
              QMessageBox::Cancel);
}

}  // namespace

#include "VeskBaseWidgets_test.moc"
