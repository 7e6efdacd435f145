/*
 * Declares a page that is made ready in two steps, constructor then setup(), and is afterwards
 * read through plain getters. A load comes in through a private slot, and its end goes out as
 * runConfigurationLoaded().
 */
#pragma once
// The "Options" page of the synchronisation dialog: resuming of partial
// files, checksums, deletion, preservation of modification times and
// backups. It validates nothing; the dialog reads its values.
#include <QString>

#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class VeskLineEdit;
class VeskSessionWidget;
class VeskSynchronizationBookmarkWidget;
class VeskSynchronizationRunConfiguration;

class VeskSyncOptionsWidget : public VeskWidget {
    Q_OBJECT
public:
    VeskSyncOptionsWidget(VeskSessionWidget* sessionWidget, QWidget* parent);
    ~VeskSyncOptionsWidget() override;

    void setup(VeskSynchronizationBookmarkWidget* bookmarkWidget);

    bool partialResuming() const;
    // The raw field text, to be read together with partialResuming(); backupDir() and
    // backupSuffix() go with useBackup() in the same way.
    QString partialDir() const;
    bool useChecksum() const;
    bool hasDeleteFiles() const;
    bool preserveModificationTimestamp() const;
    bool omitDirModificationTimesampPreservation() const;
    bool omitLinkModificationTimesampPreservation() const;
    bool useBackup() const;
    QString backupDir() const;
    QString backupSuffix() const;

    bool canRun() const { return true; }

signals:
    // Emitted at the end of each load, when the widgets already hold the new values.
    void runConfigurationLoaded();

private slots:
    void _usePartialFileResumingCheckBoxOnToggled(bool checked);
    void _useBackupCheckBoxOnToggled(bool checked);
    void _onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration);

private:
    void _resetRunConfiguration();
    void _loadRunConfiguration(const VeskSynchronizationRunConfiguration& configuration);

    VeskSessionWidget* _sessionWidget;
    // The controls have a group box of this page as their Qt parent, so Qt deletes them with the
    // page.
    QCheckBox* _partialResuming;
    VeskLineEdit* _partialDir;
    QCheckBox* _useChecksum;
    QCheckBox* _deleteFiles;
    QCheckBox* _preserveTimes;
    QCheckBox* _omitDirTimes;
    QCheckBox* _omitLinkTimes;
    QCheckBox* _useBackup;
    VeskLineEdit* _backupDir;
    VeskLineEdit* _backupSuffix;
};
