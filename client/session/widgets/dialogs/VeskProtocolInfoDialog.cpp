/*
 * Lays out the session's facts in three groups and, step by step with the rows, collects the same
 * texts as report lines. The constructor joins the lines once, so the copy slot only hands over a
 * finished text. The static entry point reads the session before the window opens and keeps it
 * nowhere, and it disposes of the dialog when its own event loop ends.
 */
#include "client/session/widgets/dialogs/VeskProtocolInfoDialog.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "client/session/widgets/dialogs/VeskInformationDialogs.h"
#include "client/session/widgets/dialogs/VeskDialogWindowFlags.h"
#include "client/session/widgets/VeskSessionWidget.h"

namespace {

// Puts the caption in column 0 and the value in column 1. Adding them to the grid moves both
// labels to the grid's group box, so the parent passed in is only their first owner. The value's
// label is returned for callers that adjust it further.
QLabel* addRow(QGridLayout* grid, int row, const QString& caption, const QString& value, QWidget* parent,
               const char* name) {
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* label = new QLabel(value, parent);
    label->setObjectName(QLatin1String(name));
    grid->addWidget(label, row, 1);
    return label;
}

}  // namespace

VeskProtocolInfoDialog::VeskProtocolInfoDialog(const QString& securityProtocol, const QString& transportProtocol,
                                               const QString& serverKeyAlgorithm, const QString& serverKeyFingerPrint,
                                               const QString& encryptionCipher, const QString& authenticationScheme,
                                               const QString& statRecordingPath, QWidget* parent, Qt::WindowFlags flags)
    : VeskDialog(parent, flags) {
    setWindowFlags(VESK_SMALL_DIALOG_FLAGS);
    auto* main = new QVBoxLayout(this);
    // The substitute for an empty text is chosen once here, so the row and the report cannot
    // differ.
    const QString security = securityProtocol.isEmpty() ? tr("None") : securityProtocol;
    const QString cipher = encryptionCipher.isEmpty() ? tr("None or not detected (TLS)") : encryptionCipher;
    QStringList report;
    report << QLatin1Char('[') + tr("Server and Protocol Information") + QLatin1Char(']') << QString();

    const QString protocolTitle = tr("Protocol");
    QGridLayout* protocol = veskAddInformationGroup(main, protocolTitle, this);
    addRow(protocol, 0, tr("File transfer protocol:"), QStringLiteral("ZYR"), this, "fileTransferProtocol");
    addRow(protocol, 1, tr("Security protocol:"), security, this, "securityProtocol");
    addRow(protocol, 2, tr("Transport protocol:"), transportProtocol, this, "transportProtocol");
    // The hyphen counts even out the headings: with the untranslated titles, "Protocol" gives 3 +
    // 8 + 1 + 52 = 64 characters and "Server key" 3 + 10 + 1 + 50 = 64.
    report << veskReportHeading(protocolTitle, 52) << tr("File transfer protocol:") + QStringLiteral(" ZYR")
           << tr("Security protocol:") + QLatin1Char(' ') + security
           << tr("Transport protocol:") + QLatin1Char(' ') + transportProtocol;
    if (!statRecordingPath.isEmpty()) {
        QLabel* path = addRow(protocol, 3, tr("Recording transport:"), statRecordingPath, this, "recordingPath");
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        report << tr("Recording transport:") + QLatin1Char(' ') + statRecordingPath;
    }
    report << QString();

    const QString keyTitle = tr("Server key");
    QGridLayout* key = veskAddInformationGroup(main, keyTitle, this);
    addRow(key, 0, tr("Algorithm:"), serverKeyAlgorithm, this, "serverKeyAlgorithm");
    // Aligned to the top because the value beside it can run over several lines.
    key->addWidget(new QLabel(tr("Fingerprints:"), this), 1, 0, Qt::AlignLeft | Qt::AlignTop);
    auto* fingerprint = new QLabel(serverKeyFingerPrint, this);
    fingerprint->setObjectName(QStringLiteral("serverKeyFingerPrint"));
    fingerprint->setWordWrap(true);
    // Wrapped at its blanks, never inside a fingerprint: as wide as its
    // widest word (within the screen), as high as its lines at that width.
    int widest = 0;
    for (const QString& word : serverKeyFingerPrint.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        widest = std::max(widest, fingerprint->fontMetrics().horizontalAdvance(word));
    }
    // An empty fingerprint text has no words and keeps the label's natural size. A widest word of
    // 640 pixels gives a width of 642, one of 1200 is held at 1000.
    if (widest > 0) {
        fingerprint->setMinimumWidth(std::min(widest + 2, 1000));
        // Measured at the width set one line above, so the order of the two calls matters.
        fingerprint->setMinimumHeight(fingerprint->heightForWidth(fingerprint->minimumWidth()));
    }
    key->addWidget(fingerprint, 1, 1);
    report << veskReportHeading(keyTitle, 50) << tr("Algorithm:") + QLatin1Char(' ') + serverKeyAlgorithm
           << tr("Fingerprints:") + QLatin1Char(' ') + serverKeyFingerPrint << QString();

    const QString securityTitle = tr("Security");
    QGridLayout* securityGrid = veskAddInformationGroup(main, securityTitle, this);
    addRow(securityGrid, 0, tr("Encryption cipher:"), cipher, this, "encryptionCipher");
    addRow(securityGrid, 1, tr("Authentication scheme:"), authenticationScheme, this, "authenticationScheme");
    report << veskReportHeading(securityTitle, 52) << tr("Encryption cipher:") + QLatin1Char(' ') + cipher
           << tr("Authentication scheme:") + QLatin1Char(' ') + authenticationScheme << QString();
    // The last entry is empty, so the joined text already ends in a line break and the added one
    // closes the report with a blank line.
    _clipboardText = report.join(QLatin1Char('\n')) + QLatin1Char('\n');
    veskFitInformationGroups(this);

    auto* buttons = new QHBoxLayout();
    auto* copy = new QPushButton(tr("Copy to Clip Board"), this);
    copy->setObjectName(QStringLiteral("copyButton"));
    // Keeps Enter on OK: an auto-default button would become the default while it has the focus.
    copy->setAutoDefault(false);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(ok);
    main->addLayout(buttons, 1);
    ok->setFocus();
    connect(copy, &QPushButton::pressed, this, &VeskProtocolInfoDialog::_copyToClipBoardButtonOnPressed);
    connect(ok, &QPushButton::pressed, this, &QDialog::accept);
}

void VeskProtocolInfoDialog::s_exec(const VeskSessionWidget* session, QWidget* parent) {
    if (session == nullptr) return;
    // The parent may be destroyed while exec() runs its event loop and takes the dialog with it;
    // the guarded pointer then turns null and the deletion below is skipped.
    QPointer<VeskProtocolInfoDialog> dialog = new VeskProtocolInfoDialog(
        session->securityProtocol(), session->transportProtocol(), session->serverKeyAlgorithm(),
        session->serverKeyFingerPrint(), session->encryptionCipher(), session->authenticationScheme(),
        session->statRecordingPath(), parent);
    dialog->setWindowTitle(tr("Server and Protocol Information"));
    dialog->exec();
    if (!dialog.isNull()) dialog->deleteLater();
}

void VeskProtocolInfoDialog::_copyToClipBoardButtonOnPressed() {
    veskCopyReport(this, _clipboardText, tr("Confirmation"), tr("The information was copied into the clipboard."));
}
