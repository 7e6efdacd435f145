/*
 * Makes a new RSA key or edits the name and comment of a stored one, in one window with two modes.
 * In generation mode one worker task makes the key and _generated fills the fields from it; Save
 * starts a second task that turns the key into text, and _written copies the results into the
 * record and accepts. In edit mode Save writes into the stored record at once, without a task. The
 * two tasks never overlap, because busy_ blocks both buttons from the start of a task until its
 * end is handled.
 */
#include "client/sites-and-keys/widgets/keys/VeskEPKeyManagementDialog.h"

#include <QAction>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyPassphraseInputDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyWindowFlags.h"
#include "client/sites-and-keys/widgets/keys/VeskSecretText.h"

namespace {

QLabel* buddyLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setBuddy(buddy);
    return label;
}

}  // namespace

VeskEPKeyManagementDialog::VeskEPKeyManagementDialog(const QModelIndex& index, QWidget* parent, Qt::WindowFlags)
    : VeskDialog(parent, VESK_KEY_DIALOG_FLAGS) {
    // A default QModelIndex has row and column -1 and so selects generation mode. A valid index
    // that carries no record falls back to it as well, through the null test below.
    editMode_ = index.row() >= 0 && index.column() >= 0 && index.model() != nullptr;
    if (editMode_) {
        // This is the record the index points at, not a copy. Nothing may be written to it before
        // Save, or Cancel could not leave it unchanged.
        key_ = static_cast<VeskEPKey*>(index.internalPointer());
        editMode_ = key_ != nullptr;
    }
    if (!editMode_) {
        key_ = VeskEPKey::asEmpty();
        // As a child of the dialog, the fresh record is freed with it when the user cancels.
        key_->setParent(this);
        key_->setId(QUuid::createUuid().toString(QUuid::WithBraces));
    }
    setWindowIcon(QIcon(QStringLiteral(":icons/Key.svg")));

    auto* main = new QVBoxLayout(this);
    // The algorithm, strength and Generate controls exist only in generation mode. Their pointers
    // stay null in edit mode, as do those of the passphrase controls, so code shared by both modes
    // must test them first.
    if (!editMode_) {
        auto* options = new QGroupBox(tr("Generate a private key with options"), this);
        auto* grid = new QGridLayout(options);
        algorithmCombo_ = new QComboBox(options);
        algorithmCombo_->addItem(QStringLiteral("RSA"), QStringLiteral("rsa"));
        grid->addWidget(buddyLabel(tr("Algorithm"), algorithmCombo_, options), 0, 0);
        grid->addWidget(algorithmCombo_, 0, 1, 1, 2, Qt::AlignLeft);
        strengthCombo_ = new QComboBox(options);
        for (int bits : VeskPrivateKey::offeredRSABits()) {
            strengthCombo_->addItem(QString::number(bits) + QStringLiteral(" bits"), bits);
        }
        strengthCombo_->setCurrentIndex(strengthCombo_->findData(VeskPrivateKey::DEFAULT_RSA_BITS));
        grid->addWidget(buddyLabel(tr("Key strength"), strengthCombo_, options), 1, 0);
        grid->addWidget(strengthCombo_, 1, 1, Qt::AlignLeft);
        generateButton_ = new QPushButton(tr("Generate"), options);
        generateButton_->setDefault(true);
        grid->addWidget(generateButton_, 1, 2, Qt::AlignRight);
        grid->setColumnStretch(1, 1);
        main->addWidget(options);
    }

    auto* information = new QGroupBox(editMode_ ? tr("Key information") : tr("Generated key information"), this);
    auto* grid = new QGridLayout(information);
    nameEdit_ = new VeskLineEdit(information);
    nameEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(24, nameEdit_));
    grid->addWidget(buddyLabel(tr("Name"), nameEdit_, information), 0, 0);
    grid->addWidget(nameEdit_, 0, 1, 1, 2, Qt::AlignLeft);
    commentEdit_ = new VeskLineEdit(information);
    commentEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(24, commentEdit_));
    grid->addWidget(buddyLabel(tr("Comment of public key"), commentEdit_, information), 1, 0);
    grid->addWidget(commentEdit_, 1, 1, 1, 2, Qt::AlignLeft);
    // The public key goes into row 2 in edit mode, and into row 4 in generation mode, below the
    // passphrase and its note.
    int row = 2;
    if (!editMode_) {
        passphraseEdit_ = new VeskLineEdit(information);
        passphraseEdit_->setEchoMode(QLineEdit::Password);
        passphraseEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(28, passphraseEdit_));
        echoAction_ = passphraseEdit_->addAction(QIcon(QStringLiteral(":icons/Eye.svg")), QLineEdit::TrailingPosition);
        grid->addWidget(buddyLabel(tr("Passphrase"), passphraseEdit_, information), 2, 0);
        grid->addWidget(passphraseEdit_, 2, 1, 1, 2, Qt::AlignLeft);
        // Spelled right ("passphrase", "can never see it"): a note the
        // user must act on, and the text a translation starts from.
        passphraseNote_ =
            new QLabel(tr("Please take a note of this passphrase\nsince you can never see it after the key is saved."),
                       information);
        grid->addWidget(passphraseNote_, 3, 1, 1, 2);
        row = 4;
    }
    publicKeyEdit_ = new VeskTextEdit(information);
    publicKeyEdit_->setReadOnly(true);
    publicKeyEdit_->setAcceptRichText(false);
    publicKeyEdit_->setMinimumHeight(100);
    publicKeyEdit_->setWordWrapMode(QTextOption::WrapAnywhere);
    grid->addWidget(buddyLabel(tr("Public key"), publicKeyEdit_, information), row, 0, Qt::AlignTop);
    grid->addWidget(publicKeyEdit_, row, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    main->addWidget(information);

    auto* buttons = new QHBoxLayout();
    progressLabel_ = new QLabel(this);
    progressLabel_->hide();
    buttons->addWidget(progressLabel_);
    buttons->addStretch();
    saveButton_ = new QPushButton(tr("Save"), this);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(saveButton_);
    buttons->addWidget(cancelButton_);
    main->addLayout(buttons);

    if (generateButton_ != nullptr) {
        connect(generateButton_, &QPushButton::pressed, this, &VeskEPKeyManagementDialog::_generateButtonOnPressed);
    }
    connect(nameEdit_, &QLineEdit::editingFinished, this, &VeskEPKeyManagementDialog::_nameEditOnChanged);
    connect(commentEdit_, &QLineEdit::editingFinished, this, &VeskEPKeyManagementDialog::_commentEditOnChanged);
    if (echoAction_ != nullptr) {
        connect(echoAction_, &QAction::triggered, this,
                &VeskEPKeyManagementDialog::_passphraseEditEchoModeToggleOnTriggered);
    }
    connect(publicKeyEdit_, &QTextEdit::textChanged, this, &VeskEPKeyManagementDialog::_publicKeyEditOnChanged);
    connect(saveButton_, &QPushButton::pressed, this, &VeskEPKeyManagementDialog::_saveButtonOnPressed);
    connect(cancelButton_, &QPushButton::pressed, this, &VeskEPKeyManagementDialog::_cancelButtonOnPressed);
    // Both watchers are connected here, before a future is set on them, so that no end of a task
    // is missed. They signal in the dialog's own thread, which lets _generated and _written touch
    // widgets.
    connect(&generation_, &QFutureWatcher<VeskPrivateKeyPointer>::finished, this,
            &VeskEPKeyManagementDialog::_generated);
    connect(&writing_, &QFutureWatcher<QString>::finished, this, &VeskEPKeyManagementDialog::_written);

    // Filling the line edits from code does not emit editingFinished, so the comment handler does
    // not rewrite the public key here. The Save button is brought up to date by the explicit call
    // at the end.
    if (editMode_) {
        nameEdit_->setText(key_->name());
        commentEdit_->setText(key_->publicKeyComment());
        publicKeyEdit_->setPlainText(key_->rfc4253KeyData());
    } else {
        // Until a key has been generated there is nothing to name or protect, so the fields stay
        // disabled and, being empty, keep Save disabled too.
        _setGeneratedFieldsEnabled(false);
    }
    _updateSaveButtonToBeEnabled();
}

VeskEPKeyManagementDialog::~VeskEPKeyManagementDialog() {
    VeskSecretText::wipe(passphraseEdit_);
}

// Accept, reject and the window's close button all end up here, so this one place wipes the typed
// passphrase however the dialog is closed. The destructor repeats it for a dialog destroyed
// without being closed.
void VeskEPKeyManagementDialog::done(int result) {
    VeskSecretText::wipe(passphraseEdit_);
    VeskDialog::done(result);
}

void VeskEPKeyManagementDialog::_setGeneratedFieldsEnabled(bool enabled) {
    nameEdit_->setEnabled(enabled);
    commentEdit_->setEnabled(enabled);
    if (passphraseEdit_ != nullptr) passphraseEdit_->setEnabled(enabled);
    if (passphraseNote_ != nullptr) passphraseNote_->setEnabled(enabled);
    publicKeyEdit_->setEnabled(enabled);
}

// Call it with true right after a task is started and with false once its result has been taken.
// The name, comment and passphrase fields stay editable while a task runs, so the code that
// handles its end must not assume they are as they were at the start.
void VeskEPKeyManagementDialog::_setBusy(bool busy) {
    busy_ = busy;
    if (generateButton_ != nullptr) generateButton_->setEnabled(!busy);
    if (strengthCombo_ != nullptr) strengthCombo_->setEnabled(!busy);
    progressLabel_->setVisible(busy);
    if (busy) {
        saveButton_->setEnabled(false);
        saveButton_->setDefault(false);
    } else {
        // busy_ has to be false already at this point, because the update reads it through
        // isBusy().
        _updateSaveButtonToBeEnabled();
    }
}

// An empty passphrase does not prevent saving: in generation mode it means that the key is stored
// unencrypted.
bool VeskEPKeyManagementDialog::_canSave() const {
    return !nameEdit_->text().isEmpty() && !commentEdit_->text().isEmpty() && !publicKeyEdit_->toPlainText().isEmpty();
}

void VeskEPKeyManagementDialog::_updateSaveButtonToBeEnabled() {
    // The busy test matters when the user finishes editing a field during a task: the edit
    // handlers come here, and without the test they would enable Save again.
    const bool can = _canSave() && !isBusy();
    saveButton_->setEnabled(can);
    saveButton_->setDefault(can);
}

void VeskEPKeyManagementDialog::_generateButtonOnPressed() {
    if (editMode_ || isBusy()) return;
    progressLabel_->setText(tr("Generating the key..."));
    // The item's data holds the bit count as a number; the text shown has " bits" behind it and
    // would not convert.
    generation_.setFuture(VeskPrivateKeyTasks::generate(strengthCombo_->currentData().toInt()));
    _setBusy(true);
}

void VeskEPKeyManagementDialog::_generated() {
    // result() may be called only when a result exists. A task that ended without one is treated
    // like one that returned a null key.
    VeskPrivateKeyPointer generated = generation_.future().resultCount() > 0 ? generation_.result() : nullptr;
    std::unique_ptr<VeskPublicKey> pub(generated ? generated->publicKey() : nullptr);
    // The private and public halves are replaced together or not at all. After a failed attempt an
    // earlier key and its fields stay as they were and can still be saved.
    if (generated && pub) {
        privateKey_ = std::move(generated);
        publicKey_ = std::move(pub);
        // The name is "rsa-key-" and eight digits with the year first, so names made on different
        // days sort in order of time.
        const QString name = QStringLiteral("rsa-key-") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        nameEdit_->setText(name);
        commentEdit_->setText(name);
        // setText above does not run _commentEditOnChanged, so the public key line is built here
        // with the same name as its comment.
        publicKeyEdit_->setPlainText(publicKey_->dumpAsRFC4253(name));
        _setGeneratedFieldsEnabled(true);
    } else {
        qDebug("kob::login::key_mgmt_dlg::generate failed.");
    }
    // This comes last, so that the Save button is judged by the fields just filled.
    _setBusy(false);
}

// Switches between hidden and readable text. The icon shows the present state: the plain eye while
// the text is hidden, the other one while it can be read.
void VeskEPKeyManagementDialog::_passphraseEditEchoModeToggleOnTriggered(bool) {
    if (passphraseEdit_ == nullptr) return;
    if (passphraseEdit_->echoMode() == QLineEdit::Password) {
        passphraseEdit_->setEchoMode(QLineEdit::Normal);
        echoAction_->setIcon(QIcon(QStringLiteral(":icons/EyeInvisible.svg")));
    } else {
        passphraseEdit_->setEchoMode(QLineEdit::Password);
        echoAction_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
    }
}

void VeskEPKeyManagementDialog::_nameEditOnChanged() {
    _updateSaveButtonToBeEnabled();
}

void VeskEPKeyManagementDialog::_publicKeyEditOnChanged() {
    _updateSaveButtonToBeEnabled();
}

// Runs when Enter is pressed or the field loses the focus, not at each keystroke. It rewrites the
// comment inside the public key line, so the two agree when saved; setting that text also runs
// _publicKeyEditOnChanged, which checks the Save button again.
void VeskEPKeyManagementDialog::_commentEditOnChanged() {
    _updateSaveButtonToBeEnabled();
    publicKeyEdit_->setPlainText(
        VeskPublicKey::replaceRFC4253Comment(publicKeyEdit_->toPlainText(), commentEdit_->text()));
}

void VeskEPKeyManagementDialog::_saveButtonOnPressed() {
    if (isBusy() || !_canSave()) return;
    // Edit mode must return before the passphrase is read below, because its field does not exist
    // here. The private key text is left alone: only the name, the comment and the public key line
    // change.
    if (editMode_) {
        key_->setName(nameEdit_->text());
        key_->setPublicKeyComment(commentEdit_->text());
        key_->setRfc4253KeyData(publicKeyEdit_->toPlainText());
        accept();
        return;
    }
    if (!privateKey_) return;
    // Writing the key encrypted runs PBKDF2: off the GUI thread, with the
    // passphrase's bytes wiped as soon as the task has its copy.
    QByteArray passphrase = passphraseEdit_->text().toUtf8();
    // On a refusal the dialog stays open with its fields intact, so a shorter passphrase can be
    // typed.
    if (VeskKeyPassphraseInputDialog::refuseTooLong(passphrase)) {
        VeskSecretText::wipe(passphrase);
        return;
    }
    // Noted now because the field may change while the task runs: _written must record whether the
    // text was encrypted, not what the field says by then.
    encrypting_ = !passphrase.isEmpty();
    progressLabel_->setText(encrypting_ ? tr("Encrypting the key...") : tr("Saving the key..."));
    writing_.setFuture(VeskPrivateKeyTasks::dump(privateKey_, passphrase));
    VeskSecretText::wipe(passphrase);
    _setBusy(true);
}

void VeskEPKeyManagementDialog::_written() {
    // A task without a result and a failed dump both come out as an empty text. The record is then
    // still untouched, and Save is enabled again for another try.
    const QString text = writing_.future().resultCount() > 0 ? writing_.result() : QString();
    _setBusy(false);
    if (text.isEmpty()) {
        qDebug("kob::login::key_mgmt_dlg::save dump failed.");
        return;
    }
    // The name, comment and public key line are read now, so edits made during the writing are
    // included. privateKey_ is still the key that was written, since Generate is blocked while
    // busy.
    key_->setName(nameEdit_->text());
    key_->setPublicKeyComment(commentEdit_->text());
    key_->setKeyData(text);
    key_->setFormatSignature(privateKey_->formatSignature());
    key_->setKeyDataEncrypted(encrypting_);
    key_->setRfc4253KeyData(publicKeyEdit_->toPlainText());
    key_->setAlgorithmName(algorithmCombo_->currentData().toString());
    // The size of the key made, which the combo box may no longer show.
    key_->setKeyStrengthOption(QString::number(privateKey_->strengthBits()));
    accept();
}

void VeskEPKeyManagementDialog::_cancelButtonOnPressed() {
    // Nothing needs undoing in edit mode, because the fields reach the record only in
    // _saveButtonOnPressed.
    reject();
}
