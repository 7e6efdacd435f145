// The session window's local file commands: new folder, permissions,
// rename in place and delete (to the trash or for good). They run at once
// on the GUI thread through the platform's file functions; each shows what
// the file system did and tells a failure with its reason.
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QStyle>
#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/widgets/VeskModalDialog.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/VeskPreferences.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// Takes the error number as an argument instead of reading errno itself, because calls made
// between the failure and the message can overwrite errno. strerror() answers in the locale's
// encoding, hence the conversion from local 8-bit text.
QString reasonOf(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

}  // namespace

// Meant to run once for a widget: connect() does not drop duplicates by default, so a second call
// would run each rename and each delete request twice. In-place renaming has no signal of its own
// here and is picked out of the model's dataChanged.
void VeskSessionWidget::_setupLocalCommands() {
    connect(_localModel, &VeskFileListModel::dataChanged, this, &VeskSessionWidget::_localModelOnDataChanged);
    connect(_localPane->view(), &VeskFileListView::deleteRequested, this,
            &VeskSessionWidget::_localViewOnDeleteRequested);
}

// Joins the name to the folder the model shows at the time of the call, so an item has to belong
// to the present listing. With the folder "/home/u" and the name "a.txt" it gives "/home/u/a.txt".
QString VeskSessionWidget::_localPathOf(const QFileItem* item) const {
    return QDir(_localModel->getWorkingDirectory()).filePath(item->filename());
}

// A local failure is shown with the warning icon, where the text has the
// information box: an information icon on a failure reads as a notice.
void VeskSessionWidget::_localShowFailure(const char* tag, const QString& text, const QString& reason) {
    // The texts hold file names, so they are passed as arguments and never as the format: a name
    // with "%s" in it would otherwise be read as a placeholder. The tag names the calling command
    // and ties the two log lines together.
    qInfo("kob::cmdr::sess_wdgt::%s msg_box title %s text %s", tag, qUtf8Printable(tr("Confirmation")),
          qUtf8Printable(text));
    const int button =
        VeskWidgetUtility::warningEx(this, tr("Confirmation"), text, reason, QMessageBox::Ok, QMessageBox::Ok);
    qInfo("kob::cmdr::sess_wdgt::%s msg_box responded %d", tag, button);
}

void VeskSessionWidget::_localNew() {
    VeskModalDialog<VeskNewTargetFileDialog> dialog(this, tr("New directory name"), QString(), QString(),
                                                    VeskNewTargetFileDialog::NewName, _localModel, _themeFilter, this);
    dialog->setWindowTitle(tr("Create Directory"));
    // An accepted dialog with an empty name ends here without a message, just as a cancelled one
    // does.
    if (!dialog.accepted() || dialog->value().isEmpty()) {
        return;
    }
    _localCreateFolder(dialog->value());
}

void VeskSessionWidget::_localProps(const QModelIndex& index) {
    if (!index.isValid() || !_localPane->view()->hasSingleSelection()) {
        return;
    }
    const QFileItem* item = _localModel->item(index.row());
    if (item == nullptr || item->isToParent()) {
        return;
    }
    const QFileInfo info(_localPathOf(item));
    // Owned here, so that it goes however the command ends.
    VeskModalDialog<VeskRemoteFilePropertiesDialog> dialog(
        this, info.fileName(), info.isDir(), VeskUtility::fileSize(info), VeskUtility::ownerString(info),
        VeskUtility::groupString(info), VeskUtility::permissionsString(info), item->filename(),
        _localModel->getWorkingDirectory(), _localModel->icon(item), _themeFilter, nullptr);
    // Copied before the dialog's answer is asked for, since a new listing can replace the items
    // and leave the pointer dangling. From here on only the name is used to find the entry.
    const QString name = item->filename();
    if (!dialog.accepted() || !(dialog->modesSet() || dialog->modesUnset())) {
        return;
    }
    // The pane may have been listed again while the dialog was open: the
    // entry is found again by its name.
    const QList<QFileItem*>& items = _localModel->items();
    // When the name is no longer listed, the loop runs out and nothing is changed. The modes are
    // read from the dialog here, while it still exists.
    for (int row = 0; row < items.size(); ++row) {
        if (items[row]->filename() == name) {
            _localUpdateProps(_localModel->index(row, 0), dialog->modesSetNumber(), dialog->modesUnsetNumber(),
                              dialog->recursive());
            return;
        }
    }
}

// Returns true only when the directory was made. Each failure except the empty name has been shown
// to the user by then, so a caller need not report it again.
bool VeskSessionWidget::_localCreateFolder(const QString& name) {
    qDebug("kob::cmdr::sess_wdgt::local_create_folder ...");
    if (name.isEmpty()) {
        qDebug("kob::cmdr::sess_wdgt::local_create_folder skipped [name_empty].");
        return false;
    }
    // QDir::filePath() returns an absolute name unchanged, so "/tmp/x" would be created outside
    // the shown folder, and "a/b" would land one level below it. The check has to come before the
    // path is built.
    if (name.contains(QLatin1Char('/')) || name == QLatin1String(".") || name == QLatin1String("..")) {
        _localShowFailure("local_create_folder", tr("The folder '%1' could not be created.").arg(name),
                          tr("A name cannot contain '/' or be '.' or '..'."));
        return false;
    }
    const QString path = QDir(_localModel->getWorkingDirectory()).filePath(name);
    // One level, with the reason of a failure kept.
    const bool made = ::mkdir(QFile::encodeName(path).constData(), 0777) == 0;
    // Saved at once, because refreshLocal() makes file system calls of its own that may change
    // errno. The value means something only when mkdir() failed, and it is read only then. The
    // pane is listed again in both cases, so a folder that was already there comes into view too.
    const int error = errno;
    refreshLocal();
    if (!made) {
        _localShowFailure("local_create_folder", tr("The folder '%1' could not be created.").arg(name),
                          reasonOf(error));
        return false;
    }
    qDebug("kob::cmdr::sess_wdgt::local_create_folder done.");
    return true;
}

// A result of 0 from setPerms() counts as success; anything else is turned into text as a system
// error number. A link is reported in a separate branch, so one call shows at most one box.
void VeskSessionWidget::_localUpdateProps(const QModelIndex& index, quint16 setModes, quint16 unsetModes,
                                          bool recursive) {
    if (!index.isValid()) {
        qDebug("kob::cmdr::sess_wdgt::local_update_props skipped [index_invalid].");
        return;
    }
    QFileItem* item = _localModel->item(index.row());
    if (item == nullptr) {
        qDebug("kob::cmdr::sess_wdgt::local_update_props skipped [null_file_item].");
        return;
    }
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!prefs) {
        qDebug("kob::cmdr::sess_wdgt::local_update_props skipped [null_prefs].");
        return;
    }
    if (setModes == 0 && unsetModes == 0) {
        return;
    }
    const QString path = _localPathOf(item);
    const int error = VeskUtility::setPerms(QFileInfo(path), setModes, unsetModes, recursive,
                                            prefs->fileViewerShowHiddenFiles(), prefs->fileViewerShowSystemFiles());
    // The pane shows the bits the file has now, not the ones asked for.
    item->setModes(VeskUtility::permissionsString(QFileInfo(path)));
    const QModelIndex cell = _localModel->index(index.row(), VeskFileListModel::COL_MODES);
    // This signal also reaches _localModelOnDataChanged, which stops at the empty pending name
    // when no rename is waiting.
    emit _localModel->dataChanged(cell, cell, {});
    if (error != 0) {
        _localShowFailure(
            "local_update_props",
            recursive ? tr("The permissions of '%1' or of entries below it could not be changed.").arg(item->filename())
                      : tr("The permissions of '%1' could not be changed.").arg(item->filename()),
            reasonOf(error));
    } else if (QFileInfo(path).isSymLink()) {
        _localShowFailure("local_update_props",
                          tr("'%1' is a symbolic link: its permissions were not changed.").arg(item->filename()),
                          QString());
    }
}

// Runs for each change of the model, including those this class emits itself. A pending name on
// the item in the top row is what tells a finished edit from a mere repaint.
void VeskSessionWidget::_localModelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                                 const QList<int>&) {
    qDebug("kob::cmdr::sess_wdgt::local_model_on_data_changed ...");
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        qDebug("kob::cmdr::sess_wdgt::local_model_on_data_changed skipped [index_invalid].");
        return;
    }
    const QFileItem* item = _localModel->item(topLeft.row());
    if (item == nullptr || item->filenameToRename().isEmpty()) {
        qDebug("kob::cmdr::sess_wdgt::local_model_on_data_changed skipped [to_rename_empty].");
        return;
    }
    _localRename(topLeft);
    qDebug("kob::cmdr::sess_wdgt::local_model_on_data_changed done.");
}

// The pending name on the item is the input, not an argument. The disk is changed first and the
// item only after that succeeded, so the pane does not show a name the file never got.
void VeskSessionWidget::_localRename(const QModelIndex& index) {
    qDebug("kob::cmdr::sess_wdgt::local_rename ...");
    if (!index.isValid()) {
        qDebug("kob::cmdr::sess_wdgt::local_rename skipped [index_invalid].");
        return;
    }
    if (!_localPane->view()->hasSingleSelection()) {
        qDebug("kob::cmdr::sess_wdgt::local_rename skipped [not_single_selected].");
        return;
    }
    QFileItem* item = _localModel->item(index.row());
    if (item == nullptr || item->isToParent()) {
        qDebug("kob::cmdr::sess_wdgt::local_rename skipped [to_parent].");
        return;
    }
    const QString from = item->filename(), to = item->filenameToRename();
    if (to.isEmpty() || to == from) {
        qDebug("kob::cmdr::sess_wdgt::local_rename skipped [empty_or_same_name].");
        // Cleared so that the next dataChanged for this row does not start a rename again.
        item->setFilenameToRename(QString());
        return;
    }
    const QDir folder(_localModel->getWorkingDirectory());
    if (to.contains(QLatin1Char('/')) || to == QLatin1String(".") || to == QLatin1String("..")) {
        _localShowFailure("local_rename", tr("'%1' could not be renamed to '%2'.").arg(from, to),
                          tr("A name cannot contain '/' or be '.' or '..'."));
        return;
    }
    QFile file(folder.filePath(from));
    // QFile::rename() does not overwrite: if the new name is taken it returns false, and the
    // existing file stays as it is.
    if (!file.rename(folder.filePath(to))) {
        qInfo("kob::cmdr::sess_wdgt::local_rename failed.");
        // The item keeps the typed name as its pending one.
        _localShowFailure("local_rename", tr("'%1' could not be renamed to '%2'.").arg(from, to), file.errorString());
        return;
    }
    // Has to come before the emit, which leads straight back into _localModelOnDataChanged: with
    // the old name and the pending one still in place, the rename would be tried a second time.
    // Sorting comes last because it can move the row that the index refers to.
    item->fixRename();
    const QModelIndex cell = _localModel->index(index.row(), VeskFileListModel::COL_NAME);
    emit _localModel->dataChanged(cell, cell, {});
    _localModel->resort();
    qDebug("kob::cmdr::sess_wdgt::local_rename done (%s -> %s).", qUtf8Printable(from), qUtf8Printable(to));
}

// Returns an empty string on success, otherwise the sentence to show, with the cause in reason. It
// opens no box itself, which leaves the caller free to go on with the next entry.
QString VeskSessionWidget::_localRemoveEntry(const QString& path, bool toTrash, QString& reason) {
    const QFileInfo info(path);
    QFile file(path);
    if (toTrash) {
        if (file.moveToTrash()) return QString();
        reason = file.errorString();
        return VeskUtility::formatMoveToTrashFailed(info.fileName());
    }
    // A link, to a folder too, is removed itself: its target stays as it
    // is.
    if (info.isDir() && !info.isSymLink()) {
        if (QDir(path).removeRecursively()) return QString();
        // exists() follows links too and is false for a dangling one, so a link is asked for
        // separately. If nothing is left at the path, no reason is given.
        reason = QFileInfo::exists(path) || QFileInfo(path).isSymLink()
                     ? tr("Entries below it could not be removed; the pane shows what is left.")
                     : QString();
        return VeskUtility::formatRemoveDirFailed(info.fileName());
    }
    if (file.remove()) return QString();
    reason = file.errorString();
    return VeskUtility::formatRemoveFileFailed(info.fileName());
}

void VeskSessionWidget::_localDelete() {
    const std::unique_ptr<VeskPreferences> prefs(VeskPersistentUtility::loadPreferences(nullptr));
    if (!prefs) {
        return;
    }
    const QList<QFileItem*> items = _localPane->view()->querySelectedPaths();
    if (items.isEmpty()) {
        return;
    }
    // The paths first: the boxes run the event loop, which may list the
    // pane again and replace its items.
    QStringList paths;
    for (const QFileItem* item : items) paths << _localPathOf(item);
    // Read once, before the question, so that the deletion does what the question said even if the
    // preference changes while the box is open.
    const bool trash = prefs->fileViewerUseTrashOnLocal();
    QString question;
    if (trash) {
        question =
            items.size() > 1
                ? tr("Are you sure you want to move %1 selected files to the trash (recycle bin)?").arg(items.size())
                : tr("Are you sure you want to move the file '%1' to the trash (recycle bin)?")
                      .arg(items.first()->filename());
    } else {
        question = items.size() > 1
                       ? tr("Are you sure you want to delete %1 selected files?").arg(items.size())
                       : tr("Are you sure you want to delete the file '%1'?").arg(items.first()->filename());
    }
    qInfo("kob::cmdr::sess_wdgt::local_delete msg_box title %s text %s", qUtf8Printable(tr("Confirmation")),
          qUtf8Printable(question));
    const int button = VeskWidgetUtility::informationEx(this, tr("Confirmation"), question, QString(),
                                                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    qInfo("kob::cmdr::sess_wdgt::local_delete msg_box responded %d", button);
    // Anything but OK, such as Cancel, leaves the files untouched.
    if (button != QMessageBox::Ok) {
        return;
    }
    // A failure does not stop the loop: with three paths and the second one failing, the third is
    // still tried, and one box is shown. Only the copied paths are used here, because each failure
    // box runs the event loop again.
    for (const QString& path : paths) {
        QString reason;
        const QString failure = _localRemoveEntry(path, trash, reason);
        if (!failure.isEmpty()) {
            _localShowFailure("local_delete", failure, reason);
        }
    }
    refreshLocal();
}

void VeskSessionWidget::_localViewOnDeleteRequested() {
    _localDelete();
}
