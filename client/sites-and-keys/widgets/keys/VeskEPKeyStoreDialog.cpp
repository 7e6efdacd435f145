/*
 * Lists the registered keys and lets the user generate, import, export, edit and delete them.
 * Pressing a row fills the information area and enables the buttons that act on a key; each of
 * these then reads the view's current index, whose internal pointer is the key record. Changes go
 * through the model, followed by a save. An import runs in two halves: the button handler reads
 * the file, asks for a passphrase if needed and starts a worker, and _imported stores the key or
 * explains the failure. The flags answered_, cancelled_, importCancelled_ and importEncrypted_
 * carry what happened from the first half to the second.
 */
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyManagementDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListModel.h"
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListView.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyPassphraseInputDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyWindowFlags.h"
#include "client/sites-and-keys/widgets/keys/VeskSecretText.h"

namespace {

// Shown while no key is chosen; it has the same "name / kind" shape as the text
// _registeredKeyOnPressed builds.
const QString NO_KEY = QStringLiteral("- / -");

QGroupBox* groupBox(const QString& title, QWidget* parent) {
    return new QGroupBox(title, parent);
}

}  // namespace

VeskEPKeyStoreDialog::VeskEPKeyStoreDialog(QWidget* parent, Qt::WindowFlags)
    : VeskDialog(parent, VESK_KEY_DIALOG_FLAGS) {
    setWindowIcon(QIcon(QStringLiteral(":icons/Keys.svg")));
    auto* main = new QVBoxLayout(this);

    auto* top = new QHBoxLayout();
    generateButton_ = new QPushButton(tr("Generate Private Key..."), this);
    generateButton_->setDefault(true);
    importButton_ = new QPushButton(tr("Import Private Key..."), this);
    top->addWidget(generateButton_);
    top->addWidget(importButton_);
    cancelImportButton_ = new QPushButton(tr("Cancel Import"), this);
    // Enabled only while an import is running, by _setImporting.
    cancelImportButton_->setEnabled(false);
    top->addWidget(cancelImportButton_);
    top->addStretch();
    main->addLayout(top);

    auto* registered = groupBox(tr("Registered keys"), this);
    auto* registeredLayout = new QVBoxLayout(registered);
    view_ = new VeskEPRegisteredKeysListView(registered);
    view_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(72, view_));
    // With one selected row at most, the current index is enough to tell which key the buttons act
    // on.
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setAutoScroll(true);
    view_->setShowGrid(true);
    view_->verticalHeader()->hide();
    view_->setSortingEnabled(true);
    // The comments take the room kept for a scroll bar while none is shown.
    view_->setStretchColumnWhenShown(2);
    registeredLayout->addWidget(view_);
    // The stretch factor gives the list the spare height when the window grows, as the other
    // groups have none.
    main->addWidget(registered, 1);

    auto* information = groupBox(tr("Key information"), this);
    auto* informationLayout = new QVBoxLayout(information);
    keyInfoLabel_ = new QLabel(NO_KEY, information);
    informationLayout->addWidget(keyInfoLabel_);
    publicKeyEdit_ = new VeskTextEdit(information);
    publicKeyEdit_->setReadOnly(true);
    publicKeyEdit_->setAcceptRichText(false);
    publicKeyEdit_->setMinimumHeight(100);
    publicKeyEdit_->setWordWrapMode(QTextOption::WrapAnywhere);
    informationLayout->addWidget(publicKeyEdit_);
    auto* keyButtons = new QGridLayout();
    copyButton_ = new QPushButton(tr("Copy Public Key to Clip Board"), information);
    editButton_ = new QPushButton(tr("Edit..."), information);
    savePublicKeyButton_ = new QPushButton(tr("Save Public Key..."), information);
    deleteButton_ = new QPushButton(tr("Delete"), information);
    savePrivateKeyButton_ = new QPushButton(tr("Save Private Key..."), information);
    keyButtons->addWidget(copyButton_, 0, 0, Qt::AlignLeft);
    keyButtons->addWidget(editButton_, 0, 1, Qt::AlignRight);
    keyButtons->addWidget(savePublicKeyButton_, 1, 0, Qt::AlignLeft);
    keyButtons->addWidget(deleteButton_, 1, 1, Qt::AlignRight);
    keyButtons->addWidget(savePrivateKeyButton_, 2, 0, Qt::AlignLeft);
    informationLayout->addLayout(keyButtons);
    main->addWidget(information);

    auto* keyKinds = groupBox(tr("Available key specification"), this);
    auto* keyKindsLayout = new QGridLayout(keyKinds);
    // 2048 and up: the sizes the key generation offers (no 1024-bit keys).
    auto* algorithms =
        new QLabel(QStringLiteral("RSA 2048 - 4096 bits, ECDSA nistp256/384/521 (import), Ed25519 (import)"), keyKinds);
    // PKCS8 without "(import)": the store also writes it, for an imported
    // ECDSA or Ed25519 key.
    auto* formats =
        new QLabel(QStringLiteral("RSA PEM, PKCS8, OpenSSH (import), PuTTYv2 (import), PuTTYv3 (import)"), keyKinds);
    // Wrapped, each takes two lines at the window's narrowest; the window's
    // minimum height counts them so (it would count a wrapped label as one
    // line and squeeze the other groups).
    for (QLabel* label : {algorithms, formats}) {
        label->setWordWrap(true);
        label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
    }
    keyKindsLayout->addWidget(new QLabel(tr("Algorithm :"), keyKinds), 0, 0);
    keyKindsLayout->addWidget(algorithms, 0, 1);
    keyKindsLayout->addWidget(new QLabel(tr("Format :"), keyKinds), 1, 0);
    keyKindsLayout->addWidget(formats, 1, 1);
    // Spare width is shared one to four: of 100 extra pixels the captions get 20 and the texts 80.
    keyKindsLayout->setColumnStretch(0, 1);
    keyKindsLayout->setColumnStretch(1, 4);
    main->addWidget(keyKinds);

    model_ = new VeskEPRegisteredKeysListModel(this);
    // The list is filled before the signals below are connected, so the first load is measured
    // once, by the direct call to _fitColumns.
    model_->load();
    view_->setModel(model_);
    _fitColumns();
    // Room for a few keys without scrolling.
    view_->setMinimumHeight(view_->horizontalHeader()->sizeHint().height() +
                            6 * view_->verticalHeader()->defaultSectionSize() + 2 * view_->frameWidth());
    // A new or edited key may have longer texts, so the columns are measured again. A deletion
    // does not trigger this, and the widths stay as they are.
    connect(model_, &QAbstractItemModel::rowsInserted, this, &VeskEPKeyStoreDialog::_fitColumns);
    connect(model_, &QAbstractItemModel::dataChanged, this, &VeskEPKeyStoreDialog::_fitColumns);
    // The buttons that act on a key start disabled; a press on a row enables them.
    _clearKeyInfoView();

    connect(generateButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_generatePrivateKeyButtonOnClicked);
    connect(importButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_importPrivateKeyButtonOnClicked);
    connect(cancelImportButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_cancelImportButtonOnClicked);
    connect(copyButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_copyPublicKeyToClipboardButtonOnClicked);
    connect(savePublicKeyButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_savePublicKeyButtonOnClicked);
    connect(savePrivateKeyButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_savePrivateKeyButtonOnClicked);
    connect(editButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_editKeyButtonOnClicked);
    connect(deleteButton_, &QPushButton::clicked, this, &VeskEPKeyStoreDialog::_deleteKeyButtonOnClicked);
    // Mouse presses and the Up and Down keys lead to the same slot, so the information area
    // follows the list either way.
    connect(view_, &QAbstractItemView::pressed, this, &VeskEPKeyStoreDialog::_registeredKeyOnPressed);
    connect(view_, &VeskEPRegisteredKeysListView::pressedByKeyUpDown, this,
            &VeskEPKeyStoreDialog::_registeredKeyOnPressed);
    // The watcher signals in the dialog's own thread, which is why _imported may use widgets and
    // the model directly.
    connect(&importing_, &QFutureWatcher<VeskPrivateKeyPointer>::finished, this, &VeskEPKeyStoreDialog::_imported);
}

// Sets the three column widths, then the minimum width of the view, then that of the group boxes.
// The order matters, since each step builds on the sizes set before it.
void VeskEPKeyStoreDialog::_fitColumns() {
    // Columns of 24, 16 and 32 characters, wider (up to twice) for longer
    // texts, and a view wide enough to show them all.
    const int characters[3] = {24, 16, 32};
    int total = 0;
    for (int column = 0; column < 3; ++column) {
        const int least = VeskWidgetUtility::pixelsForCharacters(characters[column], view_);
        // QTableView makes sizeHintForColumn protected while the base class has it public, hence
        // the cast; the call is virtual and still runs the table's version. The header's hint is
        // included so that a title is not cut off above short texts.
        const int wanted = std::max(static_cast<const QAbstractItemView*>(view_)->sizeHintForColumn(column),
                                    view_->horizontalHeader()->sectionSizeHint(column));
        // If 24 characters take 168 pixels, the first column stays between 168 and 336: a wanted
        // width of 250 is used as it is, 100 becomes 168 and 500 becomes 336.
        const int width = std::clamp(wanted, least, 2 * least);
        view_->setColumnWidth(column, width);
        total += width;
    }
    // The floor of 72 characters is the sum of the three columns' 24, 16 and 32. Beyond the
    // columns themselves, room is added for the vertical scroll bar and both frame edges, so that
    // no horizontal scrolling is needed when the bar appears.
    view_->setMinimumWidth(std::max(VeskWidgetUtility::pixelsForCharacters(72, view_),
                                    total + view_->verticalScrollBar()->sizeHint().width() + 2 * view_->frameWidth()));
    // The group boxes are at least 300 pixels wide. An explicit minimum
    // would hide what their contents need, so it is never below that.
    for (QGroupBox* box : findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Contents that need 420 pixels give 420, and contents that need 180 give 300. The box
        // around the list counts the view's new minimum, so this must follow it. Each group box
        // placed directly in the dialog needs a layout, since its pointer is used without a test.
        box->setMinimumWidth(std::max(300, box->layout()->totalMinimumSize().width()));
    }
}

VeskEPKeyStoreDialog::~VeskEPKeyStoreDialog() {
    // cancel() only asks the task to stop and does not wait for it.
    importing_.cancel();
    VeskSecretText::wipe(passphrase_);
}

void VeskEPKeyStoreDialog::done(int result) {
    if (isImporting()) {
        // Disconnecting comes before cancelling, so that the end of the cancelled import does not
        // reach _imported and open a message box for a window that has already closed. As a result
        // importFinished is not emitted in this case.
        disconnect(&importing_, nullptr, this, nullptr);
        importing_.cancel();
    }
    VeskDialog::done(result);
}

// Blocks until the dialog is closed. With a parent the deletion is left to the event loop; without
// one the dialog is deleted on the spot.
void VeskEPKeyStoreDialog::s_exec(QWidget* parent) {
    auto* dialog = new VeskEPKeyStoreDialog(parent);
    dialog->setWindowTitle(tr("Private Key Manager"));
    dialog->exec();
    if (parent != nullptr) {
        dialog->deleteLater();
    } else {
        delete dialog;
    }
}

// Records the answer to the passphrase question. answered_ becomes true for a cancelled question
// as well, so the two flags tell three cases apart: not asked, cancelled, and answered, possibly
// with an empty passphrase.
void VeskEPKeyStoreDialog::setPassphraseInputResult(bool cancelled, const QByteArray& passphrase) {
    answered_ = true;
    cancelled_ = cancelled;
    // The old bytes must be wiped before the assignment, which would otherwise drop them with
    // their contents still in memory.
    VeskSecretText::wipe(passphrase_);
    passphrase_ = passphrase;
}

// Returns to the "not asked" state and has to run before each import. Otherwise an unencrypted
// file that fails to load after an encrypted one would be reported as a wrong passphrase instead
// of a bad format.
void VeskEPKeyStoreDialog::_initPassphraseInput() {
    answered_ = false;
    cancelled_ = false;
    VeskSecretText::wipe(passphrase_);
}

// Returns false only when the passphrase was refused as too long; nothing is recorded then. A
// cancelled question returns true, and the caller has to look at cancelled_.
bool VeskEPKeyStoreDialog::_askPassphrase() {
    bool cancelled = true;
    QString text = VeskKeyPassphraseInputDialog::s_exec(cancelled, this);
    // An empty text covers both a cancelled question and an empty passphrase, told apart by the
    // flag. There are no characters to convert, measure or wipe.
    if (text.isEmpty()) {
        setPassphraseInputResult(cancelled, QByteArray());
        return true;
    }
    // The length is checked on the UTF-8 bytes, not on the characters: "café" has four characters
    // but counts as five bytes.
    QByteArray bytes = text.toUtf8();
    VeskSecretText::wipe(text);
    if (VeskKeyPassphraseInputDialog::refuseTooLong(bytes)) {
        VeskSecretText::wipe(bytes);
        return false;
    }
    // The record shares the bytes, and wipes them once the load has a copy.
    setPassphraseInputResult(cancelled, bytes);
    return true;
}

// Used when there is no key to show: at the start, after a deletion, and as the first step of a
// refresh.
void VeskEPKeyStoreDialog::_clearKeyInfoView() {
    keyInfoLabel_->setText(NO_KEY);
    publicKeyEdit_->clear();
    _setKeyButtonsEnabled(false);
}

// Covers the five buttons that need a chosen key. Generate and Import do not, and are controlled
// by _setImporting instead.
void VeskEPKeyStoreDialog::_setKeyButtonsEnabled(bool enabled) {
    for (QPushButton* button : {copyButton_, savePublicKeyButton_, savePrivateKeyButton_, editButton_, deleteButton_}) {
        button->setEnabled(enabled);
    }
}

// The button handlers test the result with isValid() before they take the record from its internal
// pointer.
QModelIndex VeskEPKeyStoreDialog::_currentIndex() const {
    const QModelIndex index = view_->currentIndex();
    return index.isValid() && index.model() != nullptr ? index : QModelIndex();
}

// Builds the information line from the record. With the display texts "RSA" and "3072", an
// encrypted key named "work" reads "work / RSA 3072 Encrypted", where the last word is translated.
void VeskEPKeyStoreDialog::_registeredKeyOnPressed(const QModelIndex& index) {
    if (!index.isValid() || index.model() == nullptr) return;
    const auto* key = static_cast<const VeskEPKey*>(index.internalPointer());
    if (key == nullptr) return;
    QString info = key->name() + QStringLiteral(" / ") + key->algorithmNameAsDisplay() + QLatin1Char(' ') +
                   key->keyStrengthOptionAsDisplay();
    if (key->keyDataEncrypted()) info += QLatin1Char(' ') + tr("Encrypted");
    keyInfoLabel_->setText(info);
    publicKeyEdit_->setPlainText(key->rfc4253KeyData());
    _setKeyButtonsEnabled(true);
}

void VeskEPKeyStoreDialog::_generatePrivateKeyButtonOnClicked(bool) {
    auto dialog = std::make_unique<VeskEPKeyManagementDialog>(QModelIndex());
    dialog->setWindowTitle(tr("Generate Private Key"));
    if (dialog->exec() == QDialog::Accepted) {
        // The record is still a child of the dialog here. It must have another parent by the end
        // of this function, where the dialog is destroyed and would take its remaining children
        // with it.
        model_->addItem(QModelIndex(), dialog->toKey());
        model_->save();
    }
}

// The title and text go to the log as well as to the screen, so the outcome of an import can be
// followed afterwards.
void VeskEPKeyStoreDialog::_showImportMessage(const QString& title, const QString& text) {
    qInfo("kob::login::key_store_dlg::import_privkey msg_box title=%s text=%s", qUtf8Printable(title),
          qUtf8Printable(text));
    VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

// First half of an import: choose a file, read it with a size limit, ask for a passphrase if the
// text is encrypted, and start the load. Success and failure of the load itself are reported in
// _imported.
void VeskEPKeyStoreDialog::_importPrivateKeyButtonOnClicked(bool) {
    // One import at a time: the watcher, the passphrase and the flags are shared, and a second run
    // would overwrite those of the first.
    if (isImporting()) return;
    const QString path = QFileDialog::getOpenFileName(this, tr("Choose file to import private key"),
                                                      VeskPersistentUtility::homeLocation());
    qInfo("kob::login::key_store_dlg::import_privkey file_dlg %s", qUtf8Printable(path));
    if (path.isEmpty()) {
        qDebug("kob::login::key_store_dlg::import_privkey skipped [empty_filename].");
        return;
    }
    // A key is a small regular file: a larger one, a pipe or a device is
    // refused before it is read (and would only block the window).
    QByteArray bytes = VeskPersistentUtility::loadByteArray(path, VeskPrivateKey::MAX_KEY_TEXT);
    // For a file that needs no passphrase, passphrase_ stays empty from here on, and the key is
    // later recorded as not encrypted.
    _initPassphraseInput();
    // Empty bytes skip the question but still go to the loader, so that _imported reports the
    // outcome in one place.
    if (!bytes.isEmpty() && VeskPrivateKey::isEncryptedText(bytes)) {
        // The passphrase was too long and no load is started. The file's bytes are wiped on this
        // early way out too, and importFinished tells listeners that the attempt is over; leaving
        // the file dialog without a choice emits nothing.
        if (!_askPassphrase()) {
            VeskSecretText::wipe(bytes);
            emit importFinished();
            return;
        }
        // Cancelling the question ends the import before a worker is started, with its own
        // message.
        if (answered_ && cancelled_) {
            VeskSecretText::wipe(bytes);
            _showImportMessage(tr("Key load canceled"), tr("Giving a passphrase for the private key is canceled."));
            emit importFinished();
            return;
        }
    }
    // The derivation of an encrypted key may take seconds: the key loads on
    // a worker thread and _imported takes the result.
    importEncrypted_ = !passphrase_.isEmpty();
    // Both arguments are wiped right after this call, so nothing below may rely on them.
    // importEncrypted_, set above, keeps the one fact about the passphrase that _imported still
    // needs.
    importing_.setFuture(VeskPrivateKeyTasks::load(bytes, passphrase_));
    VeskSecretText::wipe(bytes);
    VeskSecretText::wipe(passphrase_);
    _setImporting(true);
}

// Generating is blocked along with importing, so the key list gains no other key while an import
// is under way.
void VeskEPKeyStoreDialog::_setImporting(bool importing) {
    generateButton_->setEnabled(!importing);
    importButton_->setEnabled(!importing);
    cancelImportButton_->setEnabled(importing);
    // Cleared only at the start. _imported calls this with false before it reads the flag, and
    // clearing it there would turn a cancelled import into a load error.
    if (importing) importCancelled_ = false;
}

// Only asks for the end. The Import button stays disabled until the watcher reports that the task
// has finished and _imported has run.
void VeskEPKeyStoreDialog::_cancelImportButtonOnClicked() {
    if (!isImporting()) return;
    // The flag is needed besides cancel(), because a task that is already running may still
    // deliver a key. _imported ignores that key when the flag is set.
    importCancelled_ = true;
    cancelImportButton_->setEnabled(false);
    importing_.cancel();
}

// Second half of an import: goes through the possible failures in order and adds the key only when
// none applies. The order matters, since the later tests use the key and must come after the test
// for a missing one.
void VeskEPKeyStoreDialog::_imported() {
    _setImporting(false);
    // result() is called only when a result exists; a cancelled import and a task without a result
    // both count as having no key.
    const VeskPrivateKeyPointer key =
        !importCancelled_ && importing_.future().resultCount() > 0 ? importing_.result() : nullptr;
    // publicKey() hands out an object this function has to delete, hence the unique_ptr.
    const std::unique_ptr<VeskPublicKey> pub(key ? key->publicKey() : nullptr);
    const QString family = key ? key->algorithmName(true) : QString();
    if (importCancelled_) {
        _showImportMessage(tr("Key load canceled"), tr("Loading the private key is canceled."));
    } else if (!key) {
        // No passphrase was asked for, so the format is to blame. If one was given, the message
        // below names the decryption instead.
        if (!answered_) {
            _showImportMessage(tr("Key load error"),
                               tr("Loading the private key was failed. It might be invalid format or unsupported "
                                  "one.") +
                                   QLatin1Char('\n') +
                                   tr("Please try another key in valid format or convert it to a key in the following "
                                      "supported format."));
        } else if (cancelled_) {
            _showImportMessage(tr("Key load canceled"), tr("Giving a passphrase for the private key is canceled."));
        } else {
            _showImportMessage(tr("Key decryption failed"),
                               tr("Decrypting the private key by the given passphrase was failed.") +
                                   QLatin1Char('\n') + tr("Please try another passphrase."));
        }
    } else if (key->isShortRSA()) {
        _showImportMessage(tr("Key too short"),
                           tr("The RSA key is shorter than %1 bits, which OpenSSH refuses as too weak.")
                                   .arg(VeskPrivateKey::MIN_RSA_BITS) +
                               QLatin1Char('\n') + tr("Please import a longer key."));
    } else if (!pub) {
        _showImportMessage(tr("Public key load error"), tr("Loading a public key held in the private key was failed."));
    } else if (family.isEmpty()) {
        _showImportMessage(tr("Key algorithm load error"),
                           tr("Loading an algorithm name of the private key was failed."));
    } else if (key->strengthBits() < 1) {
        // A strength of zero or less means that the size could not be determined; it would
        // otherwise be shown in the list as if it were real.
        _showImportMessage(tr("Key strength bits load error"),
                           tr("Loading a strength bits of the private key was failed."));
    } else {
        // For the family "rsa" this gives "rsa-key-", eight digits with the year first, and
        // "-imported". The ending keeps it apart from the name a key generated on the same day
        // gets.
        const QString name = family + QStringLiteral("-key-") +
                             QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("-imported");
        VeskEPKey* record = VeskEPKey::asEmpty();
        record->setId(QUuid::createUuid().toString(QUuid::WithBraces));
        record->setName(name);
        record->setPublicKeyComment(name);
        // The text comes from the loaded key, as the bytes read from the file were wiped when the
        // load began.
        record->setKeyData(key->loadedText());
        // True when the import used a passphrase, not according to a new look at the text.
        record->setKeyDataEncrypted(importEncrypted_);
        record->setRfc4253KeyData(pub->dumpAsRFC4253(name));
        record->setAlgorithmName(family);
        record->setKeyStrengthOption(QString::number(key->strengthBits()));
        record->setFormatSignature(key->formatSignature());
        // The record has no parent here and is not deleted in this function; the model receives
        // it. Adding and saving come before the message, so the key is already stored while the
        // user reads it.
        model_->addItem(QModelIndex(), record);
        model_->save();
        _showImportMessage(tr("Imported"), tr("Importing the given private key is successful."));
    }
    // Emitted last for each outcome handled here, so a listener finds the model already up to
    // date.
    emit importFinished();
}

// Copies the public key line only; the private key text does not reach the clipboard.
void VeskEPKeyStoreDialog::_copyPublicKeyToClipboardButtonOnClicked(bool) {
    const QModelIndex index = _currentIndex();
    if (!index.isValid()) return;
    const auto* key = static_cast<const VeskEPKey*>(index.internalPointer());
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(key->rfc4253KeyData());
    VeskWidgetUtility::informationEx(this, tr("Confirmation"), tr("The public key was copied into the clipboard."),
                                     QString(), QMessageBox::Ok, QMessageBox::NoButton);
}

// Shared by both exports. It asks for a path, writes the bytes and reports the outcome; step is
// the word that marks the log lines. With empty bytes it returns before a dialog is opened.
void VeskEPKeyStoreDialog::_saveKeyText(const char* step, const QByteArray& bytes, const QString& caption,
                                        const QString& home, bool privateKey) {
    if (bytes.isEmpty()) return;
    const QString path = QFileDialog::getSaveFileName(this, caption, home);
    qInfo("kob::login::key_store_dlg::%s file_dlg %s", step, qUtf8Printable(path));
    if (path.isEmpty()) {
        qDebug("kob::login::key_store_dlg::%s skipped [empty_filename].", step);
        return;
    }
    // A private key file is limited to reading and writing by its owner. On Unix systems OpenSSH
    // refuses to use a private key file that other users can read. A public key needs no such
    // limit.
    const bool saved =
        privateKey ? VeskPersistentUtility::saveByteArray(bytes, path, QFileDevice::ReadOwner | QFileDevice::WriteOwner)
                   : VeskPersistentUtility::saveByteArray(bytes, path);
    QString title;
    QString text;
    if (saved) {
        title = tr("Exported");
        text = privateKey ? tr("Saving the private key is successful.") : tr("Saving the public key is successful.");
    } else {
        title = tr("Export failed");
        text = privateKey ? tr("Saving the private key was failed.") : tr("Saving the public key was failed.");
    }
    qInfo("kob::login::key_store_dlg::%s msg_box title=%s text=%s", step, qUtf8Printable(title), qUtf8Printable(text));
    VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
}

void VeskEPKeyStoreDialog::_savePublicKeyButtonOnClicked(bool) {
    const QModelIndex index = _currentIndex();
    if (!index.isValid()) return;
    const auto* key = static_cast<const VeskEPKey*>(index.internalPointer());
    // The line ends as ssh-keygen ends the .pub files it writes: without a
    // line end, the next key appended to an authorized_keys file after it
    // ("cat key.pub >> authorized_keys") would join this key's line and both
    // be lost. Readers of the line take it either way.
    const QByteArray line = key->rfc4253KeyData().toUtf8();
    // An empty line must stay empty: with a line end added it would pass the test in _saveKeyText,
    // and a file holding one blank line would be saved as a key.
    _saveKeyText("save_pubkey", line.isEmpty() ? line : line + '\n', tr("Choose file to save public key"),
                 QStandardPaths::writableLocation(QStandardPaths::HomeLocation), false);
}

void VeskEPKeyStoreDialog::_savePrivateKeyButtonOnClicked(bool) {
    const QModelIndex index = _currentIndex();
    if (!index.isValid()) return;
    const auto* key = static_cast<const VeskEPKey*>(index.internalPointer());
    // The text is exported as it is stored, so an encrypted key stays encrypted in the file. The
    // bytes are a copy and not const, because they are wiped once _saveKeyText has returned,
    // whether or not a file was written.
    QByteArray bytes = key->keyData().toUtf8();
    _saveKeyText("save_privkey", bytes, tr("Choose file to save private key"), VeskPersistentUtility::homeLocation(),
                 true);
    VeskSecretText::wipe(bytes);
}

// The dialog works on the record behind the index and changes it in place when accepted. The model
// therefore gets no new data, only the word that this item has changed.
void VeskEPKeyStoreDialog::_editKeyButtonOnClicked() {
    const QModelIndex index = _currentIndex();
    if (!index.isValid()) return;
    auto dialog = std::make_unique<VeskEPKeyManagementDialog>(index);
    dialog->setWindowTitle(tr("Edit Key Information"));
    if (dialog->exec() != QDialog::Accepted) return;
    model_->updateItem(index);
    model_->save();
    // The dialog is destroyed first; the record stays, because in edit mode it is not the dialog's
    // child.
    dialog.reset();
    // Cleared before it is filled again, so that no old text remains if the call below returns
    // early. The same index is used once more there, so updateItem and save have to leave it
    // valid.
    _clearKeyInfoView();
    _registeredKeyOnPressed(index);
}

void VeskEPKeyStoreDialog::_deleteKeyButtonOnClicked() {
    const QModelIndex index = _currentIndex();
    if (!index.isValid()) return;
    const auto* key = static_cast<const VeskEPKey*>(index.internalPointer());
    const QString title = tr("Confirmation");
    // The name is copied into the question here, while the record certainly exists. Nothing below
    // may use key after deleteItem.
    const QString text = tr("Do you want to delete the private key ?\n") + key->name();
    qInfo("kob::login::key_store_dlg::del_key msg_box title=%s text=%s", qUtf8Printable(title), qUtf8Printable(text));
    const QMessageBox::StandardButton answer =
        VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton);
    qInfo("kob::login::key_store_dlg::del_key msg_box resp=%d", int(answer));
    // Only OK deletes; closing the box in another way counts as a no.
    if (answer != QMessageBox::Ok) return;
    model_->deleteItem(QModelIndex(), index);
    model_->save();
    // The view may move its current index to a neighbouring row after the deletion. With the
    // buttons disabled, the user has to press a row before acting on another key.
    _clearKeyInfoView();
}
