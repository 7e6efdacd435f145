// Interface texts and display names shared by several windows.
// Placeholders are filled in one pass (QString::arg with all arguments at
// once): a path that holds "%2" is inserted as it is, never filled in turn.
#include "client/shell/VeskUtility.h"

#include <QLocale>

namespace {

QString folder() {
    return VeskUtility::tr("Folder");
}
QString folderLower() {
    return folder().toLower();
}
QString foldersLower() {
    return VeskUtility::tr("Folders").toLower();
}
QString withEllipsis(const QString& text, bool ellipsis) {
    return ellipsis ? text + QLatin1String("...") : text;
}

}  // namespace

QString VeskUtility::unknownString() {
    return QLocale().language() == QLocale::Japanese ? QString::fromUtf8("不明") : QStringLiteral("Unknown");
}

QString VeskUtility::fileFolderDisplayName() {
    return tr("File Folder");
}
QString VeskUtility::folderDisplayName() {
    return tr("Folder");
}
QString VeskUtility::foldersDisplayName() {
    return tr("Folders");
}

QString VeskUtility::formatTransferCompleted(const QString& name, const QString& destination) {
    return tr("All files have been successfully %1ed to %2.").arg(name.toLower(), destination);
}

QString VeskUtility::formatTransferDone(const QString& name, const QString& destination) {
    return tr("%1ing files to %2 has been done. Some files were rejected by user operation.").arg(name, destination);
}

QString VeskUtility::formatTransferCanceled(const QString& name, const QString& destination) {
    return tr("%1ing files to %2 is canceled.").arg(name, destination);
}

QString VeskUtility::formatTransferFailed(const QString& name, const QString& destination, uint32_t failedFiles) {
    if (failedFiles > 0)
        return tr("%1ing files to %2 has encountered failures on %3 files.")
            .arg(name, destination, QString::number(failedFiles));
    return tr("%1ing files to %2 was failed.").arg(name, destination);
}

QString VeskUtility::formatTransferFailureReason(uint16_t reason, bool firstLineOnly) {
    if (reason == 0) return QString();
    QString text = QString::fromStdString(formatTStringErrorReason(reason, true));
    if (text.isEmpty()) {
        text = tr("Reason 0x%1").arg(QString::number(reason, 16).toUpper().rightJustified(4, QLatin1Char('0')));
    }
    return firstLineOnly ? text.section(QLatin1Char('\n'), 0, 0) : text;
}

QString VeskUtility::formatTransferPathTooLong(int64_t bytes, int64_t limit) {
    return tr("The path is too long: %1 bytes, the limit is %2.").arg(QString::number(bytes), QString::number(limit));
}

QString VeskUtility::formatTransferNameNotMade() {
    return tr("Its name cannot be made at the destination.");
}

QString VeskUtility::formatTransferPassedOver(uint64_t count) {
    return tr("%1 hidden entries or dead links were left out; \"Show hidden files\" in the File Viewer preferences "
              "takes them along.")
        .arg(QString::number(count));
}

// The engine's own words in its log for such a file.
QString VeskUtility::formatTransferGrown(int64_t listedBytes) {
    return tr("Changed while it was sent: it grew, and the %1 bytes it was listed with were sent.")
        .arg(QString::number(listedBytes));
}

QString VeskUtility::formatTransferGrownFiles(const QList<QPair<QString, int64_t>>& files, uint32_t grownFiles) {
    QStringList lines;
    for (const auto& [path, listed] : files) {
        lines << tr("The file %1 changed while it was sent: it grew, and the %2 bytes it was listed with were sent.")
                     .arg(path, QString::number(listed));
    }
    const uint32_t named = static_cast<uint32_t>(files.size());
    if (grownFiles > named) lines << tr("... and %1 more.").arg(QString::number(grownFiles - named));
    return lines.join(QLatin1Char('\n'));
}

QString VeskUtility::formatTransferPassedOverBrief(uint64_t count) {
    if (count == 1) return tr("1 hidden entry or dead link left out; \"Show hidden files\" takes it along.");
    return tr("%1 hidden entries or dead links left out; \"Show hidden files\" takes them along.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferPassedOverWithLinks(uint64_t count) {
    return tr("%1 hidden entries or links were left out; \"Show hidden files\" in the File Viewer preferences "
              "takes the hidden ones along, the synchronization's option \"--links\" the links.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferPassedOverWithLinksBrief(uint64_t count) {
    if (count == 1) return tr("1 hidden entry or link left out; \"Show hidden files\" or \"--links\" takes it along.");
    return tr("%1 hidden entries or links left out; \"Show hidden files\" and \"--links\" take them along.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferLinksLeftOut(uint64_t count) {
    if (count == 1) return tr("1 link was left out; the synchronization's option \"--links\" takes it along.");
    return tr("%1 links were left out; the synchronization's option \"--links\" takes them along.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferLinksLeftOutBrief(uint64_t count) {
    if (count == 1) return tr("1 link left out; \"--links\" takes it along.");
    return tr("%1 links left out; \"--links\" takes them along.").arg(QString::number(count));
}

QString VeskUtility::formatTransferSpecialFilesLeftOut(uint64_t count) {
    if (count == 1)
        return tr(
            "1 device, FIFO or socket was left out; the synchronization's options \"--devices\" and "
            "\"--specials\" take such files along.");
    return tr("%1 devices, FIFOs or sockets were left out; the synchronization's options \"--devices\" and "
              "\"--specials\" take them along.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferSpecialFilesLeftOutBrief(uint64_t count) {
    if (count == 1) return tr("1 device, FIFO or socket left out; \"--devices\" or \"--specials\" takes it along.");
    return tr("%1 devices, FIFOs or sockets left out; \"--devices\" and \"--specials\" take them along.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferGrownBrief(uint32_t grownFiles) {
    if (grownFiles == 1) return tr("1 file grew while sent; its listed size was sent.");
    return tr("%1 files grew while sent; their listed sizes were sent.").arg(QString::number(grownFiles));
}

QString VeskUtility::formatTransferNotOverwritten(uint64_t count) {
    if (count == 1)
        return tr(
            "1 file was passed over as you chose not to overwrite it; the destination's file is kept as it "
            "was.");
    return tr("%1 files were passed over as you chose not to overwrite them; the destination's files are kept as "
              "they were.")
        .arg(QString::number(count));
}

QString VeskUtility::formatTransferNotOverwrittenBrief(uint64_t count) {
    if (count == 1) return tr("1 file not overwritten, as you chose.");
    return tr("%1 files not overwritten, as you chose.").arg(QString::number(count));
}

QString VeskUtility::formatTransferFailedFiles(const QList<QPair<QString, QString>>& files, uint32_t failedFiles) {
    QStringList lines;
    for (const auto& [path, cause] : files) lines << (cause.isEmpty() ? path : tr("%1: %2").arg(path, cause));
    const uint32_t named = static_cast<uint32_t>(files.size());
    if (failedFiles > named) lines << tr("... and %1 more.").arg(QString::number(failedFiles - named));
    return lines.join(QLatin1Char('\n'));
}

QString VeskUtility::formatUploadOverConcurrentLimitText(const QString& dest) {
    return tr("You could not push a file transfer operation copying files to the remote %1 of %2.").arg(folder(), dest);
}

QString VeskUtility::formatDownloadOverConcurrentLimitText(const QString& dest) {
    return tr("You could not push a file transfer operation copying files to the local %1 of %2.").arg(folder(), dest);
}

QString VeskUtility::formatSyncToRemoteOverConcurrentLimitText(const QString& dest) {
    return tr("You could not push a file transfer operation synchronizing files to the remote %1 of %2.")
        .arg(folder(), dest);
}

QString VeskUtility::formatSyncToLocalOverConcurrentLimitText(const QString& dest) {
    return tr("You could not push a file transfer operation synchronizing files to the local %1 of %2.")
        .arg(folder(), dest);
}

QString VeskUtility::formatOverConcurrentLimitMessage(int working, int limit) {
    return tr("%1 transfer operations are now working under the limitation of %2 concurrent operations available.")
               .arg(QString::number(working), QString::number(limit)) +
           QLatin1Char('\n') + tr("Please change the limitation at the preferences if you need.");
}

// The kinds are named by the way their files go rather than by what they
// do to the local disk ("writing", "reading"): a user counts uploads, and
// read "reading" for them as the wrong kind.
QString VeskUtility::formatOperationQueueOperationsWorking(int localDiskIoType, int count) {
    const QString n = QString::number(count);
    switch (localDiskIoType) {
        case 0:
            return tr("%1 download operations working").arg(n);
        case 1:
            return tr("%1 upload operations working").arg(n);
        default:
            return tr("%1 operations working").arg(n);
    }
}

QString VeskUtility::formatOperationQueueDestFolderAlreadyHasFile(const QString& fileName) {
    return tr("The destination %1 already has the file '%2'.").arg(folderLower(), fileName);
}

QString VeskUtility::formatGoToParent() {
    return tr("Go to parent %1").arg(folderLower());
}
QString VeskUtility::formatGoToHome() {
    return tr("Go to home %1").arg(folderLower());
}
QString VeskUtility::formatGoToDesktop() {
    return tr("Go to the desktop");
}
QString VeskUtility::formatGoToFavoriteFolders() {
    return tr("Go to favorite %1 (or histories)").arg(foldersLower());
}
QString VeskUtility::formatGoToAnyFolder() {
    return tr("Go to a %1 by entering its path").arg(folderLower());
}
QString VeskUtility::formatPressEnterToGoFolder() {
    return tr("Please 'Enter' or 'Return' key to go the %1 which you enter").arg(folderLower());
}
QString VeskUtility::formatDoubleClickToShowFavoraites() {
    return tr("You can show favorites and histories by double-click here.");
}
QString VeskUtility::formatRefreshFolderView() {
    return tr("Refresh %1 view").arg(folderLower());
}
QString VeskUtility::formatResolveSymlinks() {
    return tr("Resolve symbolic links");
}
QString VeskUtility::formatShowPropsFileOrFolder() {
    return tr("Show properties of the selected file or %1").arg(folderLower());
}
QString VeskUtility::formatCreateFolder() {
    return tr("Create a new %1").arg(folderLower());
}
QString VeskUtility::formatSaveFolderAsFavorite() {
    return tr("Save the current %1 as favorite").arg(folderLower());
}
QString VeskUtility::formatCloseFolderSelector() {
    return tr("Close the selector of %1.").arg(foldersLower());
}
QString VeskUtility::formatLocalCwdFailed() {
    return tr("Changing %1 failed").arg(folderLower());
}

QString VeskUtility::formatLocalCwdDirNotFound(const QString& path) {
    return tr("Changing the current %1 to '%2' could not be performed because it is not found.")
        .arg(folderLower(), path);
}

QString VeskUtility::formatLocalCwdIsNotDir(const QString& path) {
    // Both "%1" take the folder word.
    return tr("Changing the current %1 to '%2' could not be performed because it is not a %1.")
        .arg(folderLower(), path);
}

QString VeskUtility::formatFileFolderSelectionStatus(const QString& selectedSize, const QString& totalSize,
                                                     int64_t selectedFiles, int64_t selectedFolders, int64_t rows) {
    return tr("%1 in %2 files. %3 files and %4 %5 (total %6)")
        .arg(selectedSize, totalSize, QString::number(selectedFiles), QString::number(selectedFolders), foldersLower(),
             QString::number(rows));
}

QString VeskUtility::formatSyncFolder(bool ellipsis) {
    return withEllipsis(tr("Sync %1").arg(folder()), ellipsis);
}

QString VeskUtility::formatSyncFolderTitle(const QString& siteName) {
    return tr("Synchronization %1 on the session of %2").arg(folderLower(), siteName);
}

QString VeskUtility::formatSyncFolderDesc() {
    return tr("Synchronize a %1 to a remote %1 or a local %1").arg(folderLower());
}
QString VeskUtility::formatSyncDialogLocalFolder() {
    return tr("Local %1:").arg(folderLower());
}
QString VeskUtility::formatSyncDialogRemoteFolder() {
    return tr("Remote %1:").arg(folderLower());
}
QString VeskUtility::formatSyncDialogChooseLocalFolder() {
    return tr("Choose local %1 to synchronize").arg(folderLower());
}

QString VeskUtility::formatPreferencesMaxFolderFavorites() {
    return tr("Maximum %1 favorites:").arg(folderLower());
}
QString VeskUtility::formatPreferencesMaxFolderHistories() {
    return tr("Maximum %1 histories:").arg(folderLower());
}
QString VeskUtility::formatPreferencesLocalFolderFavoritesAndHistoriesAre() {
    return tr("Local %1's favorites and histories are ").arg(folderLower());
}

QString VeskUtility::formatMoveToTrashFailed(const QString& path) {
    return tr("Moving '%1' to the trash was failed.").arg(path);
}
QString VeskUtility::formatRemoveDirFailed(const QString& path) {
    return tr("Removing a directory of '%1' was failed.").arg(path);
}
QString VeskUtility::formatRemoveFileFailed(const QString& path) {
    return tr("Removing a file of '%1' was failed.").arg(path);
}
QString VeskUtility::formatRenamingDestinationAlreadyExists(const QString& name) {
    return tr("The name of '%1' to rename already exists on the current directory.").arg(name);
}
QString VeskUtility::formatSeqOperationRejectedTitle(const QString& displayName) {
    return tr("Operation '%1' Canceled").arg(displayName);
}

QString VeskUtility::formatSeqOperationRejected(const QString& name, const QString& displayName) {
    const QString canceled = tr("So your request for new operation was canceled.");
    const QString wait = tr("Please wait for the previous one being finished.");
    if (name == QLatin1String("close"))
        return tr("An operation to terminate the session is running.") + QLatin1Char('\n') + canceled;
    const QString first = displayName.isEmpty() ? tr("Another operation is running.")
                                                : tr("Another operation of '%1' is running.").arg(displayName);
    return first + QLatin1Char('\n') + canceled + QLatin1Char('\n') + wait;
}

QString VeskUtility::formatDuplicateOpDisplayName(bool ellipsis) {
    return withEllipsis(tr("Duplicate"), ellipsis);
}
QString VeskUtility::formatMoveToOpDisplayName(bool ellipsis) {
    return withEllipsis(tr("Move to"), ellipsis);
}
QString VeskUtility::formatDeleteOpDisplayName() {
    return tr("Delete");
}
QString VeskUtility::formatRenameOpDisplayName() {
    return tr("Rename");
}
QString VeskUtility::formatCreateLinkOpDisplayName(bool ellipsis) {
    return withEllipsis(tr("Create Link"), ellipsis);
}
QString VeskUtility::formatResolveSymlinkOpDisplayName() {
    return tr("Resolve Symbolic Link");
}
QString VeskUtility::formatShowPropertyOpDisplayName() {
    return tr("Property");
}
QString VeskUtility::formatSavePropertyOpDisplayName() {
    return tr("Save Property");
}
QString VeskUtility::formatRefreshOpDisplayName() {
    return tr("Refresh");
}
QString VeskUtility::formatToParentOpDisplayName() {
    return tr("To Parent");
}
QString VeskUtility::formatHomeOpDisplayName() {
    return tr("Home");
}
QString VeskUtility::formatCreateDirectoryOpDisplayName(bool ellipsis) {
    return withEllipsis(tr("New") + QLatin1Char(' ') + folder(), ellipsis);
}

QString VeskUtility::formatUseSshKeyAgent() {
    return tr("Use ssh-agent");
}
QString VeskUtility::formatAcceptOtherKeysInAgent() {
    return tr("Accept other keys in the agent");
}
QString VeskUtility::formatConditionAvailableSshKeyAgent() {
    return tr(
        "You can use 'ssh-agent' when keys are formatted in OpenSSH ver. 1 (also available in PuTTY ver. 2 or "
        "ver. 3 keys).");
}
