#include "client/session/widgets/dialogs/VeskAboutDialog.h"

#include <libwebsockets.h>
#include <openssl/crypto.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSysInfo>
#include <QThread>
#include <QVBoxLayout>
#include <QtDebug>

#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/session/widgets/dialogs/VeskInformationDialogs.h"
#include "client/session/widgets/dialogs/VeskDialogWindowFlags.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

const QString kAppName = QStringLiteral("Morvex Selune dialog");
const QString kMakerSite = QStringLiteral("https://selune-dialog.morvex.example/");

// Carries the engine's line from the thread that ran the engine to the
// dialog; a dialog closed meanwhile is simply no longer connected.
class BannerReader : public QObject {
    Q_OBJECT
signals:
    void read(const QString& banner);
};

QLabel* image(const QString& resource, int edge, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setPixmap(QIcon(resource).pixmap(edge, edge, QIcon::Normal, QIcon::Off));
    return label;
}

QLabel* link(const QString& url, const QString& text, QWidget* parent) {
    auto* label = new QLabel(VeskWidgetUtility::makeUrlAnchorDescription(url, text), parent);
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    label->setOpenExternalLinks(true);
    return label;
}

QLabel* addRow(QGridLayout* grid, int row, const QString& caption, const QString& value, QWidget* parent) {
    grid->addWidget(new QLabel(caption, parent), row, 0);
    auto* label = new QLabel(value, parent);
    grid->addWidget(label, row, 1);
    return label;
}

QString orDash(const QString& text) {
    return text.isEmpty() ? QStringLiteral("-") : text;
}

}  // namespace

VeskAboutDialog::VeskAboutDialog(QWidget* parent, Qt::WindowFlags flags) : VeskDialog(parent, flags) {
    setWindowFlags(VESK_SMALL_DIALOG_FLAGS);
    auto* main = new QVBoxLayout(this);
    QStringList report;
    report << QLatin1Char('[') + tr("About %1").arg(kAppName) + QLatin1Char(']');
    _addHeader(*main, report);
    _addHelpGroup(*main, report);
    _addSystemGroup(*main, report);
    _addLibrariesGroup(*main, report);
    _reportHead = report.join(QLatin1Char('\n')) + QLatin1Char('\n');
    veskFitInformationGroups(this);
    _addButtons(*main);
    _readEngineBanner();
}

void VeskAboutDialog::_addHeader(QVBoxLayout& main, QStringList& report) {
    const QString version = QStringLiteral("Version ") + QString::fromLatin1(VeskWidgetUtility::VERSION_TEXT_) +
                            QStringLiteral(" (build ") + QStringLiteral(__DATE__) + QLatin1Char(')');
    auto* header = new QHBoxLayout();
    header->addWidget(image(QStringLiteral(":icons/Application.svg"), 60, this), 0, Qt::AlignLeft | Qt::AlignVCenter);
    header->addStretch();
    auto* names = new QVBoxLayout();
    names->addWidget(new QLabel(kAppName, this));
    auto* versionLabel = new QLabel(version, this);
    versionLabel->setObjectName(QStringLiteral("versionLabel"));
    names->addWidget(versionLabel);
    names->addWidget(new QLabel(tr("Copyright Morvex. All rights reserved."), this));
    names->addWidget(link(kMakerSite, kMakerSite, this));
    names->addStretch();
    header->addLayout(names);
    header->addStretch();
    header->addWidget(image(QStringLiteral(":icons/Brand.svg"), 90, this), 0, Qt::AlignRight | Qt::AlignVCenter);
    main.addLayout(header);
    report << version << QString();
}

void VeskAboutDialog::_addHelpGroup(QVBoxLayout& main, QStringList& report) {
    const QString helpTitle = tr("Help information");
    QGridLayout* help = veskAddInformationGroup(&main, helpTitle, this);
    const int edge = VeskWidgetUtility::pixmapSize(VeskWidgetUtility::pixelsForCharacters(1, this)).width();
    const QString documentation = VeskWidgetUtility::makeDocumentationUrl().toString();
    const QString support = VeskWidgetUtility::makeSupportUrl().toString();
    help->addWidget(image(QStringLiteral(":icons/Documentation.svg"), edge, this), 0, 0);
    help->addWidget(link(documentation, tr("Going to the documentation site of this product."), this), 0, 1);
    help->addWidget(image(QStringLiteral(":icons/Help.svg"), edge, this), 1, 0);
    help->addWidget(link(support, tr("Going to the support site."), this), 1, 1);
    report << veskReportHeading(helpTitle, 43) << documentation << support << QString();
}

void VeskAboutDialog::_addSystemGroup(QVBoxLayout& main, QStringList& report) {
    const QString systemTitle = tr("System information");
    QGridLayout* system = veskAddInformationGroup(&main, systemTitle, this);
    const QString command =
        VeskPersistentUtility::actualAppPath() +
        (VeskPersistentUtility::hasAppLocationPrefix()
             ? QStringLiteral(" (prefix ") + VeskPersistentUtility::appLocationPrefix() + QLatin1Char(')')
             : QString());
    const QString rows[][2] = {
        {tr("Operating system"), QSysInfo::prettyProductName()},
        {tr("OS version"), QSysInfo::kernelType() + QStringLiteral(", ") + QSysInfo::kernelVersion()},
        {QStringLiteral("Platform"), QSysInfo::currentCpuArchitecture()},
        {tr("Settings directory"), VeskPersistentUtility::appConfigurationLocation()},
        {tr("Log directory"), VeskPersistentUtility::appLocalDataLocation()},
        {tr("Application command"), command},
    };
    report << veskReportHeading(systemTitle, 41);
    for (int i = 0; i < 6; ++i) {
        report << rows[i][0] + QStringLiteral(": ") + rows[i][1];
        if (i == 5 && VeskPersistentUtility::isDefaultAppLocation()) continue;
        QLabel* value = addRow(system, i, rows[i][0], rows[i][1], this);
        if (i >= 3) value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        if (i == 5) {
            value->setObjectName(QStringLiteral("applicationCommand"));
            value->setWordWrap(true);
            // At least as high as its lines at its narrowest: a grid does
            // not ask a wrapped label for its height at the width it gets.
            const int width = VeskWidgetUtility::pixelsForCharacters(48, value);
            value->setMinimumWidth(width);
            value->setMinimumHeight(value->heightForWidth(width));
        }
    }
    report << QString();
}

void VeskAboutDialog::_addLibrariesGroup(QVBoxLayout& main, QStringList& report) {
    const QString librariesTitle = tr("Linked libraries and softwares");
    QGridLayout* libraries = veskAddInformationGroup(&main, librariesTitle, this);
    static_cast<QGroupBox*>(libraries->parentWidget())->setAlignment(Qt::AlignLeft);
    _openssl = orDash(_parseOpensslBanner(opensslVersionText()));
    _libwebsockets = orDash(_parseLibwebsocketsVersion(libwebsocketsVersionText()));
    const QString pending = QStringLiteral("...");
    _libraryLabel = addRow(libraries, 0, QStringLiteral("ZYR client"), pending, this);
    _libraryLabel->setObjectName(QStringLiteral("zyrLibraryVersion"));
    _kelvLabel = addRow(libraries, 1, QStringLiteral("Kelv"), pending, this);
    _kelvLabel->setObjectName(QStringLiteral("kelvVersion"));
    addRow(libraries, 2, QStringLiteral("libwebsockets"), _libwebsockets, this)
        ->setObjectName(QStringLiteral("libwebsocketsVersion"));
    addRow(libraries, 3, QStringLiteral("openssl"), _openssl, this)->setObjectName(QStringLiteral("opensslVersion"));
    _engineLabel = addRow(libraries, 4, QStringLiteral("ZYR client proxy"), pending, this);
    _engineLabel->setObjectName(QStringLiteral("engineVersion"));
    report << veskReportHeading(librariesTitle, 29);
}

void VeskAboutDialog::_addButtons(QVBoxLayout& main) {
    auto* buttons = new QHBoxLayout();
    _copyButton = new QPushButton(tr("Copy to Clip Board"), this);
    _copyButton->setObjectName(QStringLiteral("copyButton"));
    _copyButton->setAutoDefault(false);
    _copyButton->setEnabled(false);
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    buttons->addWidget(_copyButton);
    buttons->addStretch();
    buttons->addWidget(ok);
    main.addLayout(buttons);
    ok->setFocus();
    connect(_copyButton, &QPushButton::pressed, this, &VeskAboutDialog::_copyToClipBoardButtonOnPressed);
    connect(ok, &QPushButton::pressed, this, &QDialog::accept);
}

void VeskAboutDialog::_readEngineBanner() {
    // The engine runs on a thread of its own, which waits for it to end and
    // reaps it; the dialog takes its line when it comes.
    auto* reader = new BannerReader();
    connect(reader, &BannerReader::read, this, &VeskAboutDialog::_onEngineBannerRead, Qt::QueuedConnection);
    QThread* thread =
        QThread::create([reader] { emit reader->read(QString::fromUtf8(fs::KobZyrFileSystem::getBanner().c_str())); });
    connect(thread, &QThread::finished, reader, &QObject::deleteLater);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void VeskAboutDialog::s_exec(QWidget* parent, Qt::WindowFlags flags) {
    QPointer<VeskAboutDialog> dialog = new VeskAboutDialog(parent, flags);
    dialog->setWindowTitle(tr("About %1").arg(kAppName));
    dialog->exec();
    if (!dialog.isNull()) dialog->deleteLater();
}

void VeskAboutDialog::_onEngineBannerRead(const QString& banner) {
    QString engine, library, kelv;
    _parseBanner(banner, engine, library, kelv);
    engine = orDash(engine);
    library = orDash(library);
    kelv = orDash(kelv);
    _libraryLabel->setText(library);
    _kelvLabel->setText(kelv);
    _engineLabel->setText(engine);
    const QString rows[][2] = {
        {QStringLiteral("ZYR client"), library},           {QStringLiteral("Kelv"), kelv},
        {QStringLiteral("libwebsockets"), _libwebsockets}, {QStringLiteral("openssl"), _openssl},
        {QStringLiteral("ZYR client proxy"), engine},
    };
    QStringList lines;
    for (const auto& row : rows) lines << row[0] + QStringLiteral(": ") + row[1];
    _clipboardText = _reportHead + lines.join(QLatin1Char('\n'));
    _engineVersionsKnown = true;
    _copyButton->setEnabled(true);
}

void VeskAboutDialog::_parseBanner(const QString& banner, QString& engineVersion, QString& libraryVersion,
                                   QString& kelvVersion) {
    qDebug().noquote() << "kob::cmdr::about_dlg::parse_banner " + banner + " ...";
    const int slash = banner.indexOf(QLatin1Char('/'));
    if (slash < 0) {
        qDebug("kob::cmdr::about_dlg::parse_banner skipped [invalid_format1].");
        return;
    }
    const QString head = banner.left(slash).trimmed();
    const int space = head.lastIndexOf(QLatin1Char(' '));
    if (space < 0) {
        qDebug("kob::cmdr::about_dlg::parse_banner skipped [invalid_format2].");
        return;
    }
    engineVersion += head.mid(space).trimmed();
    const QString tail = banner.mid(slash);
    const int zyr = tail.indexOf(QLatin1String("ZYR"));
    if (zyr < 0) {
        qDebug("kob::cmdr::about_dlg::parse_banner skipped [invalid_format3, zyr_keyword_not_found].");
        return;
    }
    const QStringList parts =
        tail.mid(zyr).trimmed().remove(QLatin1Char(')')).split(QLatin1Char(' '), Qt::KeepEmptyParts);
    bool afterZyr = false, afterKelv = false;
    for (const QString& part : parts) {
        if (part.contains(QLatin1String("zyr"), Qt::CaseInsensitive)) {
            afterZyr = true;
        } else if (part.contains(QLatin1String("kelv"), Qt::CaseInsensitive)) {
            afterKelv = true;
        } else {
            if (afterZyr) {
                libraryVersion += part;
            } else if (afterKelv) {
                kelvVersion += part;
            }
            afterZyr = afterKelv = false;
        }
    }
    qDebug("kob::cmdr::about_dlg::parse_banner done.");
}

QString VeskAboutDialog::_parseOpensslBanner(const QString& banner) {
    qDebug().noquote() << "kob::cmdr::about_dlg::parse_openssl_banner " + banner + " ...";
    if (!banner.toLower().startsWith(QLatin1String("openssl"))) {
        qDebug("kob::cmdr::about_dlg::parse_banner skipped [invalid_format1].");
        return QString();
    }
    const QString rest = banner.mid(7).trimmed();
    if (rest.isEmpty()) {
        qDebug("kob::cmdr::about_dlg::parse_banner skipped [invalid_format2].");
        return QString();
    }
    qDebug("kob::cmdr::about_dlg::parse_openssl_banner done.");
    return rest.split(QLatin1Char(' ')).first();
}

QString VeskAboutDialog::_parseLibwebsocketsVersion(const QString& version) {
    // The library writes its version, "-" and its build's hash; a build
    // without one leaves the dash alone at the end.
    QString text = version.trimmed();
    while (text.endsWith(QLatin1Char('-'))) text.chop(1);
    return text.trimmed();
}

QString VeskAboutDialog::opensslVersionText() {
    return QString::fromLatin1(OpenSSL_version(OPENSSL_VERSION));
}

QString VeskAboutDialog::libwebsocketsVersionText() {
    return QString::fromLatin1(lws_get_library_version());
}

void VeskAboutDialog::_copyToClipBoardButtonOnPressed() {
    if (!_engineVersionsKnown) return;
    veskCopyReport(this, _clipboardText, tr("Confirmation"), tr("The information was copied into the clipboard."));
}

#include "VeskAboutDialog.moc"
