// The local pane's listing: the folders and links to folders first, then
// the files and the other links, each in the folder's own order.
#include <QAbstractFileIconProvider>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <memory>
#include <utility>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/files/VeskFileListModelWorkers.h"
#include "client/files/VeskFileTypeNames.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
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

namespace {

// The items of a listing on their way to the model: those nobody took (the
// model went before its call came) go with the last holder.
struct ListedItems {
    QList<QFileItem*> items;
    ~ListedItems() { qDeleteAll(items); }
};

}  // namespace

void VeskFileListModel::updateAsLocal(const QString& folder, int sortColumn, Qt::SortOrder order) {
    qDebug().noquote() << "kob::cmdr::sess_file_mdl::update " << folder << " ...";
    const uint64_t listing = ++_localListings;
    _localListingPending = true;
    _localFolder = folder;
    {
        const std::lock_guard<std::mutex> lock(_delivery->mutex);
        _delivery->latestListing = listing;
    }
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!prefs) {
        qDebug("kob::cmdr::sess_file_mdl::update skipped [load_prefs_failed].");
        _showLocal(listing, folder, {}, sortColumn, order);
        return;
    }
    LocalListing wanted;
    wanted.showHidden = prefs->fileViewerShowHiddenFiles();
    wanted.showSystem = prefs->fileViewerShowSystemFiles();
    wanted.systemTypeNames = prefs->fileViewerLoadSystemInformationForFileTypeOnLocal();
    QThreadPool::globalInstance()->start([delivery = _delivery, listing, folder, wanted, sortColumn, order] {
        auto isLatest = [&] {
            const std::lock_guard<std::mutex> lock(delivery->mutex);
            return delivery->model != nullptr && delivery->latestListing == listing;
        };
        // One asked for after it, or a model gone, while it waited for its
        // thread: nothing to read.
        if (!isLatest()) return;
        auto listed = std::make_shared<ListedItems>();
        listed->items = listLocal(folder, wanted);
        if (!isLatest()) return;
        // The rows live on the model's thread (only an object's own thread
        // may move it there).
        QThread* gui = QCoreApplication::instance()->thread();
        for (QFileItem* item : listed->items) item->moveToThread(gui);
        const std::lock_guard<std::mutex> lock(delivery->mutex);
        VeskFileListModel* model = delivery->model;
        if (model == nullptr || delivery->latestListing != listing) return;
        QMetaObject::invokeMethod(
            model,
            [model, listing, folder, listed, sortColumn, order] {
                const QList<QFileItem*> items = std::exchange(listed->items, {});
                model->_showLocal(listing, folder, items, sortColumn, order);
            },
            Qt::QueuedConnection);
    });
}

void VeskFileListModel::_showLocal(uint64_t listing, const QString& folder, const QList<QFileItem*>& items,
                                   int sortColumn, Qt::SortOrder order) {
    if (listing != _localListings) {
        // A newer listing was asked for after this one was posted.
        qDeleteAll(items);
        qDebug().noquote() << "kob::cmdr::sess_file_mdl::update " << folder << " skipped [superseded].";
        return;
    }
    _localListingPending = false;
    _workingDirectory = folder;
    setItems(items, sortColumn, order);
    qDebug("kob::cmdr::sess_file_mdl::update done.");
    emit localListed();
}
