#pragma once
// The "Extension" page of the synchronisation dialog: the zsync option line
// (rsync's options of the same names, read when asked for), seven filter
// rules and the multi-platform form of the built-in exclusion.
#include <QList>
#include <QString>
#include <list>
#include <string>

#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class VeskLineEdit;
class VeskSessionWidget;
class VeskSynchronizationBookmarkWidget;
class VeskSynchronizationRunConfiguration;

class VeskSyncExtensionWidget : public VeskWidget {
    Q_OBJECT
public:
    static constexpr int NUM_FILTERS_ = 7;

    VeskSyncExtensionWidget(VeskSessionWidget* sessionWidget, QWidget* parent);
    ~VeskSyncExtensionWidget() override;

    void setup(VeskSynchronizationBookmarkWidget* bookmarkWidget);

    bool zsyncOptionsLinks() const;
    bool zsyncOptionsSafeLinks() const;
    bool zsyncOptionsCopyLinks() const;
    bool zsyncOptionsCopyDirlinks() const;
    bool zsyncOptionsCopyUnsafeLinks() const;
    bool zsyncOptionsPerms() const;
    bool zsyncOptionsExecutability() const;
    bool zsyncOptionsOwner() const;
    bool zsyncOptionsGroup() const;
    bool zsyncOptionsDevices() const;
    bool zsyncOptionsSpecials() const;
    bool zsyncOptionsNumericIds() const;
    QString zsyncOptionsChmod() const;
    QString zsyncOptionsUsermap() const;
    QString zsyncOptionsGroupmap() const;
    QString zsyncOptionsChown() const;
    bool multiPlatformCompatibleZyrExclude() const;
    // Appends the rules of the filter fields, in order, as UTF-8.
    void queryFilters(std::list<std::string>& filters, bool multiPlatform) const;

    bool canRun() const;

signals:
    void updateRunButtonsRequested();
    void runConfigurationLoaded();

private slots:
    void _zsyncCommandLineOptionsLineEditOnTextChanged(const QString& text);
    bool _canRunOnZsyncCommandLineOptions() const;
    void _onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration);

private:
    void _resetRunConfiguration();
    void _loadRunConfiguration(const VeskSynchronizationRunConfiguration& configuration);
    bool _canRunOnFilters() const;
    QStringList _filterTexts() const;

    VeskSessionWidget* _sessionWidget;
    VeskLineEdit* _options;
    QList<VeskLineEdit*> _filters;
    QCheckBox* _multiPlatform;
};
