#pragma once
// The seven pages of the preferences dialog. Each page reads its controls
// from the record when it is built and writes them back into the record when
// the dialog saves (saveButtonOnPressed); only the Languages page ever
// refuses to save. The pages keep the record without owning it.
#include <QAbstractListModel>
#include <QList>

#include "client/shell/widgets/VeskListView.h"
#include "client/shell/widgets/VeskWidget.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class VeskLineEdit;
class VeskLocale;
class VeskPreferences;
class VeskPreferencesSpeedLimitModel;
class VeskTableView;
class VeskTextEdit;

// "Transfer Control": the run limit, the initial speed limit and the presets.
class VeskPreferencesTransferWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesTransferWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private slots:
    void _adderButtonOnPressed();

private:
    VeskPreferences* _preferences;
    QSpinBox* _concurrentLimit = nullptr;
    VeskLineEdit* _initialLimit = nullptr;
    VeskLineEdit* _adderLimit = nullptr;
    VeskTableView* _presetTable = nullptr;
    VeskPreferencesSpeedLimitModel* _presetModel = nullptr;
};

// "File Copy": how files are copied and the include and exclude filters.
class VeskPreferencesFileCopyWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesFileCopyWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private slots:
    void _copyControlUseTemporaryFileOnStateChanged(int state);

private:
    VeskPreferences* _preferences;
    QCheckBox* _overwrite = nullptr;
    QCheckBox* _copySymlink = nullptr;
    QCheckBox* _useTemporaryFile = nullptr;
    QLabel* _partialDirLabel = nullptr;
    VeskLineEdit* _partialDir = nullptr;
    QLabel* _partialDirNote = nullptr;
    VeskTextEdit* _includeFiles = nullptr;
    VeskTextEdit* _excludeFiles = nullptr;
    VeskTextEdit* _includeDirs = nullptr;
    VeskTextEdit* _excludeDirs = nullptr;
    QCheckBox* _dontSkipZyrFile = nullptr;
};

// "Logging": the client's log level, the log files and their rolling.
class VeskPreferencesLogWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesLogWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                             Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private slots:
    void _messageOptionsLogLevelComboBoxOnCurrentIndexChanged(int index);
    void _outputOptionsWriteAppLogCheckBoxOnToggled(bool checked);
    void _outputOptionsWriteSessLogCheckBoxOnToggled(bool checked);
    void _outputOptionsRotateLogsCheckBoxOnToggled(bool checked);
    void _outputOptionsRotateSizeSpinBoxOnValueChanged(int value);
    void _outputOptionsRotateBackupsSpinBoxOnValueChanged(int value);

private:
    bool _outputOptionsChanged() const;
    // The log boxes' rule for the rotate box and the spin boxes, and the note.
    void _updateRotation(bool logging);
    void _updateOutputNote();

    VeskPreferences* _preferences;
    QComboBox* _logLevel = nullptr;
    QLabel* _messageNote = nullptr;
    QCheckBox* _appLog = nullptr;
    QLabel* _appLogPath = nullptr;
    QCheckBox* _sessLog = nullptr;
    QLabel* _sessLogPath = nullptr;
    QCheckBox* _rotate = nullptr;
    QSpinBox* _rotateSize = nullptr;
    QSpinBox* _rotateBackups = nullptr;
    QLabel* _outputNote = nullptr;
};

// The fixed list of the user interface's languages.
class VeskPreferencesLanguagesListModel : public QAbstractListModel {
    Q_OBJECT

public:
    explicit VeskPreferencesLanguagesListModel(QObject* parent = nullptr);
    ~VeskPreferencesLanguagesListModel() override;

    void load();
    // The row whose locale has the same name, ignoring case; invalid without.
    QModelIndex indexByLocale(const VeskLocale& locale) const;

    QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<VeskLocale*> _locales;
};

// A list of one line of text per row.
class VeskPreferencesLanguagesListView : public VeskListView {
    Q_OBJECT

public:
    explicit VeskPreferencesLanguagesListView(QWidget* parent = nullptr);

protected:
    int sizeHintForRow(int row) const override;
};

// "Languages": the language of the user interface.
class VeskPreferencesLanguagesWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesLanguagesWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                   Qt::WindowFlags flags = Qt::WindowFlags());
    // False when no language is chosen.
    bool saveButtonOnPressed();

private slots:
    void _languagesViewOnPressed(const QModelIndex& index);

private:
    VeskPreferences* _preferences;
    VeskPreferencesLanguagesListModel* _model = nullptr;
    VeskPreferencesLanguagesListView* _view = nullptr;
    QLabel* _note = nullptr;
};

// "File Viewer": the folder lists' sizes and the local pane's behaviours.
class VeskPreferencesFileViewerWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesFileViewerWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                    Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private:
    VeskPreferences* _preferences;
    QSpinBox* _maxFavorites = nullptr;
    QSpinBox* _maxHistories = nullptr;
    QComboBox* _cacheManner = nullptr;
    QCheckBox* _loadSystemInformation = nullptr;
    QCheckBox* _useTrash = nullptr;
    QCheckBox* _showHiddenSystem = nullptr;
};

// "Sync Folder": the sizes of the run-configuration lists.
class VeskPreferencesSyncFolderWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesSyncFolderWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                    Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private:
    VeskPreferences* _preferences;
    QSpinBox* _maxFavorites = nullptr;
    QSpinBox* _maxHistories = nullptr;
};

// "Advanced": site transport options, file view switches, the cooperation
// log and the transport statistics.
class VeskPreferencesAdvancedWidget : public VeskWidget {
    Q_OBJECT

public:
    VeskPreferencesAdvancedWidget(VeskPreferences* preferences, QWidget* parent = nullptr,
                                  Qt::WindowFlags flags = Qt::WindowFlags());
    bool saveButtonOnPressed();

private slots:
    void _fileViewNoResolveLinuxSymlinksDuringListFilesOnRemoteCheckBoxOnToggled(bool checked);
    void _externalCooperationLogEnableCheckBoxOnToggled(bool checked);

private:
    VeskPreferences* _preferences;
    QCheckBox* _mss = nullptr;
    QCheckBox* _buffer = nullptr;
    QCheckBox* _striped = nullptr;
    QCheckBox* _win32Owners = nullptr;
    QCheckBox* _noResolve = nullptr;
    QLabel* _noResolveNote = nullptr;
    QCheckBox* _cooperationLog = nullptr;
    QSpinBox* _keepDays = nullptr;
    QCheckBox* _transportStat = nullptr;
};
