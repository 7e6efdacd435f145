// Interface texts built in one place: the folder word, its lower-cased form
// and the fixed suffixes.
#include <gtest/gtest.h>

#include <QLocale>

#include "client/shell/VeskUtility.h"

namespace {

// Compares the source texts, so it needs a run in which no translation is installed. Where a
// display name takes a flag, true adds the "..." at its end.
TEST(VeskUtilityTexts, UntranslatedTexts) {
    const struct {
        // All the texts are built while the table is set up, before the first comparison runs. The
        // pair given to formatOperationQueueOperationsWorking is uploads and total: 2 of 4 is a
        // mix and names no kind, 0 of 4 are all downloads, 1 of 1 is all uploads.
        // formatSeqOperationRejected treats lower-case "close" as the end of the session, whereas
        // "Close" is an ordinary operation quoted by its display name, and an empty display name
        // drops the quoted part.
        QString actual;
        const char* expected;
    } cases[] = {
        {VeskUtility::formatGoToParent(), "Go to parent folder"},
        {VeskUtility::formatSyncFolder(true), "Sync Folder..."},
        {VeskUtility::formatSyncFolder(false), "Sync Folder"},
        {VeskUtility::formatCreateDirectoryOpDisplayName(true), "New Folder..."},
        {VeskUtility::formatLocalCwdIsNotDir("/tmp/x"),
         "Changing the current folder to '/tmp/x' could not be performed because it is not a folder."},
        {VeskUtility::formatTransferCompleted("Upload", "/dst"), "All files have been successfully uploaded to /dst."},
        {VeskUtility::formatTransferFailed("Download", "/dst", 0), "Downloading files to /dst was failed."},
        {VeskUtility::formatTransferFailed("Download", "/dst", 3),
         "Downloading files to /dst has encountered failures on 3 files."},
        {VeskUtility::formatOperationQueueOperationsWorking(2, 4), "4 operations working"},
        {VeskUtility::formatOperationQueueOperationsWorking(0, 4), "4 download operations working"},
        {VeskUtility::formatOperationQueueOperationsWorking(1, 1), "1 upload operations working"},
        {VeskUtility::formatPreferencesLocalFolderFavoritesAndHistoriesAre(),
         "Local folder's favorites and histories are "},
        {VeskUtility::formatSyncFolderDesc(), "Synchronize a folder to a remote folder or a local folder"},
        {VeskUtility::formatCloseFolderSelector(), "Close the selector of folders."},
        {VeskUtility::formatUploadOverConcurrentLimitText("/r"),
         "You could not push a file transfer operation copying files to the remote Folder of /r."},
        {VeskUtility::formatOverConcurrentLimitMessage(3, 2),
         "3 transfer operations are now working under the limitation of 2 concurrent operations available.\n"
         "Please change the limitation at the preferences if you need."},
        {VeskUtility::formatFileFolderSelectionStatus("1 KiB", "2 KiB", 3, 4, 5),
         "1 KiB in 2 KiB files. 3 files and 4 folders (total 5)"},
        {VeskUtility::formatSeqOperationRejected("close", "Close"),
         "An operation to terminate the session is running.\nSo your request for new operation was canceled."},
        {VeskUtility::formatSeqOperationRejected("Close", "Close"),
         "Another operation of 'Close' is running.\nSo your request for new operation was canceled.\n"
         "Please wait for the previous one being finished."},
        {VeskUtility::formatSeqOperationRejected("x", ""),
         "Another operation is running.\nSo your request for new operation was canceled.\n"
         "Please wait for the previous one being finished."},
        {VeskUtility::formatDuplicateOpDisplayName(true), "Duplicate..."},
        {VeskUtility::formatMoveToOpDisplayName(false), "Move to"},
    };
    // Compared as std::string so that a failure prints readable text.
    for (const auto& c : cases) EXPECT_EQ(c.actual.toStdString(), c.expected);
    // A name holding a place marker is inserted as it is.
    EXPECT_EQ(VeskUtility::formatTransferCanceled("Upload", "/%2"), "Uploading files to /%2 is canceled.");
}

TEST(VeskUtilityTexts, UnknownFollowsTheSystemLocaleLanguage) {
    // A default-constructed QLocale is a copy of the current default, kept here to be put back.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The language is looked up at each call, so a change of the default locale shows in the next
    // text without a restart.
    const QString japanese = VeskUtility::unknownString();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString english = VeskUtility::unknownString();
    // The default locale is shared by the whole process, so it is restored before the results are
    // checked.
    QLocale::setDefault(saved);
    EXPECT_EQ(japanese, QString::fromUtf8("不明"));
    EXPECT_EQ(english, "Unknown");
}

TEST(VeskUtilityTexts, TheFailedFilesAreNamedWithTheirReasonsAndTheRestCounted) {
    // 0xA005 has a reason text of its own. The test does not fix its wording, only that there is
    // one, and reuses it below to build the expected lines.
    const QString write = VeskUtility::formatTransferFailureReason(0xA005, true);
    EXPECT_FALSE(write.isEmpty());
    EXPECT_EQ(VeskUtility::formatTransferFailedFiles({{QStringLiteral("a"), write}}, 1), QStringLiteral("a: ") + write);
    // The second argument is the number of all failed files, not of those listed: 7 failures with
    // 2 named leave "... and 5 more.". With a total equal to the list, as above, that line is left
    // out. A code without a text of its own, such as 0xA0EE, is shown as its hexadecimal number.
    EXPECT_EQ(VeskUtility::formatTransferFailedFiles(
                  {{QStringLiteral("a"), write},
                   {QStringLiteral("b"), VeskUtility::formatTransferFailureReason(0xA0EE, true)}},
                  7),
              QStringLiteral("a: %1\nb: Reason 0xA0EE\n... and 5 more.").arg(write));
    // An empty reason leaves the bare name, with no colon after it.
    EXPECT_EQ(VeskUtility::formatTransferFailedFiles({{QStringLiteral("c"), QString()}}, 1), QStringLiteral("c"));
}

}  // namespace
