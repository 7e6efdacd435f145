// The session window's commands on remote entries: rename in place, move,
// duplicate, delete, create link, new folder, properties and the
// resolution of links. The GUI thread checks the input and asks the user;
// each command then runs as one operation on the session's queue thread,
// and its result comes back to the GUI thread, which updates the pane.
#include <QDebug>
#include <QMessageBox>
#include <QMetaObject>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyle>
#include <cstdio>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrTransferOptions.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/KobZyrRemoteFile.h"
#include "client/files/QFileItem.h"
#include "client/files/VeskFileListModel.h"
#include "client/session/widgets/dialogs/VeskNewTargetFileDialog.h"
#include "client/session/widgets/dialogs/VeskRemoteFilePropertiesDialog.h"
#include "client/files/widgets/VeskFileListView.h"
#include "client/session-operations/VeskSessionSequentialOperation.h"
#include "client/session/VeskSession.h"
#include "client/session/widgets/VeskFilePane.h"
#include "client/session/widgets/VeskSessionThemeFilter.h"
#include "client/session/widgets/VeskSessionWidget.h"
#include "client/shell/widgets/VeskModalDialog.h"
#include "client/shell/VeskUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

namespace {

// The folder a command's body read again, for its result handler on the
// GUI thread; items it did not take are freed with it.
struct RemoteListing {
    QString folder;
    QList<QFileItem*> items;
    VeskFileListModel::RemoteListing read;
    ~RemoteListing() { qDeleteAll(items); }
};

}  // namespace

bool VeskSessionWidget::_registerRemoteCommand(VeskSessionSequentialOperation* operation,
                                               std::function<void()> onPerformed) {
    // Connected before the queue may run it, so that no result is lost.
    connect(operation, &VeskSessionSequentialOperation::fileSystemExceptionThrown, this,
            &VeskSessionWidget::_onFileSystemExceptionThrown);
    connect(operation, &VeskSessionSequentialOperation::performed, this,
            [onPerformed = std::move(onPerformed)](VeskSessionSequentialOperation* performed) {
                // The handler may open a dialog, during which the queue goes
                // on and frees the operation with this connection: it runs
                // from a copy.
                const std::function<void()> handler = onPerformed;
                performed->finish();
                if (handler) {
                    handler();
                }
            });
    if (_sequentialOperationQueue->registerOperation(operation)) {
        return true;
    }
    _showDialogSeqOperationRejected(operation);
    delete operation;
    return false;
}

bool VeskSessionWidget::_showDialogSeqOperationRejected(VeskSessionSequentialOperation* op) {
    qDebug("kob::cmdr::sess_wdgt::show_dlg_seq_op_rejected ...");
    if (op == nullptr) {
        qDebug("kob::cmdr::sess_wdgt::show_dlg_seq_op_rejected skipped [op_null].");
        return false;
    }
    // Only the very same request repeated within a second goes unsaid;
    // every other refusal is explained.
    if (!op->shouldShowRegisterRejectionDialog()) {
        qDebug("kob::cmdr::sess_wdgt::show_dlg_seq_op_rejected skipped [should_not_show_dlg].");
        return false;
    }
    const QString title = VeskUtility::formatSeqOperationRejectedTitle(op->displayName());
    const QString text = VeskUtility::formatSeqOperationRejected(op->causeRegisteringRejectionOperationName(),
                                                                 op->causeRegisteringRejectionOperationDisplayName());
    qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::show_dlg_seq_op_rejected msg_box title " << title << " text "
                                << text;
    const int answer =
        VeskWidgetUtility::informationEx(this, title, text, QString(), QMessageBox::Ok, QMessageBox::NoButton);
    qInfo("kob::cmdr::sess_wdgt::show_dlg_seq_op_rejected msg_box responded %d.", answer);
    return true;
}

void VeskSessionWidget::_onFileSystemExceptionThrown(const QString& title, const QString& text, bool lost) {
    // A loss the session has told already (the engine's own notice came
    // first) gets no second box.
    if (lost && !_session->isConnected()) {
        qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::on_fs_except_thrown skipped [loss_told] " << text;
        return;
    }
    qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::on_fs_except_thrown msg_box title " << title << " text "
                                << text;
    // While this box tells of a lost connection, the engine's own loss
    // notice adds no second one.
    if (lost) ++_lossesBeingTold;
    // The box runs an event loop of its own, in which the window may close
    // and go.
    const QPointer<VeskSessionWidget> self(this);
    VeskMessageBox::_showNewMessageBox(this, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
    if (self.isNull()) return;
    if (lost) --_lossesBeingTold;
    if (lost && _session->isConnected()) {
        emit disconnected(this);
    }
    _hideRemoteBookmark();
}

void VeskSessionWidget::_onEngineLost(const QString& text) {
    // The box leads with what happened and what to do; the engine client's
    // own words for the broken channel ("IPC receiver is finished
    // unexpectedly.") are the detail, which tells the user nothing.
    const qsizetype split = text.indexOf(QStringLiteral("\n\n"));
    _onConnectionLost(split < 0 ? text : text.left(split), split < 0 ? QString() : text.mid(split + 2));
}

void VeskSessionWidget::_onConnectionLost(const QString& text, const QString& detail) {
    if (_closing || !_session->isConnected() || _lossesBeingTold > 0) {
        return;
    }
    qInfo().noquote() << "kob::cmdr::sess_wdgt::on_fs_exception_thrown msg_box title " << tr("Session error")
                      << " text " << text;
    // Disconnected first: the pane says "Not Connected" and shows Reconnect
    // while the box, which holds nothing up, says why.
    _hideRemoteBookmark();
    emit disconnected(this);
    auto* box = new QMessageBox(QMessageBox::Critical, tr("Session error"), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("connectionLostBox"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("Reconnect connects the session again."));
    if (!detail.isEmpty()) box->setDetailedText(detail);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

QFileItem* VeskSessionWidget::_remoteSingleItem(const QModelIndex& index) const {
    if (!index.isValid() || !_remotePane->view()->hasSingleSelection()) {
        return nullptr;
    }
    QFileItem* item = _remoteModel->item(index.row());
    return item == nullptr || item->isToParent() ? nullptr : item;
}

void VeskSessionWidget::_remoteShowListing(const char* tag, const QString& folder, QList<QFileItem*>& items,
                                           const VeskFileListModel::RemoteListing& listing) {
    qDebug("kob::cmdr::sess_wdgt::%s ...", tag);
    qDebug("kob::cmdr::sess_wdgt::%s files=%ld.", tag, static_cast<long>(items.size()));
    _onRemoteListed(folder, std::exchange(items, {}), listing, QString());
    qDebug("kob::cmdr::sess_wdgt::%s done.", tag);
}

// ---- Rename in place ----

void VeskSessionWidget::_remoteModelOnDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                                                  const QList<int>&) {
    if (!topLeft.isValid() || !bottomRight.isValid()) {
        return;
    }
    const QFileItem* item = _remoteModel->item(topLeft.row());
    if (item == nullptr || item->filenameToRename().isEmpty()) {
        return;
    }
    _runHandlingFailure("kob::cmdr::sess_wdgt::remote_mdl_on_data_changed", tr("Session error"),
                        [this, topLeft] { _remoteRename(topLeft); });
}

void VeskSessionWidget::_remoteRename(const QModelIndex& index) {
    QFileItem* item = index.isValid() ? _remoteModel->item(index.row()) : nullptr;
    if (item == nullptr || item->isToParent()) {
        return;
    }
    const QString from = item->filename(), to = item->filenameToRename();
    // A rename not carried out leaves no pending name behind, so that a
    // later change of the row does not try it again.
    item->setFilenameToRename(QString());
    if (to.isEmpty() || to == from || !_remotePane->view()->hasSingleSelection()) {
        return;
    }
    if (_remoteModel->find(to)) {
        const QString title = tr("Confirmation"), text = VeskUtility::formatRenamingDestinationAlreadyExists(to);
        qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::remote_rename msg_box title " << title << " text "
                                    << text;
        VeskWidgetUtility::informationEx(this, title, text, QString(), QMessageBox::Ok, QMessageBox::NoButton);
        return;
    }
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("renamefile"), VeskUtility::formatRenameOpDisplayName(), "kob::cmdr::renamefile_op",
        from + QLatin1Char('\n') + to,
        [this, from = from.toStdString(), to = to.toStdString(), askedIn = _remoteModel->getWorkingDirectory()] {
            qDebug("kob::cmdr::sess_wdgt::perf_rename_op %s -> %s ...", from.c_str(), to.c_str());
            return _session->runCommandIn(askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.renameFile(from, to); });
        },
        this);
    const QPersistentModelIndex kept(index.siblingAtColumn(0));
    _registerRemoteCommand(op, [this, kept, from, to, folder = _remoteModel->getWorkingDirectory()] {
        qDebug("kob::cmdr::sess_wdgt::on_rename_performed ...");
        _remoteModel->updateCacheItemFilename(folder, from, to);
        QFileItem* renamed = kept.isValid() ? _remoteModel->item(kept.row()) : nullptr;
        if (renamed == nullptr || renamed->filename() != from) {
            qDebug("kob::cmdr::sess_wdgt::on_rename_performed not_affected [file_item_null].");
            return;
        }
        renamed->setFilenameToRename(to);
        renamed->fixRename();
        emit _remoteModel->dataChanged(kept, kept);
        _remoteModel->resort();
        qDebug("kob::cmdr::sess_wdgt::on_rename_performed done.");
    });
}

// ---- Commands that change the folder ----

void VeskSessionWidget::_remoteMove(const QModelIndex& index) {
    const QList<QFileItem*> selected = _remotePane->view()->querySelectedPaths();
    if (!index.isValid() || selected.isEmpty()) {
        return;
    }
    // The names and their folder before the dialog, whose event loop may
    // list the pane again.
    const QString askedIn = _remoteModel->getWorkingDirectory();
    std::list<std::string> names;
    for (const QFileItem* item : selected) {
        names.push_back(item->filename().toStdString());
    }
    VeskModalDialog<VeskNewTargetFileDialog> dialog(this, tr("Move destination file/dir name"), QString(), QString(),
                                                    VeskNewTargetFileDialog::Destination, _remoteModel, _themeFilter,
                                                    this);
    dialog->setWindowTitle(tr("Move files"));
    if (!dialog.accepted() || dialog->value().isEmpty()) {
        return;
    }
    auto listing = std::make_shared<RemoteListing>();
    const std::string destination = dialog->value().toStdString();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("mvfiles"), VeskUtility::formatMoveToOpDisplayName(false), "kob::cmdr::mvfiles_op",
        dialog->value(),
        [this, names, destination, listing, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_mvfiles_op %zu files -> %s ...", names.size(), destination.c_str());
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.moveFiles(&names, destination); }, &listing->folder,
                &listing->items, &listing->read);
        },
        this);
    // The destination's own listing is read again on its next visit.
    const QString destinationFolder = VeskUtility::makeCachePath(dialog->value(), _remoteModel->getWorkingDirectory());
    _registerRemoteCommand(op, [this, listing, destinationFolder, destination = dialog->value()] {
        _remoteModel->clearCache(destinationFolder, false);
        qDebug().noquote() << "kob::cmdr::sess_wdgt::on_mvfiles_performed cache_cleared (" + destinationFolder +
                                  ", dest " + destination + ")";
        _remoteShowListing("on_mvfiles_performed", listing->folder, listing->items, listing->read);
    });
}

void VeskSessionWidget::_remoteDuplicate(const QModelIndex& index) {
    const QFileItem* item = _remoteSingleItem(index);
    if (item == nullptr) {
        return;
    }
    const bool folder = item->isDirectory();
    // The name and its folder before the dialog, whose event loop may list
    // the pane again.
    const QString sourceName = item->filename(), askedIn = _remoteModel->getWorkingDirectory();
    VeskModalDialog<VeskNewTargetFileDialog> dialog(this, folder ? tr("New directory name") : tr("New file name"),
                                                    QString(), QString(), VeskNewTargetFileDialog::NewName,
                                                    _remoteModel, _themeFilter, this);
    dialog->setWindowTitle(folder ? tr("Duplicate directory") : tr("Duplicate file"));
    if (!dialog.accepted() || dialog->value().isEmpty()) {
        return;
    }
    auto listing = std::make_shared<RemoteListing>();
    const std::string source = sourceName.toStdString(), destination = dialog->value().toStdString();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("cp_file"), VeskUtility::formatDuplicateOpDisplayName(false), "kob::cmdr::cpfile_op",
        sourceName + QLatin1Char('\n') + dialog->value(),
        [this, source, destination, listing, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_cp_file_op %s -> %s ...", source.c_str(), destination.c_str());
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.copyFile(source, destination); }, &listing->folder,
                &listing->items, &listing->read);
        },
        this);
    op->setPerformedDetail([listing] { return " (files=" + std::to_string(listing->items.size()) + ")"; });
    _registerRemoteCommand(op, [this, listing] {
        _remoteShowListing("on_cp_file_performed", listing->folder, listing->items, listing->read);
    });
}

void VeskSessionWidget::_remoteDelete() {
    const QList<QFileItem*> listed = _remotePane->view()->querySelectedPaths();
    if (listed.isEmpty()) {
        return;
    }
    // Each name from the server names one entry of the folder, as for a
    // download; the others are not sent. The names and their folder first:
    // a box runs the event loop, which may list the pane again and delete
    // the items.
    const QString askedIn = _remoteModel->getWorkingDirectory();
    QStringList refused;
    const QList<QFileItem*> selected = QFileItem::plainNamed(listed, refused);
    std::list<std::string> names;
    QStringList key;
    for (const QFileItem* item : selected) {
        names.push_back(item->filename().toStdString());
        key << item->filename();
    }
    if (!refused.isEmpty()) {
        qInfo("kob::cmdr::sess_wdgt::remote_delfiles skipped [%lld names not plain].",
              static_cast<long long>(refused.size()));
        _localShowFailure("remote_delfiles",
                          tr("Some names from the server are no plain file names; they were not deleted."),
                          refused.join(QLatin1Char('\n')));
    }
    if (key.isEmpty()) {
        return;
    }
    const QString question = key.size() == 1 ? tr("Are you sure you want to delete the file '%1'?").arg(key.front())
                                             : tr("Are you sure you want to delete %1 selected files?").arg(key.size());
    const QString title = tr("Confirmation");
    qInfo().noquote().nospace() << "kob::cmdr::sess_wdgt::remote_delfiles msg_box title " << title << " text "
                                << question;
    const int answer = VeskWidgetUtility::informationEx(this, title, question, QString(),
                                                        QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    qInfo("kob::cmdr::sess_wdgt::remote_delfiles msg_box responded %d.", answer);
    if (answer != QMessageBox::Ok) {
        return;
    }
    auto listing = std::make_shared<RemoteListing>();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("delfiles"), VeskUtility::formatDeleteOpDisplayName(), "kob::cmdr::delfiles_op",
        key.join(QLatin1Char('\n')),
        [this, names, listing, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_delete_op (targets=%ld) ...", static_cast<long>(names.size()));
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.deleteFiles(&names); }, &listing->folder,
                &listing->items, &listing->read);
        },
        this);
    op->setPerformedDetail([listing] {
        return " (files=" + std::to_string(listing->items.size()) +
               ", cache=" + std::to_string(listing->read.fromCache ? 1 : 0) + ")";
    });
    _registerRemoteCommand(op, [this, listing, key, askedIn] {
        // A deleted folder's listings, and those below it, are gone.
        for (const QString& name : key) {
            _remoteModel->clearCache(VeskUtility::makeCachePath(name, askedIn), true);
        }
        _remoteShowListing("on_delete_performed", listing->folder, listing->items, listing->read);
    });
}

void VeskSessionWidget::_remoteCreateLink(const QModelIndex& index) {
    const QFileItem* item = _remoteSingleItem(index);
    if (item == nullptr) {
        return;
    }
    // A link to a folder is itself a link: it may be hard-linked like a file.
    const bool folder = item->isDirectory();
    const QString askedIn = _remoteModel->getWorkingDirectory();
    VeskModalDialog<VeskNewTargetFileDialog> dialog(
        this, tr("New link name"), QString(), item->filename(),
        folder ? VeskNewTargetFileDialog::DirectoryLink : VeskNewTargetFileDialog::FileLink, _remoteModel, _themeFilter,
        this);
    dialog->setWindowTitle(folder ? tr("Create Symbolic Link") : tr("Create Link"));
    if (!dialog.accepted() || dialog->value().isEmpty() || dialog->target().isEmpty()) {
        return;
    }
    // A link to a folder is always symbolic.
    const bool symbolic = folder || !dialog->hardLink();
    auto listing = std::make_shared<RemoteListing>();
    const std::string target = dialog->target().toStdString(), linkName = dialog->value().toStdString();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("mklnk"), VeskUtility::formatCreateLinkOpDisplayName(false), "kob::cmdr::mklnk_op",
        dialog->target() + QLatin1Char('\n') + dialog->value(),
        [this, target, linkName, symbolic, listing, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_create_link_op %s -> %s, symbolic=%s ...", target.c_str(),
                   linkName.c_str(), symbolic ? "true" : "false");
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.createLink(linkName, target, symbolic); },
                &listing->folder, &listing->items, &listing->read);
        },
        this);
    _registerRemoteCommand(op, [this, listing] {
        _remoteShowListing("on_create_link_performed", listing->folder, listing->items, listing->read);
    });
}

void VeskSessionWidget::_remoteNew() {
    const QString askedIn = _remoteModel->getWorkingDirectory();
    VeskModalDialog<VeskNewTargetFileDialog> dialog(this, tr("New directory name"), QString(), QString(),
                                                    VeskNewTargetFileDialog::NewName, _remoteModel, _themeFilter, this);
    dialog->setWindowTitle(tr("Create Directory"));
    if (!dialog.accepted() || dialog->value().isEmpty()) {
        return;
    }
    auto listing = std::make_shared<RemoteListing>();
    const std::string name = dialog->value().toStdString();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("mkdir"), VeskUtility::formatCreateDirectoryOpDisplayName(false), "kob::cmdr::mkdir_op",
        dialog->value(),
        [this, name, listing, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_mkdir_op %s ...", name.c_str());
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.createDirectory(name); }, &listing->folder,
                &listing->items, &listing->read);
        },
        this);
    _registerRemoteCommand(op, [this, listing] {
        _remoteShowListing("on_create_dir_performed", listing->folder, listing->items, listing->read);
    });
}

// ---- Properties ----

void VeskSessionWidget::_remoteProps(const QModelIndex& index) {
    const QFileItem* item = _remoteSingleItem(index);
    if (item == nullptr) {
        return;
    }
    const QString name = item->filename(), askedIn = _remoteModel->getWorkingDirectory();
    // The entry is read afresh; the record passes to the result handler.
    auto record = std::make_shared<std::unique_ptr<fs::KobZyrRemoteFile>>();
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("read_file"), VeskUtility::formatShowPropertyOpDisplayName(), "kob::cmdr::read_file_op", name,
        [this, path = name.toStdString(), record, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_read_file_op %s ...", path.c_str());
            fs::KobZyrRemoteFile* read = nullptr;
            const bool done =
                _session->runCommandIn(askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.statFile(path, read); });
            record->reset(read);
            return done && read != nullptr;
        },
        this);
    op->setPerformedDetail([record] {
        char detail[48];
        std::snprintf(detail, sizeof detail, " (remoteFile=%p)", static_cast<const void*>(record->get()));
        return std::string(detail);
    });
    const QPersistentModelIndex kept(index.siblingAtColumn(0));
    _registerRemoteCommand(op, [this, kept, name, record, askedIn] {
        qDebug("kob::cmdr::sess_wdgt::on_read_file_performed ...");
        QFileItem* shown = kept.isValid() ? _remoteModel->item(kept.row()) : nullptr;
        if (shown == nullptr || shown->filename() != name || !*record) {
            qDebug("kob::cmdr::sess_wdgt::on_read_file_performed not_affected [file_item_null].");
            return;
        }
        // The icon the pane shows for the entry (a link's with its emblem).
        VeskModalDialog<VeskRemoteFilePropertiesDialog> dialog(
            this, **record, name, _remoteModel->getWorkingDirectory(), _remoteModel->icon(shown), _themeFilter, this);
        if (!dialog.accepted()) {
            qDebug("kob::cmdr::sess_wdgt::on_read_file_performed dialog_result 0.");
            return;
        }
        qDebug("kob::cmdr::sess_wdgt::on_read_file_performed dialog_result 1 (modes_set %s modes_unset %s).",
               dialog->modesSet() ? "true" : "false", dialog->modesUnset() ? "true" : "false");
        if (!dialog->modesSet() && !dialog->modesUnset()) {
            qDebug("kob::cmdr::sess_wdgt::on_read_file_performed skipped [not_changed].");
            return;
        }
        const fs::KobZyrModificationOptions options(dialog->recursive(), dialog->modesSet(), dialog->modesSetNumber(),
                                                    dialog->modesUnset(), dialog->modesUnsetNumber());
        qDebug().noquote() << "kob::cmdr::sess_wdgt::on_read_file_performed emit_chfileprop (filename " << name << ").";
        _onChangeFilePropertiesRequested(name, record->release(), options, QModelIndex(kept), askedIn);
        qDebug("kob::cmdr::sess_wdgt::on_read_file_performed done.");
    });
}

void VeskSessionWidget::_onChangeFilePropertiesRequested(const QString& filename,
                                                         const fs::KobZyrRemoteFile* remoteFile,
                                                         const fs::KobZyrModificationOptions& remoteModOpts,
                                                         const QModelIndex& index, const QString& askedIn) {
    // The operation owns the record from here.
    std::shared_ptr<const fs::KobZyrRemoteFile> record(remoteFile);
    qDebug().noquote() << "kob::cmdr::sess_wdgt::on_chfileprop_requested filename " << filename << " dir "
                       << (record && record->isDirectory()) << " modes_set " << remoteModOpts.modeSet() << " ("
                       << QString::number(remoteModOpts.modeSetNumber(), 8) << ") modes_unset "
                       << remoteModOpts.modeUnset() << " (" << QString::number(remoteModOpts.modeUnsetNumber(), 8)
                       << ")";
    const fs::KobZyrModificationOptions options = remoteModOpts;
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("chfileprop"), VeskUtility::formatSavePropertyOpDisplayName(), "kob::cmdr::chfileprop_op",
        filename,
        [this, path = filename.toStdString(), record, options, askedIn] {
            qDebug("kob::cmdr::sess_wdgt::perf_chfileprop_op %s ...", path.c_str());
            return _session->runCommandIn(
                askedIn, [&](fs::KobZyrFileSystem& fsys) { fsys.changeFileProperties(path, record.get(), options); });
        },
        this);
    const QPersistentModelIndex kept(index.siblingAtColumn(0));
    _registerRemoteCommand(op, [this, kept, filename, options, folder = askedIn] {
        qDebug("kob::cmdr::sess_wdgt::on_chfileprop_performed ...");
        if (options.recursive()) {
            _remoteModel->clearCache(VeskUtility::makeCachePath(filename, folder), true);
        }
        QFileItem* item = kept.isValid() ? _remoteModel->item(kept.row()) : nullptr;
        if (item == nullptr || item->filename() != filename) {
            qDebug("kob::cmdr::sess_wdgt::on_chfileprop_performed not_affected [file_item_null].");
            return;
        }
        item->updateModes(options.modeSet(), options.modeSetNumber(), options.modeUnset(), options.modeUnsetNumber());
        _remoteModel->updateCacheItemModes(folder, filename, item->modes());
        const QModelIndex cell = kept.sibling(kept.row(), VeskFileListModel::COL_MODES);
        emit _remoteModel->dataChanged(cell, cell);
        qDebug("kob::cmdr::sess_wdgt::on_chfileprop_performed done.");
    });
}

// ---- Links ----

void VeskSessionWidget::_remoteResolveSymlinks(const QModelIndex& index, bool openAfter) {
    struct Link {
        QString name;
        std::string path, target;
        bool folder = false, dead = false;
    };
    auto links = std::make_shared<std::vector<Link>>();
    const QString folder = _remoteModel->getWorkingDirectory();
    auto add = [&](const QFileItem* item) {
        if (item == nullptr || !item->isSymLink() || item->isSymLinkResolved() || item->isSymLinkDead()) {
            return;
        }
        QString target = item->symLinkTo();
        if (!target.startsWith(QLatin1Char('/'))) {
            target = VeskUtility::ensureEndingUnixPathSeparator(folder) + target;
        }
        links->push_back({item->filename(), item->filename().toStdString(), target.toStdString()});
    };
    if (index.isValid()) {
        add(_remoteSingleItem(index));
    } else {
        for (const QFileItem* item : _remoteModel->items()) {
            add(item);
        }
    }
    if (links->empty()) {
        return;
    }
    auto* op = new VeskSessionCallOperation(
        QStringLiteral("resolvesymlinks"), VeskUtility::formatResolveSymlinkOpDisplayName(),
        "kob::cmdr::resolve_symlinks_op", index.isValid() ? links->front().name : QString(),
        [this, links] {
            return _session->runCommand([&](fs::KobZyrFileSystem& fsys) {
                for (Link& link : *links) {
                    VeskSession::resolveLink(fsys, link.target, link.folder, link.dead);
                    qDebug("kob::cmdr::sess_wdgt::perf_resolve_symlinks_op %s -> %s (folder=%d, dead=%d).",
                           link.path.c_str(), link.target.c_str(), link.folder ? 1 : 0, link.dead ? 1 : 0);
                }
            });
        },
        this);
    const bool all = !index.isValid();
    _registerRemoteCommand(op, [this, links, folder, openAfter, all] {
        qDebug("kob::cmdr::sess_wdgt::on_resolve_symlinks_performed ...");
        qDebug(all ? "kob::cmdr::sess_wdgt::on_resolve_symlinks_performed update all ..."
                   : "kob::cmdr::sess_wdgt::on_resolve_symlinks_performed update by index ...");
        for (const Link& link : *links) {
            for (int row = 0; row < _remoteModel->rowCount(); ++row) {
                QFileItem* item = _remoteModel->item(row);
                if (item->filename() != link.name || !item->isSymLink()) {
                    continue;
                }
                VeskSession::setLinkTarget(*item, link.folder, link.dead);
                _remoteModel->updateCacheItemSymlinkInfo(folder, link.name, item->typeSymLinkTo(),
                                                         item->typeSymLinkToDisplayName(), link.dead);
                emit _remoteModel->dataChanged(_remoteModel->index(row, 0),
                                               _remoteModel->index(row, _remoteModel->columnCount() - 1));
            }
        }
        _remoteSetupCommandMenu(false);
        _remoteUpdateCommandMenuState();
        if (openAfter && links->size() == 1 && links->front().folder && !links->front().dead &&
            _remoteModel->getWorkingDirectory() == folder) {
            navigateRemote(links->front().name);
        }
        qDebug("kob::cmdr::sess_wdgt::on_resolve_symlinks_performed done.");
    });
}

// ---- Touch ----

void VeskSessionWidget::pushTouchOperation() {
    qDebug("kob::cmdr::sess_wdgt::push_touch_op ...");
    auto* op = new VeskSessionTouchOperation(
        [this] {
            try {
                if (!_session->runCommand([](fs::KobZyrFileSystem& fsys) { fsys.touch(); })) {
                    qDebug("kob::cmdr::sess_wdgt::perf_touch_op skipped [disconnected].");
                }
            } catch (const fs::KobFileSystemException& e) {
                qInfo("kob::cmdr::sess_wdgt::perf_touch_op aborted [fs_exception, %s].", e.what());
                // Only an engine that is gone is no longer swallowed: the
                // session ends and the user is told, rather than the
                // keep-alive failing every second unseen.
                if (e.disconnected()) {
                    const QString text = QString::fromUtf8(e.what());
                    QMetaObject::invokeMethod(
                        this, [this, text] { _onConnectionLost(text); }, Qt::QueuedConnection);
                }
            } catch (const std::exception& e) {
                qInfo("kob::cmdr::sess_wdgt::perf_touch_op aborted [std_exception, %s].", e.what());
            } catch (...) {
                qInfo("kob::cmdr::sess_wdgt::perf_touch_op aborted [thrown].");
            }
        },
        this);
    if (!_sequentialOperationQueue->registerOperation(op)) {
        qDebug() << "kob::cmdr::sess_wdgt::push_touch_op skipped " << op->name() << op->id();
        delete op;
        return;
    }
    qDebug("kob::cmdr::sess_wdgt::push_touch_op done.");
}
