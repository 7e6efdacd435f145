#pragma once
// The modal window in which the user edits the client's preferences: the
// categories on the left, the selected category's page on the right. It
// edits a copy of the record loaded when it opens; Save writes the pages
// into the copy and the copy into "preferences.json", Cancel discards it;
// Save without a chosen language says so and keeps the dialog open.
// The running application sees the change when it next loads the record.
#include "client/shell/widgets/VeskDialog.h"

class QGridLayout;
class QHBoxLayout;
class QPushButton;
class QStackedWidget;
class VeskPreferences;
class VeskPreferencesAdvancedWidget;
class VeskPreferencesFileCopyWidget;
class VeskPreferencesFileViewerWidget;
class VeskPreferencesLanguagesWidget;
class VeskPreferencesLogWidget;
class VeskPreferencesSyncFolderWidget;
class VeskPreferencesTransferWidget;
class VeskTreeWidget;

class VeskPreferencesDialog : public VeskDialog {
    Q_OBJECT

public:
    // Opens on the category whose translated text is the page name (the
    // first, "Languages", when none is); shows nothing when no record can
    // be loaded.
    static void s_exec(QWidget* parent);
    static void s_exec(const QString& pageName, QWidget* parent);

    // Takes the record over as a child.
    VeskPreferencesDialog(VeskPreferences* preferences, const QString& pageName, QWidget* parent = nullptr,
                          Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskPreferencesDialog() override;

private slots:
    void _categoryViewOnItemSelectionChanged();
    void _saveButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    VeskPreferences* _preferences;
    QGridLayout* _mainLayout = nullptr;
    VeskTreeWidget* _categoryView = nullptr;
    QHBoxLayout* _buttonRow = nullptr;
    QPushButton* _saveButton = nullptr;
    QPushButton* _cancelButton = nullptr;
    QHBoxLayout* _pageArea = nullptr;
    QStackedWidget* _pageStack = nullptr;
    VeskPreferencesLanguagesWidget* _languagesPage = nullptr;
    VeskPreferencesLogWidget* _logPage = nullptr;
    VeskPreferencesTransferWidget* _transferPage = nullptr;
    VeskPreferencesFileCopyWidget* _fileCopyPage = nullptr;
    VeskPreferencesFileViewerWidget* _fileViewerPage = nullptr;
    VeskPreferencesSyncFolderWidget* _syncFolderPage = nullptr;
    VeskPreferencesAdvancedWidget* _advancedPage = nullptr;
};
