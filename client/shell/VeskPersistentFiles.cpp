// Whole-file reads and writes, temporary files and the start-up tidying of
// the client's folders.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <limits>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"

namespace {

// The mode bits of Qt's permission flags (the owner's as the user's).
mode_t modeOf(QFileDevice::Permissions p) {
    mode_t mode = 0;
    if (p & (QFileDevice::ReadUser | QFileDevice::ReadOwner)) mode |= S_IRUSR;
    if (p & (QFileDevice::WriteUser | QFileDevice::WriteOwner)) mode |= S_IWUSR;
    if (p & (QFileDevice::ExeUser | QFileDevice::ExeOwner)) mode |= S_IXUSR;
    if (p & QFileDevice::ReadGroup) mode |= S_IRGRP;
    if (p & QFileDevice::WriteGroup) mode |= S_IWGRP;
    if (p & QFileDevice::ExeGroup) mode |= S_IXGRP;
    if (p & QFileDevice::ReadOther) mode |= S_IROTH;
    if (p & QFileDevice::WriteOther) mode |= S_IWOTH;
    if (p & QFileDevice::ExeOther) mode |= S_IXOTH;
    return mode;
}

// The process umask, read from /proc without changing it (umask() itself
// would set it for a moment under every other thread); 022 when unknown.
mode_t currentUmask() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return static_cast<mode_t>(mask & 0777);
            }
        }
    }
    return 022;
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

bool syncFolder(const QByteArray& folder) {
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The file a save replaces: a link's target, so that a repository kept
// elsewhere and linked in stays where it is.
QString replacedPath(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString target = info.canonicalFilePath();
        if (!target.isEmpty()) return target;
    }
    return info.absoluteFilePath();
}

// Writes bytes into a new file beside path and renames it over path. The new
// file is created owner-only and given its final mode before any byte is
// written: the given one, or the old file's, or what a new file would get.
bool replaceFile(const QString& path, const QByteArray& bytes, const QFileDevice::Permissions* permissions) {
    const QString target = replacedPath(path);
    const QFileInfo info(target);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    QByteArray name = QFile::encodeName(target) + ".XXXXXX";
    std::vector<char> buffer(name.constBegin(), name.constEnd());
    buffer.push_back('\0');
    // The temporary name starts with the target's, so that the tidying and
    // the readers see it for what it is; mkostemp makes it mode 0600.
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        qDebug() << "kob::prsst::prsst_util::save_ba skipped [open_fail].";
        return false;
    }
    const char* temporary = buffer.data();
    mode_t mode;
    struct stat old {};
    const bool existed = ::stat(QFile::encodeName(target).constData(), &old) == 0;
    if (permissions != nullptr) {
        // The flags give the owner's, group's and others' bits; an old
        // file's set-id and sticky bits stay, as a change of its permission
        // bits keeps them.
        mode = (existed ? old.st_mode & 07000 : 0) | modeOf(*permissions);
    } else if (existed) {
        mode = old.st_mode & 07777;
    } else {
        mode = 0666 & ~currentUmask();
    }
    bool ok = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok) ok = ::rename(temporary, QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        ::unlink(temporary);
        qDebug() << "kob::prsst::prsst_util::save_ba skipped [write_fail].";
        return false;
    }
    syncFolder(folder);
    return true;
}

bool save(const QByteArray& bytes, const QString& fileName, const QFileDevice::Permissions* permissions) {
    qDebug() << "kob::prsst::prsst_util::save_ba" << fileName << "...";
    const QString folder = QFileInfo(fileName).absolutePath();
    if (!QDir().mkpath(folder)) {
        qDebug() << "kob::prsst::prsst_util::save_ba skipped [mkdir_fail].";
        return false;
    }
    if (!replaceFile(fileName, bytes, permissions)) return false;
    qDebug() << "kob::prsst::prsst_util::save_ba done.";
    return true;
}

// Sets the owner's, group's and others' bits of a file to those of the
// flags, keeping its set-id and sticky bits.
bool setPermissions(const QString& path, QFileDevice::Permissions permissions) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::stat(name.constData(), &st) != 0) return false;
    return ::chmod(name.constData(), (st.st_mode & 07000) | modeOf(permissions)) == 0;
}

void fixRepositoryPermissions(const char* step, const QString& fileName) {
    const QString tag = QStringLiteral("kob::prsst::prsst_util::") + QLatin1String(step);
    qDebug().noquote() << tag << "...";
    const QString folder = VeskPersistentUtility::appConfigurationLocation();
    if (folder.isEmpty()) {
        qDebug().noquote() << tag << "skipped [app_conf_location_empty].";
        return;
    }
    const QFileInfo info(QDir(folder).filePath(fileName));
    if (!info.exists()) {
        qDebug().noquote() << tag << "skipped [server_conf_repo_not_found].";
        return;
    }
    const QFileDevice::Permissions found = info.permissions();
    const int faults = QFileDevice::ExeUser | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                       QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    if ((found.toInt() & faults) == 0) {
        qDebug().noquote() << tag << "done [server_conf_repo_perms_valid].";
        return;
    }
    qDebug().noquote() << tag
                       << QStringLiteral("fixing from %1 to %2")
                              .arg(found.toInt(), 4, 16, QLatin1Char('0'))
                              .arg(0x0600, 4, 16, QLatin1Char('0'));
    setPermissions(info.filePath(), QFileDevice::ReadUser | QFileDevice::WriteUser);
    qDebug().noquote() << tag << "done.";
}

}  // namespace

bool VeskPersistentUtility::setup() {
    qDebug() << "kob::prsst::prsst_util::clean_up ...";
    const QString local = appLocalDataLocation();
    if (local.isEmpty()) {
        qDebug() << "kob::prsst::prsst_util::clean_up skipped [app_local_data_location_empty].";
    } else {
        const QDir folder(local);
        const QFileInfoList entries =
            folder.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QFileInfo& entry : entries) {
            const QString name = entry.fileName();
            if (name.startsWith(QLatin1String("tmp.")) && name.endsWith(QLatin1String(".conn.key"))) {
                qDebug() << "kob::prsst::prsst_util::clean_up removing" << entry.filePath() << "...";
                // unlink removes files (and links) only, never a folder.
                ::unlink(QFile::encodeName(entry.filePath()).constData());
            }
        }
        qDebug() << "kob::prsst::prsst_util::clean_up done.";
    }
    qDebug() << "kob::prsst::prsst_util::fix_up ...";
    fixRepositoryPermissions("fix_key_repo_perms", QStringLiteral("key.repo.json"));
    fixRepositoryPermissions("fix_serv_conf_repo_perms", QStringLiteral("server_conf.repo.json"));
    qDebug() << "kob::prsst::prsst_util::fix_up done.";
    return true;
}

bool VeskPersistentUtility::saveByteArray(const QByteArray& bytes, const QString& path) {
    return save(bytes, path, nullptr);
}

bool VeskPersistentUtility::saveByteArray(const QByteArray& bytes, QFile& file) {
    return save(bytes, file.fileName(), nullptr);
}

bool VeskPersistentUtility::saveByteArray(const QByteArray& bytes, const QString& path,
                                          QFileDevice::Permissions permissions) {
    return save(bytes, path, &permissions);
}

bool VeskPersistentUtility::saveByteArray(const QByteArray& bytes, QFile& file, QFileDevice::Permissions permissions) {
    return save(bytes, file.fileName(), &permissions);
}

bool VeskPersistentUtility::saveByteArrayViaOpened(const QByteArray& bytes, QFile& file) {
    return file.write(bytes) == bytes.size() && file.flush();
}

QByteArray VeskPersistentUtility::loadByteArray(const QString& path) {
    return loadByteArray(path, std::numeric_limits<qint64>::max() - 1);
}

QByteArray VeskPersistentUtility::loadByteArray(const QString& path, qint64 maxSize) {
    qDebug() << "kob::prsst::prsst_util::load_ba" << path << "...";
    // Opened without waiting, so that a pipe never blocks the caller; the
    // type and size are those of what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        qDebug() << (errno == ENOENT ? "kob::prsst::prsst_util::load_ba skipped [not_found]."
                                     : "kob::prsst::prsst_util::load_ba skipped [open_fail].");
        return QByteArray();
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        qDebug() << "kob::prsst::prsst_util::load_ba skipped [not_regular_file].";
        return QByteArray();
    }
    if (st.st_size > maxSize) {
        qDebug() << "kob::prsst::prsst_util::load_ba skipped [too_large].";
        return QByteArray();
    }
    QByteArray bytes;
    bytes.reserve(qsizetype(st.st_size));
    // The file may grow while it is read: never past the limit.
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            qDebug() << "kob::prsst::prsst_util::load_ba skipped [read_fail].";
            return QByteArray();
        }
        if (n == 0) break;
        if (qint64(n) > maxSize - qint64(bytes.size())) {
            qDebug() << "kob::prsst::prsst_util::load_ba skipped [too_large].";
            return QByteArray();
        }
        bytes.append(chunk, qsizetype(n));
    }
    qDebug() << "kob::prsst::prsst_util::load_ba done.";
    return bytes;
}

QString VeskPersistentUtility::madeAppLocalDataLocation() {
    const QString local = appLocalDataLocation();
    if (local.isEmpty() || !QDir::isAbsolutePath(local)) return QString();
    const QByteArray path = QFile::encodeName(QDir::cleanPath(local));
    qsizetype at = 0;
    do {
        at = path.indexOf('/', at + 1);
        const QByteArray part = at == -1 ? path : path.left(at);
        if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) {
            qDebug() << "kob::prsst::prsst_util::make_app_local_data_location skipped [mkdir_fail]" << part << errno;
            return QString();
        }
    } while (at != -1);
    return QFileInfo(local).isDir() ? local : QString();
}

QString VeskPersistentUtility::templateFileName() {
    const QString local = appLocalDataLocation();
    if (local.isEmpty()) return QString();
    return QDir(local).filePath(QStringLiteral("tmp"));
}

QTemporaryFile* VeskPersistentUtility::createTemplateFile(const QString& templateName) {
    if (templateName.isEmpty() && madeAppLocalDataLocation().isEmpty()) return nullptr;
    const QString name = templateName.isEmpty() ? templateFileName() : templateName;
    if (name.isEmpty()) return nullptr;
    auto* file = new QTemporaryFile(name);
    if (!file->open()) {
        delete file;
        return nullptr;
    }
    return file;
}
