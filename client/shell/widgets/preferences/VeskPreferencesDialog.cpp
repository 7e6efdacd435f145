#include "client/shell/widgets/preferences/VeskPreferencesDialog.h"

#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/widgets/preferences/VeskPreferencesPages.h"
#include "client/shell/widgets/VeskTreeWidget.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// The category texts in the order of the list and of the page stack.
const char* const kCategories[] = {
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "Languages"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "Logging"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "Transfer Control"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "File Copy"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "File Viewer"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "Sync Folder"),
    QT_TRANSLATE_NOOP("VeskPreferencesDialog", "Advanced"),
};

// The settings that no page edits keep what the file holds at the time of
// the save: another window may have changed them (the local pane's
// favorites and histories, say) while the dialog was open.
void keepUnedited(VeskPreferences* edited, const VeskPreferences& stored) {
    edited->setLocalBookmark(stored.localBookmark());
    edited->setAdvancedSessOptionsDisableMultConn(stored.advancedSessOptionsDisableMultConn());
    edited->setAdvancedSessOptionsMcd(stored.advancedSessOptionsMcd());
}

}  // namespace

void VeskPreferencesDialog::s_exec(QWidget* parent) {
    s_exec(QString(), parent);
}

void VeskPreferencesDialog::s_exec(const QString& pageName, QWidget* parent) {
    VeskPreferences* preferences = VeskPersistentUtility::loadPreferences(nullptr);
    if (preferences == nullptr) return;
    auto* dialog = new VeskPreferencesDialog(preferences, pageName, parent);
    dialog->setWindowTitle(tr("Preferences"));
    dialog->exec();
    if (parent != nullptr) {
        dialog->deleteLater();
    } else {
        delete dialog;
    }
}

VeskPreferencesDialog::VeskPreferencesDialog(VeskPreferences* preferences, const QString& pageName, QWidget* parent,
                                             Qt::WindowFlags flags)
    : VeskDialog(parent, flags), _preferences(preferences) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    _preferences->setParent(this);

    _mainLayout = new QGridLayout(this);
    _categoryView = new VeskTreeWidget(this);
    _categoryView->setObjectName(QStringLiteral("categories"));
    _categoryView->setHeaderHidden(true);
    // 20 characters wide and at least 300 pixels high, but as high as the
    // pages beside it: a list of fixed height ended halfway down the
    // window, under an empty grey block.
    _categoryView->setFixedWidth(VeskWidgetUtility::pixelsForCharacters(20, this));
    _categoryView->setMinimumHeight(300);
    _categoryView->setIndentation(0);
    _mainLayout->addWidget(_categoryView, 0, 0, Qt::AlignLeft);

    QTreeWidgetItem* first = nullptr;
    for (const char* category : kCategories) {
        auto* item = new QTreeWidgetItem(_categoryView, QStringList(tr(category)));
        if (first == nullptr && item->text(0) == pageName) first = item;
    }
    if (first == nullptr) first = _categoryView->topLevelItem(0);
    connect(_categoryView, &QTreeWidget::itemSelectionChanged, this,
            &VeskPreferencesDialog::_categoryViewOnItemSelectionChanged);

    _buttonRow = new QHBoxLayout();
    _buttonRow->addStretch();
    _saveButton = new QPushButton(tr("Save"), this);
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    connect(_saveButton, &QPushButton::pressed, this, &VeskPreferencesDialog::_saveButtonOnPressed);
    _buttonRow->addWidget(_saveButton);
    _cancelButton = new QPushButton(tr("Cancel"), this);
    _cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(_cancelButton, &QPushButton::pressed, this, &VeskPreferencesDialog::_cancelButtonOnPressed);
    _buttonRow->addWidget(_cancelButton);
    _mainLayout->addLayout(_buttonRow, 1, 0, 1, 2);

    _languagesPage = new VeskPreferencesLanguagesWidget(_preferences);
    _logPage = new VeskPreferencesLogWidget(_preferences);
    _transferPage = new VeskPreferencesTransferWidget(_preferences);
    _fileCopyPage = new VeskPreferencesFileCopyWidget(_preferences);
    _fileViewerPage = new VeskPreferencesFileViewerWidget(_preferences);
    _syncFolderPage = new VeskPreferencesSyncFolderWidget(_preferences);
    _advancedPage = new VeskPreferencesAdvancedWidget(_preferences);

    _pageArea = new QHBoxLayout();
    _mainLayout->addLayout(_pageArea, 0, 1);
    _pageStack = new QStackedWidget(this);
    for (QWidget* page : std::initializer_list<QWidget*>{_languagesPage, _logPage, _transferPage, _fileCopyPage,
                                                         _fileViewerPage, _syncFolderPage, _advancedPage}) {
        _pageStack->addWidget(page);
    }
    _pageArea->addWidget(_pageStack);
    _pageArea->addStretch();

    _categoryView->setCurrentItem(first);
}

VeskPreferencesDialog::~VeskPreferencesDialog() {
    // The stack took the pages as children; they go first, in category
    // order, while the record they point at still lives.
    delete _languagesPage;
    delete _logPage;
    delete _transferPage;
    delete _fileCopyPage;
    delete _fileViewerPage;
    delete _syncFolderPage;
    delete _advancedPage;
    _preferences = nullptr;
}

void VeskPreferencesDialog::_categoryViewOnItemSelectionChanged() {
    const QTreeWidgetItem* current = _categoryView->currentItem();
    if (current == nullptr) return;
    const QString text = current->text(0);
    for (int i = 0; i < int(std::size(kCategories)); ++i) {
        if (text == tr(kCategories[i])) {
            _pageStack->setCurrentIndex(i);
            return;
        }
    }
}

void VeskPreferencesDialog::_saveButtonOnPressed() {
    if (!_languagesPage->saveButtonOnPressed()) {
        // Closing here would drop every edit without a word: the user is
        // told what is missing, on its page, and nothing is written.
        _categoryView->setCurrentItem(_categoryView->topLevelItem(0));
        QTimer::singleShot(0, this, [this] {
            VeskWidgetUtility::informationEx(this, tr("Preferences"),
                                             tr("Please choose the language of the user interface."),
                                             tr("Nothing has been saved yet."), QMessageBox::Ok, QMessageBox::Ok);
        });
        return;
    }
    const bool saved = _logPage->saveButtonOnPressed() && _transferPage->saveButtonOnPressed() &&
                       _fileCopyPage->saveButtonOnPressed() && _fileViewerPage->saveButtonOnPressed() &&
                       _syncFolderPage->saveButtonOnPressed() && _advancedPage->saveButtonOnPressed();
    if (!saved) {
        reject();
        return;
    }
    // One load-change-save under the repository's lock, so that a change
    // another window makes at the same time is not lost.
    const QString path = VeskPersistentUtility::preferencesPath();
    std::unique_ptr<VeskPersistentLock> lock;
    if (!path.isEmpty()) {
        lock = std::make_unique<VeskPersistentLock>(path);
        std::unique_ptr<VeskPreferences> stored(VeskPersistentUtility::loadPreferences(nullptr));
        if (stored) keepUnedited(_preferences, *stored);
    }
    VeskPersistentUtility::savePreferences(_preferences);
    lock.reset();
    accept();
}

void VeskPreferencesDialog::_cancelButtonOnPressed() {
    reject();
}
