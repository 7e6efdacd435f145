#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

#include "client/shell/VeskLocale.h"

class VeskBookmark;
class VeskSpeedLimitRegistry;

// The scalar settings of the preferences record in the order of their keys:
// X(kind, type, getter, setter suffix, JSON key, default). The kinds say how
// the reader takes a value (see VeskPreferences.cpp).
#define VESK_PREFERENCES_FIELDS(X)                                                                                     \
    X(Bool, bool, applicationLog, ApplicationLog, "applicationLog", true)                                              \
    X(Bool, bool, sessionLog, SessionLog, "sessionLog", true)                                                          \
    X(Level, QString, logLevel, LogLevel, "logLevel", DEFAULT_LOG_LEVEL_)                                              \
    X(Bool, bool, logRolling, LogRolling, "logRolling", false)                                                         \
    X(Int64, qint64, logRollingFileSize, LogRollingFileSize, "logRollingFileSize", 1048576)                            \
    X(Int, int, logRollingBackups, LogRollingBackups, "logRollingBackups", 5)                                          \
    X(Bool, bool, externalCooperationLog, ExternalCooperationLog, "externalCooperationLog", false)                     \
    X(Int, int, externalCooperationLogKeepDays, ExternalCooperationLogKeepDays, "externalCooperationLogKeepDays", 3)   \
    X(Int, int, transferControlConcurrentLimit, TransferControlConcurrentLimit, "transferControlConcurrentLimit", 1)   \
    X(Text, QString, transferControlSpeedLimit, TransferControlSpeedLimit, "transferControlSpeedLimit",                \
      DEFAULT_TX_CTRL_SPEED_LIMIT_)                                                                                    \
    X(Bool, bool, transferControlOverwriteFileWithoutConfirmation, TransferControlOverwriteFileWithoutConfirmation,    \
      "transferControlOverwriteFileWithoutConfirmation", false)                                                        \
    X(Bool, bool, transferControlCopySymlink, TransferControlCopySymlink, "transferControlCopySymlink", false)         \
    X(Bool, bool, transferControlUseTemporaryFile, TransferControlUseTemporaryFile, "transferControlUseTemporaryFile", \
      true)                                                                                                            \
    X(Text, QString, transferControlPartialFileDir, TransferControlPartialFileDir, "transferControlPartialFileDir",    \
      DEFAULT_TX_CTRL_PART_FILE_DIR_)                                                                                  \
    X(Text, QString, transferControlFilterIncludeFiles, TransferControlFilterIncludeFiles,                             \
      "transferControlFilterIncludeFiles", QString())                                                                  \
    X(Text, QString, transferControlFilterExcludeFiles, TransferControlFilterExcludeFiles,                             \
      "transferControlFilterExcludeFiles", QString())                                                                  \
    X(Text, QString, transferControlFilterIncludeDirs, TransferControlFilterIncludeDirs,                               \
      "transferControlFilterIncludeDirs", QString())                                                                   \
    X(Text, QString, transferControlFilterExcludeDirs, TransferControlFilterExcludeDirs,                               \
      "transferControlFilterExcludeDirs", QString())                                                                   \
    X(Bool, bool, transferControlSkipZyrFile, TransferControlSkipZyrFile, "transferControlSkipZyrFile", true)          \
    X(Count, int, fileViewerMaximumFolderFavorites, FileViewerMaximumFolderFavorites,                                  \
      "fileViewerMaximumFolderFavorites", 10)                                                                          \
    X(Count, int, fileViewerMaximumFolderHistories, FileViewerMaximumFolderHistories,                                  \
      "fileViewerMaximumFolderHistories", 10)                                                                          \
    X(Text, QString, fileViewerLocalFolderFavoritesAndHistoriesCacheManner,                                            \
      FileViewerLocalFolderFavoritesAndHistoriesCacheManner, "fileViewerLocalFolderFavoritesAndHistoriesCacheManner",  \
      DEFAULT_FVIEW_LOCAL_FAV_HIS_CMANNER_)                                                                            \
    X(Bool, bool, fileViewerLoadSystemInformationForFileTypeOnLocal,                                                   \
      FileViewerLoadSystemInformationForFileTypeOnLocal, "fileViewerLoadSystemInformationForFileTypeOnLocal", false)   \
    X(Bool, bool, fileViewerUseTrashOnLocal, FileViewerUseTrashOnLocal, "fileViewerUseTrashOnLocal", true)             \
    X(Bool, bool, fileViewerShowHiddenFiles, FileViewerShowHiddenFiles, "fileViewerShowHiddenFiles", false)            \
    X(Bool, bool, fileViewerShowSystemFiles, FileViewerShowSystemFiles, "fileViewerShowSystemFiles", false)            \
    X(Count, int, syncFolderMaximumRunConfFavorites, SyncFolderMaximumRunConfFavorites,                                \
      "syncFolderMaximumRunConfFavorites", 10)                                                                         \
    X(Count, int, syncFolderMaximumRunConfHistories, SyncFolderMaximumRunConfHistories,                                \
      "syncFolderMaximumRunConfHistories", 10)                                                                         \
    X(Bool, bool, advancedKelvOptionsEnableMssConf, AdvancedKelvOptionsEnableMssConf,                                  \
      "advancedKelvOptionsEnableMssConf", false)                                                                       \
    X(Bool, bool, advancedKelvOptionsEnableBufferConf, AdvancedKelvOptionsEnableBufferConf,                            \
      "advancedKelvOptionsEnableBufferConf", false)                                                                    \
    X(Bool, bool, advancedSessOptionsDisableMultConn, AdvancedSessOptionsDisableMultConn,                              \
      "advancedSessOptionsDisableMultConn", false)                                                                     \
    X(Int, int, advancedSessOptionsMcd, AdvancedSessOptionsMcd, "advancedSessOptionsMcd", 0)                           \
    X(Bool, bool, advancedFileViewStriptedSessionView, AdvancedFileViewStriptedSessionView,                            \
      "advancedFileViewStripedSessionView", false)                                                                     \
    X(Bool, bool, advancedFileViewShowWin32FileOwnerNamesOnRemote, AdvancedFileViewShowWin32FileOwnerNamesOnRemote,    \
      "advancedFileViewShowWin32FileOwnerNamesOnRemote", false)                                                        \
    X(Bool, bool, advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote,                                       \
      AdvancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote,                                                   \
      "advancedFileViewNoResolveLinuxSymlinksDuringListFilesOnRemote", false)                                          \
    X(Bool, bool, advancedRecordTransportStat, AdvancedRecordTransportStat, "advancedRecordTransportStat", false)

// The client's settings record: a plain value holder with its JSON form, the
// whole content of "preferences.json". Every consumer loads its own record.
class VeskPreferences : public QObject {
    Q_OBJECT

public:
    static const QString FAV_HIS_CACHE_MANNER_SHARE_;
    static const QString FAV_HIS_CACHE_MANNER_INDIV_;
    static const QString DEFAULT_LOG_LEVEL_;
    static const QString DEFAULT_TX_CTRL_SPEED_LIMIT_;
    static const QString DEFAULT_TX_CTRL_PART_FILE_DIR_;
    static const QString DEFAULT_FVIEW_LOCAL_FAV_HIS_CMANNER_;

#define VESK_PREFS_PARAM(kind, type, getter, Setter, key, def) type getter,
    // Takes the bookmark and the preset list over as children (either may be
    // null).
    VeskPreferences(const VeskLocale& locale, VESK_PREFERENCES_FIELDS(VESK_PREFS_PARAM) VeskBookmark* localBookmark,
                    VeskSpeedLimitRegistry* speedLimitRegistry, QObject* parent);
#undef VESK_PREFS_PARAM

    // Never fails: a key is taken only when its JSON type fits.
    static VeskPreferences* fromJsonObject(const QJsonObject& json, QObject* parent);
    static VeskPreferences* asEmpty(QObject* parent);
    QJsonObject toJsonObject() const;

    VeskLocale locale() const {
        return locale_;
    }
    void setLocale(const VeskLocale& locale) {
        locale_ = locale;
    }

#define VESK_PREFS_ACCESSORS(kind, type, getter, Setter, key, def) \
    type getter() const {                                          \
        return getter##_;                                          \
    }                                                              \
    void set##Setter(const type& value) {                          \
        getter##_ = value;                                         \
    }
    VESK_PREFERENCES_FIELDS(VESK_PREFS_ACCESSORS)
#undef VESK_PREFS_ACCESSORS

    VeskBookmark* localBookmark() const {
        return localBookmark_;
    }
    void setLocalBookmark(const VeskBookmark* bookmark);
    VeskSpeedLimitRegistry* speedLimitRegistry() const {
        return speedLimitRegistry_;
    }
    void setSpeedLimitRegistry(const VeskSpeedLimitRegistry* registry);
    // A new preset list for display and editing, owned by the caller.
    VeskSpeedLimitRegistry* createSpeedLimitRegistry(bool includeCurrent, QObject* parent) const;

    bool hasTransferControlFilter() const;
    bool fileViewerShowHiddenSystemFiles() const;
    bool matchesFileViewerLocalFolderFavoritesAndHistoriesCacheManner(const QString& manner) const;

private:
    VeskLocale locale_;
#define VESK_PREFS_MEMBER(kind, type, getter, Setter, key, def) type getter##_;
    VESK_PREFERENCES_FIELDS(VESK_PREFS_MEMBER)
#undef VESK_PREFS_MEMBER
    VeskBookmark* localBookmark_ = nullptr;
    VeskSpeedLimitRegistry* speedLimitRegistry_ = nullptr;
};
