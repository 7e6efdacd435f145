// The storage locations and the application location of the client.
#include <unistd.h>

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"

namespace {

const QString kDefaultCmdPath =
    QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS/Morvex Selune dialog");
// Must stay the folder part of kDefaultCmdPath: the prefix is cut off in front of that path and
// put in front of this folder by appLocation.
const QString kAppFolder = QStringLiteral("/Applications/Morvex Selune dialog.app/Contents/MacOS");

// Written by init and initFromPath without a mutex, unlike the locale below, so initialisation has
// to finish before another thread reads them.
QString DEFAULT_CMD_PATH_;
QString ACTUAL_CMD_PATH_;
QString PREFIX_;

QMutex& localeMutex() {
    static QMutex mutex;
    return mutex;
}

// Made on the first call from Qt's default locale at that moment; both users hold localeMutex
// while they touch the reference.
QLocale& localeValue() {
    static QLocale value;
    return value;
}

QString writable(QStandardPaths::StandardLocation kind) {
    return QStandardPaths::writableLocation(kind);
}

// The running program's absolute path, empty when the system tells none.
QByteArray ownProgramPath() {
    std::vector<char> buffer(4096);
    for (;;) {
        // readlink cuts a long target without an error, so a count equal to the buffer size may
        // mean a cut path. A target of 4096 bytes fills the first buffer and is read again into
        // 8192.
        const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) {
            return QByteArray();
        }
        if (static_cast<size_t>(n) < buffer.size()) {
            return QByteArray(buffer.data(), static_cast<qsizetype>(n));
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

void VeskPersistentUtility::init() {
    qDebug() << "kob::prsst::prsst_util::init_prefix ...";
    DEFAULT_CMD_PATH_ = kDefaultCmdPath;
    // Cleared before the lookup, so that a failed one leaves no result of an earlier call.
    PREFIX_.clear();
    ACTUAL_CMD_PATH_.clear();
    const QByteArray path = ownProgramPath();
    if (path.isEmpty()) {
        qDebug() << "kob::prsst::prsst_util::init_prefix skipped [cannot_get_proc_pidpath].";
        return;
    }
    initFromPath(path);
}

void VeskPersistentUtility::initFromPath(const QByteArray& programPath) {
    DEFAULT_CMD_PATH_ = kDefaultCmdPath;
    PREFIX_.clear();
    ACTUAL_CMD_PATH_ = QString::fromUtf8(programPath);
    qDebug() << "kob::prsst::prsst_util::init_prefix detected" << ACTUAL_CMD_PATH_;
    if (ACTUAL_CMD_PATH_ == DEFAULT_CMD_PATH_) {
        qDebug() << "kob::prsst::prsst_util::init_prefix skipped [default_path].";
        return;
    }
    // Only a path that ends with the default one yields a prefix. With "/mnt/a" in front of the
    // default path the match is at 6, the rest is as long as the default path, and "/mnt/a" is
    // kept. With ".old" after it the rest is 4 characters too long and the prefix stays empty.
    const qsizetype at = ACTUAL_CMD_PATH_.lastIndexOf(DEFAULT_CMD_PATH_);
    if (at < 0) {
        qDebug() << "kob::prsst::prsst_util::init_prefix skipped [def_path_not_included].";
        return;
    }
    if (ACTUAL_CMD_PATH_.size() - at != DEFAULT_CMD_PATH_.size()) {
        qDebug() << "kob::prsst::prsst_util::init_prefix skipped [not_ending_with_def_path].";
        return;
    }
    PREFIX_ = ACTUAL_CMD_PATH_.chopped(DEFAULT_CMD_PATH_.size());
    qDebug().nospace() << "kob::prsst::prsst_util::init_prefix done (" << PREFIX_ << ", " << DEFAULT_CMD_PATH_ << ").";
}

void VeskPersistentUtility::teardown() {}

QString VeskPersistentUtility::appConfigurationLocation() {
    return writable(QStandardPaths::AppConfigLocation);
}

QString VeskPersistentUtility::appLocalDataLocation() {
    return writable(QStandardPaths::AppLocalDataLocation);
}

QString VeskPersistentUtility::appDataLocation() {
    return writable(QStandardPaths::AppDataLocation);
}

QString VeskPersistentUtility::tempLocation() {
    return writable(QStandardPaths::TempLocation);
}

QString VeskPersistentUtility::homeLocation() {
    return writable(QStandardPaths::HomeLocation);
}

QString VeskPersistentUtility::desktopLocation() {
    const QString desktop = writable(QStandardPaths::DesktopLocation);
    if (!desktop.startsWith(QLatin1Char('~'))) {
        return desktop;
    }
    const QString home = homeLocation();
    if (home.isEmpty()) {
        return QString();
    }
    // Only the tilde is dropped, its slash stays: "~/Desktop" with the home "/home/a" gives
    // "/home/a/Desktop".
    return home + desktop.mid(1);
}

QLocale VeskPersistentUtility::locale() {
    QMutexLocker lock(&localeMutex());
    return localeValue();
}

void VeskPersistentUtility::setLocale(const QLocale& locale) {
    QMutexLocker lock(&localeMutex());
    localeValue() = locale;
}

QString VeskPersistentUtility::appLocation() {
    return PREFIX_ + kAppFolder;
}

bool VeskPersistentUtility::isDefaultAppLocation() {
    // Compared with the constant, not with DEFAULT_CMD_PATH_: before init that one is as empty as
    // the actual path, and the two would match.
    return ACTUAL_CMD_PATH_ == kDefaultCmdPath;
}

bool VeskPersistentUtility::hasAppLocationPrefix() {
    return !PREFIX_.isEmpty();
}

QString VeskPersistentUtility::appLocationPrefix() {
    return PREFIX_;
}

QString VeskPersistentUtility::actualAppPath() {
    return ACTUAL_CMD_PATH_;
}

// Not to be applied twice: with the prefix "/mnt/a", "/usr" becomes "/mnt/a/usr", which starts
// with a slash too and would get the prefix again.
QString VeskPersistentUtility::appLocationPrefixedPath(const QString& path) {
    if (!PREFIX_.isEmpty() && path.startsWith(QLatin1Char('/'))) {
        return PREFIX_ + path;
    }
    return path;
}

std::string VeskPersistentUtility::appLocationPrefixedPathAsTstring(const std::string& path) {
    if (!PREFIX_.isEmpty() && !path.empty() && path[0] == '/') {
        // The prefix is joined as UTF-8; the bytes of path are taken as they are.
        return PREFIX_.toStdString() + path;
    }
    return path;
}
