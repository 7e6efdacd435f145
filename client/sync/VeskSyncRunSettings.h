#pragma once
// What the session window reads of a synchronisation run that the user
// described: every setting of the run, its filter rules, whether the run was
// accepted (otherwise it is an estimate, a listing that transfers nothing)
// and the figures of the last completed estimate. The synchronisation
// dialog answers it; the session window builds the run's operation from it.
#include <QString>
#include <QtGlobal>
#include <list>
#include <string>

class VeskSyncRunSettings {
public:
    virtual ~VeskSyncRunSettings() = default;

    // True once Run accepted the settings; false while they are estimated.
    virtual bool runAccepted() const = 0;

    virtual bool hasRemoteAsSource() const = 0;
    virtual QString sourceDirectory() const = 0;
    virtual QString destinationDirectory() const = 0;
    virtual bool ignoreTimes() const = 0;
    virtual bool update() const = 0;
    virtual bool sizeOnly() const = 0;
    virtual bool existingOnly() const = 0;
    virtual bool ignoreExisting() const = 0;
    virtual bool noEmptyDirs() const = 0;
    // -1 when no bound is given.
    virtual qint64 maxSize() const = 0;
    virtual qint64 minSize() const = 0;

    virtual bool partialResuming() const = 0;
    virtual QString partialDir() const = 0;
    virtual bool useChecksum() const = 0;
    virtual bool hasDeleteFiles() const = 0;
    virtual bool preserveModificationTimestamp() const = 0;
    virtual bool omitDirModificationTimesampPreservation() const = 0;
    virtual bool omitLinkModificationTimesampPreservation() const = 0;
    virtual bool useBackup() const = 0;
    virtual QString backupDir() const = 0;
    virtual QString backupSuffix() const = 0;

    virtual bool zsyncOptionsLinks() const = 0;
    virtual bool zsyncOptionsSafeLinks() const = 0;
    virtual bool zsyncOptionsCopyLinks() const = 0;
    virtual bool zsyncOptionsCopyDirlinks() const = 0;
    virtual bool zsyncOptionsCopyUnsafeLinks() const = 0;
    virtual bool zsyncOptionsPerms() const = 0;
    virtual bool zsyncOptionsExecutability() const = 0;
    virtual bool zsyncOptionsOwner() const = 0;
    virtual bool zsyncOptionsGroup() const = 0;
    virtual bool zsyncOptionsDevices() const = 0;
    virtual bool zsyncOptionsSpecials() const = 0;
    virtual bool zsyncOptionsNumericIds() const = 0;
    virtual QString zsyncOptionsChmod() const = 0;
    virtual QString zsyncOptionsUsermap() const = 0;
    virtual QString zsyncOptionsGroupmap() const = 0;
    virtual QString zsyncOptionsChown() const = 0;
    virtual bool multiPlatformCompatibleZyrExclude() const = 0;
    // Appends the rules as UTF-8; multiPlatform asks for the form the engine
    // takes.
    virtual void queryFilters(std::list<std::string>& filters, bool multiPlatform) const = 0;

    // The last completed estimate.
    virtual bool estimated() const = 0;
    virtual qint64 transferSize() const = 0;
    virtual quint64 numFiles() const = 0;
};
