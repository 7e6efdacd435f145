// Local paths, permissions and file information.
#include "client/shell/VeskUtility.h"

#include <cerrno>

#include <QAbstractFileIconProvider>
#include <QDebug>
#include <QDirIterator>

#include "sefo/_std/uprof/uprof.h"

#include <sys/stat.h>

namespace {

QString octal(uint16_t mask) {
    return QString::number(mask, 8);
}

// Name of an id through one of the database lookups; the buffer holds a
// name of at most 256 bytes.
template <typename Id>
bool lookUpName(int (*lookup)(Id, char*, size_t*), Id id, QString& name) {
    char buf[257] = {};
    size_t length = sizeof(buf);
    if (lookup(id, buf, &length) != 0 || length > sizeof(buf)) return false;
    name = QString::fromUtf8(buf, static_cast<qsizetype>(length));
    return true;
}

bool linkStat(const QFileInfo& info, struct stat& st) {
    return ::lstat(info.filePath().toUtf8().constData(), &st) == 0;
}

// Our line icons, in the selection's text colour on a selected row, as a
// remote pane's are.
QIcon fallbackIcon(bool folder, bool noFallback) {
    if (noFallback) return QIcon();
    return VeskUtility::selectionInkedIcon(
        QIcon(folder ? QStringLiteral(":icons/Folder.svg") : QStringLiteral(":icons/File.svg")));
}

}  // namespace

bool VeskUtility::mkdirs(const QFile& file) {
    if (file.exists()) return true;
    return mkdirs(QFileInfo(file).dir());
}

bool VeskUtility::mkdirs(const QDir& dir) {
    const QString path = dir.path();
    const QFileInfo info(path);
    if (info.exists()) return info.isDir();
    QDir parent = info.dir();
    // A path whose parent is itself (the root) exists; stop anyway rather
    // than recurse on an unchanged path.
    if (parent.path() == path || !mkdirs(parent)) return false;
    return parent.mkdir(info.fileName());
}

void VeskUtility::setPerms(const QFileInfo& info, QFile::Permissions permissions) {
    static const struct {
        QFile::Permission flag;
        uint16_t bit;
    } table[] = {
        {QFile::ReadUser, 0400}, {QFile::WriteUser, 0200}, {QFile::ExeUser, 0100},
        {QFile::ReadGroup, 040}, {QFile::WriteGroup, 020}, {QFile::ExeGroup, 010},
        {QFile::ReadOther, 04},  {QFile::WriteOther, 02},  {QFile::ExeOther, 01},
    };
    uint16_t set = 0;
    for (const auto& e : table) {
        if (permissions.testFlag(e.flag)) set |= e.bit;
    }
    setPerms(info, set, static_cast<uint16_t>(0777 & ~set), false, false, false);
}

int VeskUtility::setPerms(const QFileInfo& info, uint16_t setMask, uint16_t clearMask, bool recursive,
                          bool includeHidden, bool includeSystem) {
    qDebug() << "kob::util:set_perms" << info.filePath() << "set" << octal(setMask) << "unset" << octal(clearMask)
             << "hidden" << includeHidden << "system" << includeSystem << "...";
    if (info.isSymLink()) {
        qDebug("kob::util:set_perms skipped [symlink].");
        return 0;
    }
    int failure = 0;
    if (info.isDir()) {
        if (recursive) {
            QDir::Filters filters = QDir::AllEntries;
            if (includeHidden) filters |= QDir::Hidden;
            if (includeSystem) filters |= QDir::System;
            QDirIterator it(info.filePath(), filters);
            while (it.hasNext()) {
                it.next();
                const QString name = it.fileName();
                if (name == QLatin1String(".") || name == QLatin1String("..")) continue;
                const int e =
                    setPerms(QFileInfo(it.filePath()), setMask, clearMask, true, includeHidden, includeSystem);
                if (failure == 0) failure = e;
            }
        }
        const int e = _setPerms(info, setMask, clearMask);
        qDebug("kob::util:set_perms done (dir).");
        return failure != 0 ? failure : e;
    }
    failure = _setPerms(info, setMask, clearMask);
    qDebug("kob::util:set_perms done (file).");
    return failure;
}

int VeskUtility::_setPerms(const QFileInfo& info, uint16_t setMask, uint16_t clearMask) {
    qDebug() << "kob::util:set_perms_of_file" << info.filePath() << "set" << octal(setMask) << "unset"
             << octal(clearMask) << "...";
    const QByteArray path = info.filePath().toUtf8();
    struct stat st {};
    if (::stat(path.constData(), &st) != 0) {
        const int e = errno;
        qDebug("kob::util:set_perms_of_file skipped [stat_error].");
        return e;
    }
    const mode_t mode = ((st.st_mode & 07777) | setMask) & ~static_cast<mode_t>(clearMask) & 07777;
    if (::chmod(path.constData(), mode) != 0) {
        const int e = errno;
        qDebug("kob::util:set_perms_of_file skipped [chmod_error].");
        return e;
    }
    qDebug("kob::util:set_perms_of_file done (%o).", static_cast<unsigned>(mode));
    return 0;
}

bool VeskUtility::identicalPaths(const QString& a, const QString& b, bool compareAsFiles) {
    if (!compareAsFiles) return a == b;
    return QFileInfo(a) == QFileInfo(b);
}

QString VeskUtility::normalize(const QFileInfo&) {
    return QString(QLatin1String(""));
}

QString VeskUtility::ensureEndingWinPathSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('\\')) ? path : path + QLatin1Char('\\');
}

QString VeskUtility::ensureEndingUnixPathSeparator(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString VeskUtility::ensureEndingCommonPathSeparator(const QString& path) {
    return ensureEndingUnixPathSeparator(path);
}

QString VeskUtility::cutEndingUnixPathSeparator(const QString& path) {
    if (path == QLatin1String("/") || !path.endsWith(QLatin1Char('/'))) return path;
    return path.left(path.size() - 1);
}

QString VeskUtility::normalizeWinPathSeparator(const QString& path) {
    return path;
}

QString VeskUtility::pathInLines(const QString& path, int width) {
    if (width < 1) return path;
    QStringList lines;
    qsizetype start = 0;
    while (path.size() - start > width) {
        // The last separator within the line ends it, unless the line
        // would then hold less than half its width.
        const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), start + width - 1);
        const qsizetype end = slash >= start + width / 2 ? slash + 1 : start + width;
        lines << path.mid(start, end - start);
        start = end;
    }
    lines << path.mid(start);
    return lines.join(QLatin1Char('\n'));
}

QString VeskUtility::pathKeepingName(const QString& path, int width, const std::function<int(const QString&)>& advance,
                                     const std::function<QString(const QString&, int)>& cutMiddle) {
    if (advance(path) <= width) return path;
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.size() - 2);
    const QString name = slash < 0 ? path : path.mid(slash + 1);
    const int nameWidth = advance(name);
    if (slash < 0 || nameWidth >= width) return cutMiddle(name, width);
    return cutMiddle(path.left(slash + 1), width - nameWidth) + name;
}

QString VeskUtility::sliced(const QString& text, int64_t start, int64_t length) {
    if (start < 0 || length < 0 || start > text.size() || length > text.size() - start) return QString();
    return QString(text.constData() + start, static_cast<qsizetype>(length));
}

QString VeskUtility::sliced(const QString& text, int64_t start) {
    if (start < 0 || start > text.size()) return QString();
    return QString(text.constData() + start, static_cast<qsizetype>(text.size() - start));
}

QString VeskUtility::chopped(const QString& text, int count) {
    if (count <= 0) return text;
    return text.left(count >= text.size() ? 0 : text.size() - count);
}

QChar VeskUtility::readChar(const QString& text, int64_t index) {
    return index >= 0 && index < text.size() ? text.at(static_cast<qsizetype>(index)) : QChar(0);
}

QString VeskUtility::makeCachePath(const QString& entryPath, const QString& basePath) {
    const QString entry = cutEndingUnixPathSeparator(entryPath);
    const QFileInfo entryInfo(entry);
    QString result;
    if (entryInfo.isRelative()) {
        if (entry == QLatin1String(".."))
            result = QFileInfo(basePath).path();
        else
            result = QFileInfo(QDir(basePath), entry).filePath();
    } else {
        result = entryInfo.filePath();
    }
    return cutEndingUnixPathSeparator(result);
}

QString VeskUtility::makeCachePath(const QString& path) {
    const QString cut = cutEndingUnixPathSeparator(path);
    const QFileInfo info(cut);
    if (info.isRelative()) return QString();
    return cutEndingUnixPathSeparator(info.filePath());
}

bool VeskUtility::startsAsDot(const QString& name) {
    return name.size() >= 2 && name.startsWith(QLatin1Char('.')) && name != QLatin1String("..");
}

bool VeskUtility::testHiddenAsFile(const QFileInfo& info) {
    const QString name = info.fileName();
    return info.isHidden() && name != QLatin1String(".") && name != QLatin1String("..");
}

bool VeskUtility::testAbsolutePathAsInterplatform(const QFileInfo& info) {
    if (!info.isRelative()) return true;
    const QString path = info.filePath();
    if (path.size() < 3) return false;
    const QChar drive = path.at(0).toUpper();
    return drive >= QLatin1Char('A') && drive <= QLatin1Char('Z') && path.at(1) == QLatin1Char(':') &&
           (path.at(2) == QLatin1Char('\\') || path.at(2) == QLatin1Char('/'));
}

int64_t VeskUtility::fileSize(const QFileInfo& info) {
    if (!info.isSymLink()) return info.size();
    struct stat st {};
    if (!linkStat(info, st)) {
        qDebug("kob::util:file_size skipped [stat_error].");
        return 0;
    }
    return st.st_size;
}

QString VeskUtility::ownerString(const QFileInfo& info) {
    if (!info.isSymLink()) return info.owner();
    struct stat st {};
    if (!linkStat(info, st)) {
        qDebug("kob::util::owner_str skipped [stat_error].");
        return QString();
    }
    QString name;
    if (!lookUpName(&Sefo_uprof_get_username, st.st_uid, name)) {
        qDebug("kob::util::owner_str skipped [std_get_username_error].");
        return QString();
    }
    return name;
}

QString VeskUtility::groupString(const QFileInfo& info) {
    if (!info.isSymLink()) return info.group();
    struct stat st {};
    if (!linkStat(info, st)) {
        qDebug("kob::util::group_str skipped [stat_error].");
        return QString();
    }
    QString name;
    if (!lookUpName(&Sefo_uprof_get_groupname, st.st_gid, name)) {
        qDebug("kob::util::group_str skipped [std_get_groupname_error].");
        return QString();
    }
    return name;
}

QString VeskUtility::permissionsString(const QFileInfo& info) {
    qDebug() << "kob::util:perms_str" << info.filePath() << "...";
    const QByteArray path = info.filePath().toUtf8();
    struct stat st {};
    const int rc = info.isSymLink() ? ::lstat(path.constData(), &st) : ::stat(path.constData(), &st);
    if (rc != 0) {
        qDebug("kob::util:perms_str skipped [stat_error].");
        return QString();
    }
    return permissionsStringFromModes(static_cast<uint16_t>(st.st_mode & 07777));
}

QString VeskUtility::permissionsStringFromModes(uint16_t modes) {
    qDebug("kob::util:perms_str %04o ...", static_cast<unsigned>(modes));
    static const struct {
        uint16_t read, write, exec, special;
        char both, specialOnly;
    } positions[] = {
        {0400, 0200, 0100, 04000, 's', 'S'},
        {040, 020, 010, 02000, 's', 'S'},
        {04, 02, 01, 01000, 't', 'T'},
    };
    QString text;
    text.reserve(9);
    for (const auto& p : positions) {
        text += QLatin1Char((modes & p.read) ? 'r' : '-');
        text += QLatin1Char((modes & p.write) ? 'w' : '-');
        const bool exec = modes & p.exec;
        const bool special = modes & p.special;
        text += QLatin1Char(exec ? (special ? p.both : 'x') : (special ? p.specialOnly : '-'));
    }
    qDebug() << "kob::util:perms_str done (" << text << ").";
    return text;
}

QDateTime VeskUtility::lastModified(const QFileInfo& info) {
    if (!info.isSymLink()) return info.lastModified();
    struct stat st {};
    if (!linkStat(info, st)) {
        qDebug("kob::util::mtime skipped [stat_error].");
        return QDateTime();
    }
    return _dateTime(&st);
}

QDateTime VeskUtility::_dateTime(const struct stat* st) {
    if (st == nullptr) return QDateTime();
    return QDateTime::fromSecsSinceEpoch(static_cast<qint64>(st->st_mtime), Qt::LocalTime);
}

QString VeskUtility::lastModifiedString(const QFileInfo& info) {
    QDateTime time;
    if (info.isSymLink()) {
        struct stat st {};
        if (!linkStat(info, st)) {
            qDebug("kob::util::mtime_str skipped [stat_error].");
            return QString(QLatin1String(""));
        }
        time = _dateTime(&st);
    } else {
        time = info.lastModified();
    }
    return time.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

QIcon VeskUtility::icon(const QAbstractFileIconProvider* provider, bool skipProvider,
                        QAbstractFileIconProvider::IconType iconType, bool noFallback) {
    if (provider != nullptr && !skipProvider) {
        const QIcon answer = provider->icon(iconType);
        if (!answer.isNull()) return answer;
    }
    return fallbackIcon(iconType == QAbstractFileIconProvider::Folder, noFallback);
}

QIcon VeskUtility::icon(const QAbstractFileIconProvider* provider, bool skipProvider, const QFileInfo& info,
                        bool noFallback) {
    return iconEx(provider, skipProvider, info, info.isDir(), noFallback);
}

QIcon VeskUtility::iconEx(const QAbstractFileIconProvider* provider, bool skipProvider, const QFileInfo& info,
                          bool isFolder, bool noFallback) {
    if (provider != nullptr && !skipProvider) {
        const QIcon answer = provider->icon(info);
        if (!answer.isNull()) return answer;
    }
    return fallbackIcon(isFolder, noFallback);
}

QIcon VeskUtility::iconLocalFile(const QFileInfo&) {
    return QIcon();
}
