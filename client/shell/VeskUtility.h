#pragma once

#include <QAbstractFileIconProvider>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

// The client's static helpers: local paths, permissions and file
// information, sizes, rates and wildcard patterns, the texts of engine
// failures and the shared interface texts. The class is a QObject only so
// that "VeskUtility" is the translation context of its texts; it holds no
// state and is never instantiated by the client.
class VeskUtility : public QObject {
    Q_OBJECT

public:
    // ---- Local paths, permissions and file information ----

    static bool mkdirs(const QFile& file);
    static bool mkdirs(const QDir& dir);

    // Sets the owner/group/other bits named by the flags and clears the rest
    // of 0777; the special bits stay as they are.
    static void setPerms(const QFileInfo& info, QFile::Permissions permissions);
    // Sets then clears bits (clearing wins); a folder's entries are changed
    // before the folder when recursive. Symbolic links are never followed.
    // Returns 0, or the errno of the first entry that could not be changed
    // (the others are still tried).
    static int setPerms(const QFileInfo& info, uint16_t setMask, uint16_t clearMask, bool recursive, bool includeHidden,
                        bool includeSystem);
    static int _setPerms(const QFileInfo& info, uint16_t setMask, uint16_t clearMask);

    static bool identicalPaths(const QString& a, const QString& b, bool compareAsFiles);
    static QString normalize(const QFileInfo& info);
    static QString ensureEndingWinPathSeparator(const QString& path);
    static QString ensureEndingUnixPathSeparator(const QString& path);
    static QString ensureEndingCommonPathSeparator(const QString& path);
    static QString cutEndingUnixPathSeparator(const QString& path);
    static QString normalizeWinPathSeparator(const QString& path);
    // The path in lines of at most width characters, for a tool tip that
    // shows it whole: each line ends after a separator where one is near
    // enough, a name longer than a line is cut where the line is full.
    // Joined again the lines give the path.
    static QString pathInLines(const QString& path, int width);
    // A path cut to width (measured by advance, the text's width in
    // pixels): whole when it fits; else its folders cut in the middle to
    // leave its last name whole, and a name too long for that cut in its
    // own middle, so that paths of different names never read the same.
    static QString pathKeepingName(const QString& path, int width, const std::function<int(const QString&)>& advance,
                                   const std::function<QString(const QString&, int)>& cutMiddle);

    // Null text when the range does not lie inside the text.
    static QString sliced(const QString& text, int64_t start, int64_t length);
    static QString sliced(const QString& text, int64_t start);
    static QString chopped(const QString& text, int count);
    static QChar readChar(const QString& text, int64_t index);

    // The key of a cached remote listing; purely textual.
    static QString makeCachePath(const QString& entryPath, const QString& basePath);
    static QString makeCachePath(const QString& path);

    static bool startsAsDot(const QString& name);
    static bool testHiddenAsFile(const QFileInfo& info);
    static bool testAbsolutePathAsInterplatform(const QFileInfo& info);

    // A symbolic link answers for itself, never for its target.
    static int64_t fileSize(const QFileInfo& info);
    static QString ownerString(const QFileInfo& info);
    static QString groupString(const QFileInfo& info);
    static QString permissionsString(const QFileInfo& info);
    static QString permissionsStringFromModes(uint16_t modes);
    static QDateTime lastModified(const QFileInfo& info);
    static QDateTime _dateTime(const struct stat* st);
    static QString lastModifiedString(const QFileInfo& info);

    static QIcon icon(const QAbstractFileIconProvider* provider, bool skipProvider,
                      QAbstractFileIconProvider::IconType iconType, bool noFallback);
    static QIcon icon(const QAbstractFileIconProvider* provider, bool skipProvider, const QFileInfo& info,
                      bool noFallback);
    static QIcon iconEx(const QAbstractFileIconProvider* provider, bool skipProvider, const QFileInfo& info,
                        bool isFolder, bool noFallback);
    static QIcon iconLocalFile(const QFileInfo& info);
    // The base icon with the emblem in its lower left corner, drawn at the
    // size a view asks for (the base itself when it is null).
    static QIcon overlayIcon(const QIcon& base, const QIcon& emblem);
    // Draws the base at the size and the emblem, half as wide and at least
    // 10 pixels, in its lower left corner.
    static void _overlayIcon(const QIcon& base, const QIcon& emblem, const QSize& size, QPixmap* target);
    // The base icon, drawn on a selected row in the selection's text colour
    // (VeskSelectionInkIcon.h).
    static QIcon selectionInkedIcon(const QIcon& base);
    // Paints the pixmap's shape (what is not transparent) in the ink.
    static void inkPixmap(QPixmap* pixmap, const QColor& ink);

    // The width in pixels of count characters in a font of the whole point
    // size (or, below 1, of the pixel size) at the logical horizontal
    // resolution:
    // a point-sized font counts half its height per character, a pixel-sized
    // one its full pixel size, and one character more in both; -1 when the
    // font has neither size. The dialogs' helper passes a widget's font.
    static int pixelsForCharacters(int count, int pointSize, int pixelSize, int logicalDpiX);

    // ---- Data sizes, rates and wildcard patterns ----

    static QString formattedDataSize(int64_t size);
    static QString _formattedDataSize(int64_t size, bool si);
    // The client's grammar ("100M", "2Mi", "1,024KiB"); -1 when refused,
    // including numbers that do not fit 63 bits.
    static int64_t fromFormattedDataSize(const QString& text, bool refuseByteLetter);
    // The rsync grammar of --max-size and --min-size ("1.5M", "10KB", "1K+1");
    // exact, -1 when refused or out of range, 0 for an empty text.
    static int64_t fromFormattedDataSizeAsRsync(const QString& text);
    static QString toThroughputDesc(int64_t bytes, int64_t milliseconds, bool inBits, double& ratePerSecond);
    static QString _cutByteNotationFromFormattedDataSize(const QString& text, bool inBits);
    static QString speedLimitNormalized(const QString& text, int64_t& bytesPerSecond);
    static QIcon iconThroughputIndicator(double rate);
    // The resource name of the indicator icon for a rate.
    static QString _throughputIndicatorIconName(double rate);
    static int64_t toLongLongFromJsonValue(const QJsonValue& value);
    // One wildcard per line, any of which may match the whole name.
    static QRegularExpression regexFromWildcard(const QString& wildcards);

    // ---- Engine failure texts (UTF-8) ----

    static std::string formatTString(const char* format, ...) __attribute__((format(printf, 1, 2)));
    static std::string formatTStringErrorReason(uint16_t reason, bool shortForm);
    static std::string formatTStringCwdAborted(const std::string& path);
    static std::string formatTStringChattrAborted(const std::string& path);
    static std::string formatTStringCopyToLocalAborted(const std::string& destination);
    static std::string formatTStringSyncToLocalAborted(const std::string& localFolder, const std::string& remoteFolder);
    static std::string formatTStringCopyToRemoteAborted(const std::string& destination);
    static std::string formatTStringSyncToRemoteAborted(const std::string& localFolder,
                                                        const std::string& remoteFolder);
    static std::string formatTStringMkdirAborted(const std::string& path);
    static std::string formatTStringMksymlinkAborted(const std::string& first, const std::string& second);
    static std::string formatTStringMkhardlinkAborted(const std::string& first, const std::string& second);
    static std::string formatTStringRmAborted();
    static std::string formatTStringPwdAborted();
    static std::string formatTStringLsAborted(const std::string& path, bool listing);
    static std::string formatTStringGoBackToHome();
    static std::string formatTStringMvAborted(const std::string& oldName, const std::string& newName);
    static std::string formatTStringMvAborted(const std::vector<std::string>& names, const std::string& destination);
    static std::string formatTStringDupAborted(const std::string& source, const std::string& copyName);

    // ---- Interface texts and display names ----

    static QString unknownString();
    static QString fileFolderDisplayName();
    static QString folderDisplayName();
    static QString foldersDisplayName();

    static QString formatTransferCompleted(const QString& name, const QString& destination);
    static QString formatTransferDone(const QString& name, const QString& destination);
    static QString formatTransferCanceled(const QString& name, const QString& destination);
    static QString formatTransferFailed(const QString& name, const QString& destination, uint32_t failedFiles);
    // What the engine said of a failed file (its reason code): every line
    // of the client's text for it, or only the first; "Reason 0x...." for a
    // code the client has no text for, empty for 0.
    static QString formatTransferFailureReason(uint16_t reason, bool firstLineOnly);
    // A folder the engine did not send because its path beneath the folder
    // its source was chosen in has that many bytes, the most it sends being
    // limit.
    static QString formatTransferPathTooLong(int64_t bytes, int64_t limit);
    // What the engine's "file entry" failure means for an entry it did not
    // pass over for its length: its name could not be made on the other
    // side (or sent there).
    static QString formatTransferNameNotMade();
    // A transfer's end that passed hidden entries over: how many, and the
    // preference that takes them along.
    static QString formatTransferPassedOver(uint64_t count);
    // So too for a synchronisation without its links option, which leaves
    // out every link, one that leads somewhere too: the option takes those.
    static QString formatTransferPassedOverWithLinks(uint64_t count);
    // A synchronisation with hidden files shown that left out its links,
    // or its devices, FIFOs and sockets: how many, and the options that
    // take them.
    static QString formatTransferLinksLeftOut(uint64_t count);
    static QString formatTransferSpecialFilesLeftOut(uint64_t count);
    // A source the engine sent as it was listed though it grew while it was
    // sent, as its row says it; and as a transfer's end names such files,
    // one line each, and how many more grew than are named.
    static QString formatTransferGrown(int64_t listedBytes);
    static QString formatTransferGrownFiles(const QList<QPair<QString, int64_t>>& files, uint32_t grownFiles);
    // The same two notes in brief, for the status bar's one line beside its
    // indicators: how many, and for the passed-over entries the preference.
    static QString formatTransferPassedOverBrief(uint64_t count);
    static QString formatTransferPassedOverWithLinksBrief(uint64_t count);
    static QString formatTransferLinksLeftOutBrief(uint64_t count);
    static QString formatTransferSpecialFilesLeftOutBrief(uint64_t count);
    static QString formatTransferGrownBrief(uint32_t grownFiles);
    // Files the user chose not to overwrite (No, No to All): how many were
    // passed over and kept as they were at the destination; and in brief.
    static QString formatTransferNotOverwritten(uint64_t count);
    static QString formatTransferNotOverwrittenBrief(uint64_t count);
    // The failed files a transfer's end names, one line each with its cause
    // (empty when the engine gave none), and how many more failed than are
    // named.
    static QString formatTransferFailedFiles(const QList<QPair<QString, QString>>& files, uint32_t failedFiles);

    static QString formatUploadOverConcurrentLimitText(const QString& folder);
    static QString formatDownloadOverConcurrentLimitText(const QString& folder);
    static QString formatSyncToRemoteOverConcurrentLimitText(const QString& folder);
    static QString formatSyncToLocalOverConcurrentLimitText(const QString& folder);
    static QString formatOverConcurrentLimitMessage(int working, int limit);
    static QString formatOperationQueueOperationsWorking(int localDiskIoType, int count);
    static QString formatOperationQueueDestFolderAlreadyHasFile(const QString& fileName);

    static QString formatGoToParent();
    static QString formatGoToHome();
    static QString formatGoToDesktop();
    static QString formatGoToFavoriteFolders();
    static QString formatGoToAnyFolder();
    static QString formatPressEnterToGoFolder();
    static QString formatDoubleClickToShowFavoraites();
    static QString formatRefreshFolderView();
    static QString formatResolveSymlinks();
    static QString formatShowPropsFileOrFolder();
    static QString formatCreateFolder();
    static QString formatSaveFolderAsFavorite();
    static QString formatCloseFolderSelector();
    static QString formatLocalCwdFailed();
    static QString formatLocalCwdDirNotFound(const QString& path);
    static QString formatLocalCwdIsNotDir(const QString& path);
    static QString formatFileFolderSelectionStatus(const QString& selectedSize, const QString& totalSize,
                                                   int64_t selectedFiles, int64_t selectedFolders, int64_t rows);

    static QString formatSyncFolder(bool ellipsis);
    static QString formatSyncFolderTitle(const QString& siteName);
    static QString formatSyncFolderDesc();
    static QString formatSyncDialogLocalFolder();
    static QString formatSyncDialogRemoteFolder();
    static QString formatSyncDialogChooseLocalFolder();

    static QString formatPreferencesMaxFolderFavorites();
    static QString formatPreferencesMaxFolderHistories();
    static QString formatPreferencesLocalFolderFavoritesAndHistoriesAre();

    static QString formatMoveToTrashFailed(const QString& path);
    static QString formatRemoveDirFailed(const QString& path);
    static QString formatRemoveFileFailed(const QString& path);
    static QString formatRenamingDestinationAlreadyExists(const QString& name);
    static QString formatSeqOperationRejectedTitle(const QString& displayName);
    static QString formatSeqOperationRejected(const QString& name, const QString& displayName);

    static QString formatDuplicateOpDisplayName(bool ellipsis);
    static QString formatMoveToOpDisplayName(bool ellipsis);
    static QString formatDeleteOpDisplayName();
    static QString formatRenameOpDisplayName();
    static QString formatCreateLinkOpDisplayName(bool ellipsis);
    static QString formatResolveSymlinkOpDisplayName();
    static QString formatShowPropertyOpDisplayName();
    static QString formatSavePropertyOpDisplayName();
    static QString formatRefreshOpDisplayName();
    static QString formatToParentOpDisplayName();
    static QString formatHomeOpDisplayName();
    static QString formatCreateDirectoryOpDisplayName(bool ellipsis);

    static QString formatUseSshKeyAgent();
    static QString formatAcceptOtherKeysInAgent();
    static QString formatConditionAvailableSshKeyAgent();

private:
    VeskUtility() = delete;
};
