/*
 * Asks for a passphrase in a modal dialog and hands it over without leaving it in the line edit.
 * s_exec() runs the dialog; OK, Cancel and the close button all end in done(), which fills
 * accepted_ only on acceptance and wipes the line. s_exec() therefore takes its answer from
 * accepted_, since the line is already empty by then. refuseTooLong() is a separate check that
 * callers run on the encoded bytes.
 */
#include "client/sites-and-keys/widgets/keys/VeskKeyPassphraseInputDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskMessageBox.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyWindowFlags.h"
#include "client/sites-and-keys/widgets/keys/VeskSecretText.h"

VeskKeyPassphraseInputDialog::VeskKeyPassphraseInputDialog(QWidget*, Qt::WindowFlags)
    : VeskDialog(nullptr, VESK_KEY_DIALOG_FLAGS) {
    setWindowIcon(QIcon(QStringLiteral(":icons/KeyLocked.svg")));
    setWindowTitle(tr("Passphrase for private key."));

    auto* main = new QVBoxLayout(this);
    auto* row1 = new QHBoxLayout();
    auto* label = new QLabel(tr("You need a passphrase to load the given private key."), this);
    label->setWordWrap(true);
    label->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(36, label));
    row1->addWidget(label);
    row1->addStretch();
    main->addLayout(row1);

    auto* row2 = new QHBoxLayout();
    passphraseEdit_ = new VeskLineEdit(this);
    passphraseEdit_->setEchoMode(QLineEdit::Password);
    // Shown or not, the passphrase never reaches the yank buffer.
    passphraseEdit_->setSecret(true);
    passphraseEdit_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(20, passphraseEdit_));
    echoAction_ = passphraseEdit_->addAction(QIcon(QStringLiteral(":icons/Eye.svg")), QLineEdit::TrailingPosition);
    row2->addWidget(passphraseEdit_);
    row2->addStretch();
    main->addLayout(row2);

    auto* row3 = new QHBoxLayout();
    row3->addStretch();
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    row3->addWidget(okButton_);
    row3->addWidget(cancelButton_);
    main->addLayout(row3);

    connect(passphraseEdit_, &QLineEdit::textChanged, this,
            &VeskKeyPassphraseInputDialog::_passphraseInputOnTextChanged);
    connect(echoAction_, &QAction::triggered, this,
            &VeskKeyPassphraseInputDialog::_passphraseLineEditEchoModeToggleOnTriggered);
    // The dialog ends on the press, not the release. Return works as well, because clicking the
    // default button from the keyboard also emits pressed.
    connect(okButton_, &QPushButton::pressed, this, &VeskKeyPassphraseInputDialog::_okButtonOnPressed);
    connect(cancelButton_, &QPushButton::pressed, this, &VeskKeyPassphraseInputDialog::_cancelButtonOnPressed);
    // A new line edit emits no textChanged, so the slot is called once by hand to make Cancel the
    // default.
    _passphraseInputOnTextChanged(QString());
}

// Covers a dialog destroyed without passing through done(), or an accepted_ that was never
// collected. After a normal close both are already empty and wiping again does nothing.
VeskKeyPassphraseInputDialog::~VeskKeyPassphraseInputDialog() {
    VeskSecretText::wipe(passphraseEdit_);
    VeskSecretText::wipe(accepted_);
}

QString VeskKeyPassphraseInputDialog::passphrase() const {
    return passphraseEdit_->text();
}

void VeskKeyPassphraseInputDialog::done(int result) {
    // The answer moves out of the line into a buffer of its own; the
    // line's buffer is wiped whether the dialog was accepted or not.
    if (result == QDialog::Accepted) accepted_ = VeskSecretText::deepCopy(passphraseEdit_->text());
    // Must follow the copy above and precede the base call, which ends exec(). Emptying the line
    // also fires textChanged, which disables OK, but the result is already decided.
    VeskSecretText::wipe(passphraseEdit_);
    VeskDialog::done(result);
}

QString VeskKeyPassphraseInputDialog::s_exec(bool& canceled, QWidget* parent) {
    // The dialog may be deleted while exec() runs its nested event loop. The guarded pointer then
    // reads null, and the caller gets canceled true and a null text.
    QPointer<VeskKeyPassphraseInputDialog> dialog = new VeskKeyPassphraseInputDialog(parent);
    const int result = dialog->exec();
    QString answer;
    canceled = true;
    if (!dialog.isNull()) {
        if (result == QDialog::Accepted) {
            canceled = false;
            answer = VeskSecretText::deepCopy(dialog->accepted_);
            // deleteLater() waits for the event loop, so the secret is wiped now; answer has its
            // own buffer and survives.
            VeskSecretText::wipe(dialog->accepted_);
        }
        dialog->deleteLater();
    }
    return answer;
}

bool VeskKeyPassphraseInputDialog::refuseTooLong(const QByteArray& passphrase) {
    // The limit counts bytes, not characters: with a limit of 256, 255 bytes pass, while 128
    // letters of two UTF-8 bytes each make 256 and are refused.
    if (passphrase.size() < VeskPrivateKey::MAX_PASSPHRASE) return false;
    const QString title = tr("Passphrase too long");
    const QString text = tr("A passphrase must be shorter than %1 bytes.").arg(VeskPrivateKey::MAX_PASSPHRASE);
    qInfo("kob::login::key_passphrase::too_long msg_box title=%s text=%s", qUtf8Printable(title), qUtf8Printable(text));
    VeskMessageBox::information(nullptr, title, text, QMessageBox::Ok, QMessageBox::NoButton);
    return true;
}

void VeskKeyPassphraseInputDialog::_passphraseInputOnTextChanged(const QString& text) {
    const bool some = !text.isEmpty();
    okButton_->setEnabled(some);
    okButton_->setDefault(some);
    // Auto-default moves along with the default, because an auto-default button in a dialog
    // becomes the default when it gets focus. Return on an empty line thus cancels.
    okButton_->setAutoDefault(some);
    cancelButton_->setDefault(!some);
    cancelButton_->setAutoDefault(!some);
}

void VeskKeyPassphraseInputDialog::_passphraseLineEditEchoModeToggleOnTriggered(bool) {
    // The current echo mode decides, not the signal's argument, which stays false for an action
    // that is not checkable.
    if (passphraseEdit_->echoMode() == QLineEdit::Password) {
        echoAction_->setIcon(QIcon(QStringLiteral(":icons/EyeInvisible.svg")));
        passphraseEdit_->setEchoMode(QLineEdit::Normal);
    } else {
        echoAction_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
        passphraseEdit_->setEchoMode(QLineEdit::Password);
    }
}

void VeskKeyPassphraseInputDialog::_okButtonOnPressed() {
    accept();
}

void VeskKeyPassphraseInputDialog::_cancelButtonOnPressed() {
    reject();
}
