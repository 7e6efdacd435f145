// The protocol information dialog's rows and report, its copy to the
// clipboard, and the quick-second-click rule of the clickable label.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "client/session/widgets/dialogs/VeskClickableLabel.h"
#include "client/session/widgets/dialogs/VeskProtocolInfoDialog.h"
#include "client/session/widgets/dialogs/tests/DialogTesting.h"

namespace protocol_info_dialog_test {

using dialogtest::child;

// Builds the protocol dialog from fixed texts, then compares its labels, its plain-text report and
// what its copy button leaves on the clipboard; the clickable label is driven by synthetic mouse
// events. Widgets are looked up by object name, so those names are part of what the tests rely on.
// The report is first compared with a literal text, and the clipboard test then takes it as the
// expected content. The fingerprint is the one text shared between tests, and it has to stay too
// long for a single line or the wrapping check fails.
const QString kFingerprint = QStringLiteral(
    "SHA256:3q2+7w0Bq9ZcY2l0ZXJhbGx5IGEgbG9uZyBmaW5nZXJwcmludCB0ZXh0IHRoYXQgd3JhcHM MD5:"
    "12:34:56:78:9a:bc:de:f0:12:34:56:78:9a:bc:de:f0");

TEST(ProtocolInfoDialog, ShowsTheSessionAndReportsItLineByLine) {
    // All seven arguments are strings, so a swapped pair would still compile; the expected report
    // below is what ties each one to its row.
    VeskProtocolInfoDialog dialog(QStringLiteral("Session layer security by ZYR"), QStringLiteral("TCP"),
                                  QStringLiteral("RSA"), kFingerprint, QStringLiteral("AES256/CTR/VMAC64"),
                                  QStringLiteral("Password authentication"), QStringLiteral("/tmp/stat.rec"));
    dialog.setWindowTitle(QStringLiteral("Server and Protocol Information"));
    dialogtest::showAndWait(&dialog);
    EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("fileTransferProtocol"))->text(), QStringLiteral("ZYR"));
    auto* path = child<QLabel>(&dialog, QStringLiteral("recordingPath"));
    EXPECT_TRUE(path->textInteractionFlags() & Qt::TextSelectableByMouse);
    auto* fingerprint = child<QLabel>(&dialog, QStringLiteral("serverKeyFingerPrint"));
    // The flag alone does not prove that the text wraps, so the height is measured as well: one
    // line is about one font height, two lines about two, and the limit of one and a half lies
    // between them.
    EXPECT_TRUE(fingerprint->wordWrap());
    // The long fingerprint wraps inside the dialog instead of widening it.
    EXPECT_GT(fingerprint->height(), fingerprint->fontMetrics().height() * 3 / 2);
    dialogtest::expectScreenshot(&dialog, QStringLiteral("protocol-info"));

    const QString expected = QStringLiteral(
                                 "[Server and Protocol Information]\n"
                                 "\n"
                                 "-- Protocol ----------------------------------------------------\n"
                                 "File transfer protocol: ZYR\n"
                                 "Security protocol: Session layer security by ZYR\n"
                                 "Transport protocol: TCP\n"
                                 "Recording transport: /tmp/stat.rec\n"
                                 "\n"
                                 "-- Server key --------------------------------------------------\n"
                                 "Algorithm: RSA\n"
                                 "Fingerprints: ") +
                             kFingerprint +
                             QStringLiteral(
                                 "\n"
                                 "\n"
                                 "-- Security ----------------------------------------------------\n"
                                 "Encryption cipher: AES256/CTR/VMAC64\n"
                                 "Authentication scheme: Password authentication\n"
                                 "\n");
    EXPECT_EQ(dialog.clipboardText(), expected);
}

TEST(ProtocolInfoDialog, EmptyTextsShowTheirReplacementsAndNoRecordingRow) {
    VeskProtocolInfoDialog dialog(QString(), QStringLiteral("WSS(HTTPS)"), QString(), QString(), QString(), QString(),
                                  QString());
    dialogtest::showAndWait(&dialog);
    EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("securityProtocol"))->text(), QStringLiteral("None"));
    EXPECT_EQ(child<QLabel>(&dialog, QStringLiteral("encryptionCipher"))->text(),
              QStringLiteral("None or not detected (TLS)"));
    // A null result means that the label was not built at all, not merely left blank.
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("recordingPath")), nullptr);
    // The newlines on both sides make this match a whole line, so a longer value that begins with
    // "None" would not pass.
    EXPECT_TRUE(dialog.clipboardText().contains(QStringLiteral("\nSecurity protocol: None\n")));
    EXPECT_TRUE(dialog.clipboardText().contains(QStringLiteral("\nEncryption cipher: None or not detected (TLS)\n")));
    EXPECT_FALSE(dialog.clipboardText().contains(QStringLiteral("Recording transport:")));
    dialogtest::expectScreenshot(&dialog, QStringLiteral("protocol-info-plain"));
}

TEST(ProtocolInfoDialog, CopyPutsTheReportOnTheClipboardAndConfirmsEachTime) {
    VeskProtocolInfoDialog dialog(QString(), QStringLiteral("Kelv"), QStringLiteral("ED25519"), kFingerprint,
                                  QStringLiteral("AES128/GCM"), QStringLiteral("Public key authentication"), QString());
    dialogtest::showAndWait(&dialog);
    for (int round = 0; round < 2; ++round) {
        // Overwrites the report left by the first round; without this the second comparison would
        // pass even if the button copied nothing.
        QApplication::clipboard()->setText(QStringLiteral("something else"));
        QString confirmation;
        // Queued before the press because the press does not return until the confirmation box
        // closes; the timer fires inside the box's own event loop.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A failed assertion leaves only this lambda; the confirmation then stays empty and
            // the comparison after the press fails too.
            ASSERT_NE(box, nullptr);
            confirmation = box->windowTitle() + QLatin1Char('|') + box->text();
            if (round == 0) dialogtest::expectScreenshot(box, QStringLiteral("protocol-info-copied"));
            box->accept();
        });
        dialogtest::press(child<QPushButton>(&dialog, QStringLiteral("copyButton")));
        EXPECT_EQ(confirmation, QStringLiteral("Confirmation|The information was copied into the clipboard."));
        EXPECT_EQ(QApplication::clipboard()->text(), dialog.clipboardText());
    }
}

TEST(ClickableLabel, FiresOnAReleaseSoonAfterThePreviousOne) {
    struct Case {
        const char* name;
        int releases;
        int gapMs;
        int clicks;
    };
    // Far from the 200 ms rule on either side, so that a loaded machine
    // does not cross it.
    const Case cases[] = {{"two quick", 2, 40, 1}, {"two slow", 2, 400, 0}, {"three quick", 3, 40, 2}};
    // With three quick releases the first comes 400 ms after creation and does not count, while
    // the second and third each follow 40 ms after the one before, which gives 2 clicks. At a gap
    // of 400 ms none counts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VeskClickableLabel label(QStringLiteral("Connected"));
        label.resize(100, 20);
        int clicks = 0;
        QObject::connect(&label, &VeskClickableLabel::clicked, [&] { ++clicks; });
        // The first release counts from the label's creation.
        QTest::qWait(400);
        for (int i = 0; i < c.releases; ++i) {
            // Waits only between releases, so that the first one has just the long wait before it.
            if (i > 0) QTest::qWait(c.gapMs);
            QTest::mousePress(&label, Qt::LeftButton);
            QTest::mouseRelease(&label, Qt::LeftButton);
        }
        EXPECT_EQ(clicks, c.clicks);
    }
}

}  // namespace protocol_info_dialog_test
