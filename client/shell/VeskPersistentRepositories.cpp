/*
 * Loads and saves the preferences record as JSON in the configuration location, and reports
 * repository failures to the log and the user. A load takes the file's bytes under its lock and
 * parses them after the release; a save makes its bytes first, then sets aside unreadable content
 * and replaces the file under one lock. User messages end in tell, which holds them back until the
 * thread has released its repository locks and then calls the one notifier the whole process
 * shares.
 */
#include <string.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <atomic>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"

namespace {

// Atomic, because it may be set on one thread while another one reports a failure.
std::atomic<VeskPersistentUtility::MessageNotifier> g_notifier{nullptr};

QString inConfigurationLocation(const char* name) {
    const QString location = VeskPersistentUtility::appConfigurationLocation();
    // An empty location has to stay an empty path: QDir takes an empty string for the current
    // directory, and the file would be looked for there.
    return location.isEmpty() ? QString() : QDir(location).filePath(QLatin1String(name));
}

}  // namespace

void VeskPersistentUtility::setMessageNotifier(MessageNotifier notifier) {
    g_notifier = notifier;
}

void VeskPersistentUtility::reportLocationUnknown(const char* tag, const QString& title) {
    const QString text = tr("Configuration location cannot be detected.");
    qInfo().nospace() << "kob::prsst::prsst_util::" << tag << " msg_box title " << title << " text " << text;
    tell(Notice::Information, title, text);
    qDebug().nospace() << "kob::prsst::prsst_util::" << tag << " skipped [location_not_found].";
}

void VeskPersistentUtility::reportSaveFailed(const char* tag, const QString& title, const QString& path) {
    const QString text = tr("The file cannot be written: %1").arg(QDir::toNativeSeparators(path));
    qInfo().nospace() << "kob::prsst::prsst_util::" << tag << " msg_box title " << title << " text " << text;
    // A message box belongs to the application's thread: elsewhere the
    // failure is logged only.
    const QCoreApplication* application = QCoreApplication::instance();
    if (application == nullptr || QThread::currentThread() != application->thread()) return;
    tell(Notice::Warning, title, text);
}

void VeskPersistentUtility::reportBusy(const char* tag, const QString& title, const QString& path) {
    const QString text = tr("Another window or client keeps the file locked; it was read without waiting for it: %1")
                             .arg(QDir::toNativeSeparators(path));
    qInfo().nospace() << "kob::prsst::prsst_util::" << tag << " msg_box title " << title << " text " << text;
    tell(Notice::Warning, title, text);
}

// The user's box waits for nobody's lock.
void VeskPersistentUtility::tell(Notice notice, const QString& title, const QString& text) {
    // Captured by value, since the work may run after the caller's strings are gone.
    VeskPersistentLock::whenUnlocked([notice, title, text] {
        // Read once, when the message is due, so that the pointer tested is the one called and a
        // notifier set while the message waited is used.
        if (MessageNotifier notify = g_notifier) {
            notify(notice, title, text);
        }
    });
}

void VeskPersistentUtility::keepUnreadableRepository(const QString& path) {
    QByteArray bytes = loadByteArray(path);
    // Blank content loses nothing, and neither does a JSON object, which the repositories can
    // read. Valid JSON of another kind is kept: "[1]" parses, but is an array.
    if (bytes.trimmed().isEmpty() || QJsonDocument::fromJson(bytes).isObject()) return;
    // The time down to the millisecond gives each damaged file a name of its own, and UTC does not
    // repeat an hour when the clocks go back.
    const QString kept = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    // The outcome is only logged: the caller's save goes on whether or not the copy could be made.
    const bool saved = saveByteArray(bytes, kept, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The keys' repository holds private keys.
    if (!bytes.isEmpty()) explicit_bzero(bytes.data(), size_t(bytes.size()));
    qWarning().nospace() << "kob::prsst::prsst_util::keep_unreadable " << path << (saved ? " kept as " : " not kept ")
                         << kept << ".";
}

QString VeskPersistentUtility::preferencesPath() {
    return inConfigurationLocation("preferences.json");
}

QString VeskPersistentUtility::keysPath() {
    return inConfigurationLocation("key.repo.json");
}

QString VeskPersistentUtility::serverConfigurationsPath() {
    return inConfigurationLocation("server_conf.repo.json");
}

VeskPreferences* VeskPersistentUtility::loadPreferences(QObject* parent) {
    qDebug() << "kob::prsst::prsst_util::load_prefs ...";
    const QString path = preferencesPath();
    if (path.isEmpty()) {
        reportLocationUnknown("load_prefs", tr("Preferences loading failed"));
        return nullptr;
    }
    QByteArray bytes;
    {
        // Held for the read alone. Should the lock not be had, the read goes on without it; as
        // saves rename a finished file into place, it still meets a whole old or new file.
        VeskPersistentLock lock(path);
        bytes = loadByteArray(path);
    }
    // Also the case of a missing or unreadable file. The client's locale is left as it was here,
    // while a record read from the file sets it below.
    if (bytes.isEmpty()) {
        qDebug().nospace() << "kob::prsst::prsst_util::load_prefs empty (" << path << ").";
        return VeskPreferences::asEmpty(nullptr);
    }
    // A file that is not JSON reads as an empty object: every default.
    VeskPreferences* prefs = VeskPreferences::fromJsonObject(QJsonDocument::fromJson(bytes).object(), parent);
    setLocale(prefs->locale().locale());
    qDebug().nospace() << "kob::prsst::prsst_util::load_prefs loaded (" << path << ").";
    return prefs;
}

// The record must not be null. False means that the location is unknown or the file was not
// replaced.
bool VeskPersistentUtility::savePreferences(const VeskPreferences* preferences) {
    qDebug() << "kob::prsst::prsst_util::save_prefs ...";
    const QString path = preferencesPath();
    if (path.isEmpty()) {
        reportLocationUnknown("save_prefs", tr("Preferences saving failed"));
        return false;
    }
    // Made before the lock is taken, so that others wait only for the file work.
    const QByteArray bytes = QJsonDocument(preferences->toJsonObject()).toJson(QJsonDocument::Indented);
    bool saved;
    {
        // One lock spans the check and the replacement: otherwise another client could change the
        // file between them, and what was checked would not be what is replaced.
        VeskPersistentLock lock(path);
        keepUnreadableRepository(path);
        saved = saveByteArray(bytes, path);
    }
    // Reported after the scope above has released its lock, so the message appears at once unless
    // the caller holds a repository lock of its own.
    if (!saved) reportSaveFailed("save_prefs", tr("Preferences saving failed"), path);
    qDebug().nospace() << "kob::prsst::prsst_util::save_prefs done (saved=" << saved << " " << path << ").";
    return saved;
}
