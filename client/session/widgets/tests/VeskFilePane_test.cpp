// A file pane's location line beside the other pane: a long folder's path
// must not take the width of the pane beside it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QTest>
#include <cstdlib>

#include "client/files/VeskFileListModel.h"
#include "client/session/widgets/VeskFilePane.h"
#include "testsupport/qt/KobWidgetTesting.h"

namespace file_pane_test {

TEST(FilePaneLocation, ALongPathKeepsThePanesAtHalfTheWindowAndTheWholePathInItsText) {
    VeskFileListModel localModel(false, false, false, false, false, false);
    VeskFileListModel remoteModel(true, false, false, false, false, false);
    QSplitter splitter(Qt::Horizontal);
    auto* local = new VeskFilePane(&localModel, QString());
    auto* remote = new VeskFilePane(&remoteModel, QStringLiteral("Not Connected"));
    splitter.addWidget(local);
    splitter.addWidget(remote);
    splitter.setChildrenCollapsible(false);
    splitter.setStretchFactor(0, 1);
    splitter.setStretchFactor(1, 1);
    splitter.setSizes({1 << 20, 1 << 20});
    splitter.resize(1280, 600);
    splitter.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&splitter));

    // Four folders of 200-byte names, as a deep download's destination.
    QString path = QStringLiteral("/tmp/work");
    for (int level = 0; level < 4; ++level) path += QStringLiteral("/level%1-").arg(level) + QString(200, u'f');
    for (auto* pane : {local, remote}) {
        pane->setLocationText(path);
        QApplication::processEvents();
        const QList<int> sizes = splitter.sizes();
        EXPECT_EQ(splitter.width(), 1280);
        EXPECT_LE(std::abs(sizes.at(0) - sizes.at(1)), 8) << sizes.at(0) << " against " << sizes.at(1);
        EXPECT_LT(pane->minimumSizeHint().width(), 640);
        EXPECT_EQ(pane->locationLabel()->text(), path);
        pane->setLocationText(QStringLiteral("/tmp"));
    }
}

}  // namespace file_pane_test
