#pragma once

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// The settings of a run in their declared order: the order of the
// constructor's arguments, of the JSON keys and of the comparison. B is a
// flag, S a text and N a signed 64-bit size. The multi-platform form of the
// built-in exclusion and the filter rules follow them.
#define VESK_SYNC_RC_SETTINGS(X)                   \
    X(B, hasRemoteAsSource)                        \
    X(S, sourceDirectory)                          \
    X(S, destinationDirectory)                     \
    X(B, ignoreTimes)                              \
    X(B, update)                                   \
    X(B, sizeOnly)                                 \
    X(B, existingOnly)                             \
    X(B, ignoreExisting)                           \
    X(B, noEmptyDirs)                              \
    X(N, maxSize)                                  \
    X(N, minSize)                                  \
    X(B, partialResuming)                          \
    X(S, partialDir)                               \
    X(B, useChecksum)                              \
    X(B, hasDeleteFiles)                           \
    X(B, preserveModificationTimestamp)            \
    X(B, omitDirModificationTimesampPreservation)  \
    X(B, omitLinkModificationTimesampPreservation) \
    X(B, useBackup)                                \
    X(S, backupDir)                                \
    X(S, backupSuffix)                             \
    X(B, zsyncOptionsLinks)                        \
    X(B, zsyncOptionsSafeLinks)                    \
    X(B, zsyncOptionsCopyLinks)                    \
    X(B, zsyncOptionsCopyDirlinks)                 \
    X(B, zsyncOptionsCopyUnsafeLinks)              \
    X(B, zsyncOptionsPerms)                        \
    X(B, zsyncOptionsExecutability)                \
    X(B, zsyncOptionsOwner)                        \
    X(B, zsyncOptionsGroup)                        \
    X(B, zsyncOptionsDevices)                      \
    X(B, zsyncOptionsSpecials)                     \
    X(B, zsyncOptionsNumericIds)                   \
    X(S, zsyncOptionsChmod)                        \
    X(S, zsyncOptionsUsermap)                      \
    X(S, zsyncOptionsGroupmap)                     \
    X(S, zsyncOptionsChown)

#define VESK_SYNC_RC_TYPE_B bool
#define VESK_SYNC_RC_TYPE_S QString
#define VESK_SYNC_RC_TYPE_N qint64
#define VESK_SYNC_RC_ARG(kind, name) const VESK_SYNC_RC_TYPE_##kind &name,

// One folder synchronisation run: direction, folders, conditions, options,
// zsync options and the ordered filter rules. A value record: built whole,
// copied or read from JSON, never changed afterwards.
class VeskSynchronizationRunConfiguration : public QObject {
    Q_OBJECT

public:
    // Bounds of what a stored run may hold: a longer text, or more rules,
    // is refused when read.
    static constexpr int MAX_TEXT_LENGTH_ = 4096;
    static constexpr int MAX_FILTERS_ = 256;

    explicit VeskSynchronizationRunConfiguration(QObject* parent = nullptr);
    VeskSynchronizationRunConfiguration(VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_ARG) bool multiPlatformCompatibleZyrExclude,
                                        const QStringList& filters, QObject* parent = nullptr);
    ~VeskSynchronizationRunConfiguration() override;

    static VeskSynchronizationRunConfiguration* createInstance(
        VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_ARG) bool multiPlatformCompatibleZyrExclude, const QStringList& filters,
        QObject* parent = nullptr);

#define VESK_SYNC_RC_GETTER(kind, name)     \
    VESK_SYNC_RC_TYPE_##kind name() const { \
        return name##_;                     \
    }
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_GETTER)
#undef VESK_SYNC_RC_GETTER
    bool multiPlatformCompatibleZyrExclude() const {
        return multiPlatformCompatibleZyrExclude_;
    }

    // Appends the rules in order; the list is not cleared first.
    void queryFilters(QStringList& filters) const;
    // Every setting and every rule equal, texts compared case-sensitively.
    virtual bool matches(const VeskSynchronizationRunConfiguration& other) const;
    // "L:source => R:destination", the prefixes exchanged when the remote
    // folder is the source.
    QString description() const;

    // Whether the run may reach the engine: every rule one the filter
    // validator accepts and every map in its map form. The first refused
    // item goes to reason.
    bool isRunnable(QString* reason = nullptr) const;

    void _m_dup(const VeskSynchronizationRunConfiguration& other);
    void _m_destruct();
    void _toJson(QJsonObject& json) const;
    // Reads into a record that holds the defaults; false at the first key
    // that is missing, of the wrong type or beyond its bound, the settings
    // before it kept.
    bool _fromJson(const QJsonObject& json);

private:
#define VESK_SYNC_RC_FIELD(kind, name) VESK_SYNC_RC_TYPE_##kind name##_{};
    VESK_SYNC_RC_SETTINGS(VESK_SYNC_RC_FIELD)
#undef VESK_SYNC_RC_FIELD
    bool multiPlatformCompatibleZyrExclude_ = false;
    QStringList filters_;
};
