#pragma once
// The synchronisation dialog: one run between a local and a remote folder
// of a connected session, described on four pages (fundamental settings,
// options, extension, run histories). Run records the run in the site's
// run histories and closes Accepted; the session window then reads the
// settings and queues the run. Estimate has the session window build the
// same run as a listing and shows it in a preview whose figures become the
// later run's total.
#include <QString>

#include "client/shell/widgets/VeskDialog.h"
#include "client/sync/VeskSyncRunSettings.h"

class QPushButton;
class QTabWidget;
class QVBoxLayout;
class VeskOnlineBookmark;
class VeskSessionOperation;
class VeskSessionWidget;
class VeskSyncBaseWidget;
class VeskSyncExtensionWidget;
class VeskSyncOptionsWidget;
class VeskSynchronizationBookmarkWidget;
class VeskSynchronizationPreviewDialog;
class VeskSynchronizationRunConfigurationOnlineBookmark;

class VeskSyncDialog : public VeskDialog, public VeskSyncRunSettings {
    Q_OBJECT
public:
    // The two folder bookmarks and the run bookmark may each be null.
    VeskSyncDialog(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                   const VeskOnlineBookmark* remoteBookmark,
                   VeskSynchronizationRunConfigurationOnlineBookmark* runBookmark, QWidget* parent,
                   Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskSyncDialog() override;

    // Runs the dialog modally and returns it whatever its result (the
    // caller frees it); null without a session window.
    static VeskSyncDialog* s_exec(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                                  const VeskOnlineBookmark* remoteBookmark,
                                  VeskSynchronizationRunConfigurationOnlineBookmark* runBookmark, QWidget* parent);

    bool runAccepted() const override { return result() == QDialog::Accepted; }

    bool hasRemoteAsSource() const override;
    QString sourceDirectory() const override;
    QString destinationDirectory() const override;
    bool ignoreTimes() const override;
    bool update() const override;
    bool sizeOnly() const override;
    bool existingOnly() const override;
    bool ignoreExisting() const override;
    bool noEmptyDirs() const override;
    qint64 maxSize() const override;
    qint64 minSize() const override;

    bool partialResuming() const override;
    QString partialDir() const override;
    bool useChecksum() const override;
    bool hasDeleteFiles() const override;
    bool preserveModificationTimestamp() const override;
    bool omitDirModificationTimesampPreservation() const override;
    bool omitLinkModificationTimesampPreservation() const override;
    bool useBackup() const override;
    QString backupDir() const override;
    QString backupSuffix() const override;

    bool zsyncOptionsLinks() const override;
    bool zsyncOptionsSafeLinks() const override;
    bool zsyncOptionsCopyLinks() const override;
    bool zsyncOptionsCopyDirlinks() const override;
    bool zsyncOptionsCopyUnsafeLinks() const override;
    bool zsyncOptionsPerms() const override;
    bool zsyncOptionsExecutability() const override;
    bool zsyncOptionsOwner() const override;
    bool zsyncOptionsGroup() const override;
    bool zsyncOptionsDevices() const override;
    bool zsyncOptionsSpecials() const override;
    bool zsyncOptionsNumericIds() const override;
    QString zsyncOptionsChmod() const override;
    QString zsyncOptionsUsermap() const override;
    QString zsyncOptionsGroupmap() const override;
    QString zsyncOptionsChown() const override;
    bool multiPlatformCompatibleZyrExclude() const override;
    void queryFilters(std::list<std::string>& filters, bool multiPlatform) const override;

    bool estimated() const override { return _estimated; }
    qint64 transferSize() const override { return _transferSize; }
    quint64 numFiles() const override { return _numFiles; }

    QTabWidget* tabWidget() const { return _tabs; }
    VeskSyncBaseWidget* baseWidget() const { return _base; }
    VeskSyncOptionsWidget* optionsWidget() const { return _options; }
    VeskSyncExtensionWidget* extensionWidget() const { return _extension; }
    VeskSynchronizationBookmarkWidget* bookmarkWidget() const { return _bookmarks; }
    QPushButton* runButton() const { return _run; }
    QPushButton* estimateButton() const { return _estimate; }
    QPushButton* cancelButton() const { return _cancel; }

private slots:
    void _onPreviewPushButtonPressed();
    void _onRunPushButtonPressed();
    void _previewOnCompleted(qint64 transferSize, quint64 numFiles, quint64 numDirs, quint64 numEmptyDirs);
    void _updateRunButtons();
    void _tabWidgetOnCurrentChanged(int index);

private:
    VeskSessionWidget* _sessionWidget;
    VeskSynchronizationRunConfigurationOnlineBookmark* _runBookmark;
    bool _estimated = false;
    qint64 _transferSize = 0;
    quint64 _numFiles = 0;
    QVBoxLayout* _layout;
    QTabWidget* _tabs;
    VeskSyncBaseWidget* _base;
    VeskSyncOptionsWidget* _options;
    VeskSyncExtensionWidget* _extension;
    VeskSynchronizationBookmarkWidget* _bookmarks;
    QPushButton* _run;
    QPushButton* _cancel;
    QPushButton* _estimate;
};
