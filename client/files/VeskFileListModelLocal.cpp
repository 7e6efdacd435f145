// The local pane's listing: the folders and links to folders first, then
// the files and the other links, each in the folder's own order.
#include <QAbstractFileIconProvider>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/VeskFileTypeNames.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskUtility.h"

namespace {

// The platform's type name of an entry when it is asked for and known,
// else ours.
QString typeName(const QFileInfo& info, bool folder, bool systemTypeNames) {
    if (systemTypeNames) {
        static const QAbstractFileIconProvider provider;
        const QString name = provider.type(info);
        if (!name.isEmpty() && name.compare(VeskUtility::unknownString(), Qt::CaseInsensitive) != 0) return name;
    }
    return folder ? VeskFileTypeNames::folder() : VeskFileTypeNames::file(info.fileName(), true);
}

QFileItem* itemOf(const QFileInfo& info, const QString& folder, const QString& type, const QString& typeDisplay,
                  int64_t size, const QString& sizeText) {
    return new QFileItem(false, folder, info.fileName(), info.isSymLink() ? info.symLinkTarget() : QString(), size,
                         sizeText, type, typeDisplay, QString(), QString(), VeskUtility::lastModified(info),
                         VeskUtility::lastModifiedString(info), VeskUtility::permissionsString(info),
                         VeskUtility::ownerString(info), VeskUtility::groupString(info), false,
                         VeskUtility::testHiddenAsFile(info), false);
}

}  // namespace

QList<QFileItem*> VeskFileListModel::listLocal(const QString& folder, const LocalListing& listing) {
    QDir::Filters filters = QDir::AllEntries | QDir::NoDot;
    if (listing.showHidden) filters |= QDir::Hidden;
    if (listing.showSystem) filters |= QDir::System;
    const QFileInfoList infos = QDir(folder).entryInfoList(filters, QDir::NoSort);
    const QLocale locale = VeskPersistentUtility::locale();
    const QString directory = QStringLiteral("Directory"), link = QStringLiteral("SymLink"),
                  file = QStringLiteral("File");
    QList<QFileItem*> items;
    qDebug("kob::cmdr::sess_file_mdl::update dirs");
    // Folders: an entry that is one (".." too) or a link that leads to one.
    for (const QFileInfo& info : infos) {
        qDebug().noquote() << "kob::cmdr::sess_file_mdl::update dirs next " + info.filePath();
        if (info.isDir()) {
            // A link to a folder is listed as the folder it leads to, so that
            // an upload of it recurses; it keeps its target and its emblem.
            qDebug("kob::cmdr::sess_file_mdl::update dirs next dir");
            items.append(itemOf(info, folder, directory, typeName(info, true, listing.systemTypeNames), 0, QString()));
            qDebug("kob::cmdr::sess_file_mdl::update dirs next pushed");
        } else if (info.isSymLink()) {
            qDebug("kob::cmdr::sess_file_mdl::update dirs next symlink");
            qDebug("kob::cmdr::sess_file_mdl::update dirs next symlink skip");
        } else {
            qDebug("kob::cmdr::sess_file_mdl::update dirs next file");
        }
    }
    qDebug("kob::cmdr::sess_file_mdl::update files");
    for (const QFileInfo& info : infos) {
        qDebug().noquote() << "kob::cmdr::sess_file_mdl::update files next " + info.filePath();
        if (info.isDir()) {
            qDebug("kob::cmdr::sess_file_mdl::update files next dir");
            continue;
        }
        if (!info.isSymLink()) {
            qDebug("kob::cmdr::sess_file_mdl::update files next file");
            const int64_t size = info.size();
            items.append(itemOf(info, folder, file, typeName(info, false, listing.systemTypeNames), size,
                                locale.toString(static_cast<qlonglong>(size))));
            qDebug("kob::cmdr::sess_file_mdl::update files next pushed");
            continue;
        }
        qDebug("kob::cmdr::sess_file_mdl::update files next symlink");
        QFileItem* item = itemOf(info, folder, link, VeskFileTypeNames::symbolicLink(), 0, QString());
        const QFileInfo target(info.symLinkTarget());
        if (target.exists()) {
            item->setTypeSymLinkTo(file, typeName(target, false, listing.systemTypeNames), false);
        } else {
            item->setTypeSymLinkTo(QString(), QString(), true);
        }
        items.append(item);
        qDebug("kob::cmdr::sess_file_mdl::update files next pushed");
    }
    return items;
}
