#include "client/app/VeskStartup.h"

#include <signal.h>

#include <QApplication>
#include <QDebug>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLoggingCategory>
#include <QMetaEnum>
#include <QStyleFactory>
#include <QTranslator>

#include "client/app/VeskSystemTrayIcon.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskLocale.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskSitePasswordKeyring.h"
#include "client/shell/widgets/diagnostic/VeskDiagnosticDialog.h"
#include "client/shell/widgets/VeskMessageBox.h"

namespace kob {

namespace {

void tellUser(const QString& title, const QString& text) {
    VeskMessageBox::warning(nullptr, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void tellRepositoryNotice(VeskPersistentUtility::Notice notice, const QString& title, const QString& text) {
    if (notice == VeskPersistentUtility::Notice::Information) {
        VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    } else {
        tellUser(title, text);
    }
}

// The keyring's first failure, told once the call that failed has returned:
// the call may run in its own event loop or while its caller holds a lock.
void tellKeyringUnavailable(const QString& text) {
    QMetaObject::invokeMethod(
        qApp, [text] { tellUser(QCoreApplication::translate("kob", "Passwords are not saved"), text); },
        Qt::QueuedConnection);
}

}  // namespace

void installUserNotices() {
    VeskPersistentUtility::setMessageNotifier(&tellRepositoryNotice);
    VeskSitePasswordKeyring::setUnavailableNotifier(&tellKeyringUnavailable);
}

void prepareApplication() {
    VeskPersistentUtility::init();
    QLoggingCategory* category = QLoggingCategory::defaultCategory();
    if (category != nullptr) {
        category->setEnabled(QtCriticalMsg, true);
        category->setEnabled(QtFatalMsg, true);
        category->setEnabled(QtWarningMsg, true);
        category->setEnabled(QtInfoMsg, true);
        category->setEnabled(QtDebugMsg, false);
    }
    VeskLocale locale{QLocale()};
    installUserNotices();
    // Kept until the process ends.
    VeskPreferences* preferences = VeskPersistentUtility::loadPreferences(nullptr);
    if (preferences != nullptr) {
        locale = preferences->locale();
        if (preferences->logLevel() == QLatin1String("debug") && category != nullptr) {
            category->setEnabled(QtDebugMsg, true);
        }
        if (preferences->applicationLog()) {
            VeskClientLogSettings settings;
            settings.applicationLog = true;
            settings.logRolling = preferences->logRolling();
            settings.logRollingFileSize = preferences->logRollingFileSize();
            settings.logRollingBackups = preferences->logRollingBackups();
            setupClientLog(settings);
        }
    }
    qDebug("kob::main ...");
    ::signal(SIGPIPE, SIG_IGN);
    const QLocale qlocale = locale.locale();
    qDebug().nospace() << "kob::main locale_determined " << qlocale.territory() << " / " << qlocale.language() << " / "
                       << qlocale.name();
    qDebug() << "kob::main home_determined" << VeskPersistentUtility::homeLocation();
    qDebug() << "kob::main app_conf_location_determined" << VeskPersistentUtility::appConfigurationLocation();
    qDebug() << "kob::main app_local_data_location_determined" << VeskPersistentUtility::appLocalDataLocation();
    qDebug() << "kob::main app_data_location_determined" << VeskPersistentUtility::appDataLocation();
    qDebug() << "kob::main app_location_determined" << VeskPersistentUtility::appLocation();

    installQtTranslation(*installTranslation(qlocale));

    for (const QString& path : QIcon::themeSearchPaths()) {
        qDebug() << "kob::main icon_theme_search_path_found" << path;
    }
    qDebug() << "kob::main icon_theme" << QIcon::themeName();
    for (const QString& style : QStyleFactory::keys()) qDebug() << "kob::main style_found" << style;

    VeskPersistentUtility::setup();
    // Socket folders whose engines ended with a client stopped before it
    // could remove them.
    zyrtpc::ZyrTerminalProxyClient::removeLeftSocketFolders();
    VeskSystemTrayIcon::setup();
    VeskWidgetUtility::setTrayMessageHandler(&VeskSystemTrayIcon::doShowMessage);
    VeskDiagnosticDialog::setApplicationStartedSource(&VeskSystemTrayIcon::applicationStarted);
}

QTranslator* installTranslation(const QLocale& locale) {
    auto* translator = new QTranslator();
    const QString folder = VeskPersistentUtility::appLocation() + QStringLiteral("/") +
                           QStringLiteral("../Resources/") + QStringLiteral("i18n/");
    // Without a file for the locale the texts stay in the source language.
    (void)translator->load(locale, QStringLiteral("kob"), QStringLiteral("_"), folder);
    QCoreApplication::installTranslator(translator);
    return translator;
}

// The chosen language is the whole window's: a box's standard buttons are
// Qt's texts, which the client's own file does not hold, so Qt's file of the
// language the client's file is in goes beside it.
QTranslator* installQtTranslation(const QTranslator& own) {
    if (own.isEmpty()) return nullptr;
    auto* translator = new QTranslator();
    if (!translator->load(QLocale(own.language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qWarning() << "kob::main qt_translation_missing" << own.language()
                   << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        delete translator;
        return nullptr;
    }
    QCoreApplication::installTranslator(translator);
    return translator;
}

QString engineProblem(const QString& enginePath) {
    const QFileInfo engine(enginePath);
    if (!engine.exists()) {
        return QCoreApplication::translate("kob::main",
                                           "The transfer engine \"%1\" is missing. It belongs beside this program; "
                                           "please reinstall the application. Connecting to a server is not possible.")
            .arg(enginePath);
    }
    if (!engine.isFile() || !engine.isExecutable()) {
        return QCoreApplication::translate("kob::main",
                                           "The transfer engine \"%1\" cannot be run (it is not an executable file). "
                                           "Please reinstall the application. Connecting to a server is not possible.")
            .arg(enginePath);
    }
    return QString();
}

bool checkEngine(QWidget* parent, const QString& enginePath) {
    const QString problem = engineProblem(enginePath);
    if (problem.isEmpty()) return true;
    qWarning().noquote() << "kob::main engine_missing" << problem;
    VeskMessageBox::warning(parent, QCoreApplication::translate("kob::main", "Transfer engine missing"), problem,
                            QMessageBox::Ok, QMessageBox::Ok);
    return false;
}

void finishApplication(int exitCode) {
    VeskSystemTrayIcon::teardown();
    VeskPersistentUtility::teardown();
    qDebug("kob::main done (%d).", exitCode);
}

}  // namespace kob
