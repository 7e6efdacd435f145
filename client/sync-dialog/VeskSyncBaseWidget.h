/*
 * Declares the page that supplies a run's folders, direction, comparison conditions and size
 * bounds. The dialog builds it, calls setup with the run histories page, and then reads the
 * settings through the const getters. The page asks the dialog through a signal to look at its
 * buttons again, and the dialog answers by calling canRun.
 */
#pragma once
// The "Fundamental" page of the synchronisation dialog: the two folders,
// the direction, the condition on modification time and size, three other
// conditions and the size bounds.
#include <QString>

#include "client/shell/widgets/VeskWidget.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVBoxLayout;
class VeskLineEdit;
class VeskOnlineBookmark;
class VeskSessionWidget;
class VeskSynchronizationBookmarkWidget;
class VeskSynchronizationRunConfiguration;

class VeskSyncBaseWidget : public VeskWidget {
    Q_OBJECT
public:
    // The two folder bookmarks (either may be null) offer their favorites
    // and histories in the folder boxes.
    VeskSyncBaseWidget(VeskSessionWidget* sessionWidget, const VeskOnlineBookmark* localBookmark,
                       const VeskOnlineBookmark* remoteBookmark, QWidget* parent);
    ~VeskSyncBaseWidget() override;

    // The dialog calls this once all four pages exist, because the run histories page passed here
    // is itself given this page in its own setup.
    void setup(VeskSynchronizationBookmarkWidget* bookmarkWidget);

    bool hasRemoteAsSource() const;
    QString sourceDirectory() const;
    QString destinationDirectory() const;
    bool ignoreTimes() const;
    bool update() const;
    bool sizeOnly() const;
    bool existingOnly() const;
    bool ignoreExisting() const;
    bool noEmptyDirs() const;
    qint64 maxSize() const;
    qint64 minSize() const;

    // One of four answers that the dialog joins with a logical and: false here disables both Run
    // and Estimate, whatever the other pages say.
    bool canRun() const;

signals:
    // Carries no verdict: the dialog's slot calls canRun again and sets the buttons from the
    // result.
    void updateRunButtonsRequested();
    void runConfigurationLoaded();

private slots:
    void _targetConditionComboBoxOnCurrentIndexChanged(int index);
    void _directoriesLocalComboBoxOnCurrentTextChanged(const QString& text);
    void _directoriesRemoteComboBoxOnCurrentTextChanged(const QString& text);
    void _maxSizeEditOnTextChanged(const QString& text);
    void _minSizeEditOnTextChanged(const QString& text);
    void _onBrowsePushButtonPressed();
    void _onLoadRunConfigurationRequested(const VeskSynchronizationRunConfiguration& configuration);

private:
    void _resetRunConfiguration();
    void _loadRunConfiguration(const VeskSynchronizationRunConfiguration& configuration);
    void _updateDirectoriesLocalComboBox(const QString& path);
    void _updateDirectoriesRemoteComboBox(const QString& path);
    // Static, so it sees no page state: the box, the path, the working directory and the bookmark
    // all come in as arguments, and one routine can serve either folder.
    static void _fillFolderBox(QComboBox* box, const QString& path, const QString& workingDirectory,
                               const VeskOnlineBookmark* bookmark);
    QString _targetCondition() const;
    void _selectTargetCondition(const QString& data);

    VeskSessionWidget* _sessionWidget;
    const VeskOnlineBookmark* _localBookmark;
    const VeskOnlineBookmark* _remoteBookmark;
    QVBoxLayout* _layout;
    QComboBox* _localFolder;
    QPushButton* _browse;
    QComboBox* _remoteFolder;
    QButtonGroup* _direction;
    QRadioButton* _toRemote;
    QRadioButton* _toLocal;
    QComboBox* _targetConditionBox;
    QCheckBox* _includeIdentical;
    QCheckBox* _excludeIdentical;
    QCheckBox* _existingOnly;
    QCheckBox* _ignoreExisting;
    QCheckBox* _noEmptyDirs;
    VeskLineEdit* _maxSize;
    VeskLineEdit* _minSize;
};
