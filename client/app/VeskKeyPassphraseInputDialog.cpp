#include "client/app/VeskKeyPassphraseInputDialog.h"

#include <QAction>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"

VeskKeyPassphraseInputDialog::VeskKeyPassphraseInputDialog(QWidget*, Qt::WindowFlags) : VeskDialog(nullptr) {
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint);
    setWindowIcon(QIcon(QStringLiteral(":icons/KeyLocked.svg")));
    setWindowTitle(tr("Passphrase for private key."));
    auto* main = new QVBoxLayout(this);

    auto* row1 = new QHBoxLayout();
    auto* label = new QLabel(tr("You need a passphrase to load the given private key."), this);
    label->setWordWrap(true);
    row1->addWidget(label);
    row1->addStretch();
    main->addLayout(row1);

    auto* row2 = new QHBoxLayout();
    passphraseLine_ = new VeskLineEdit(this);
    passphraseLine_->setSecret(true);
    passphraseLine_->setEchoMode(QLineEdit::Password);
    passphraseLine_->setMinimumWidth(VeskWidgetUtility::pixelsForCharacters(20, passphraseLine_));
    echoToggle_ = passphraseLine_->addAction(QIcon(QStringLiteral(":icons/Eye.svg")), QLineEdit::TrailingPosition);
    row2->addWidget(passphraseLine_);
    row2->addStretch();
    main->addLayout(row2);

    auto* row3 = new QHBoxLayout();
    row3->addStretch();
    okButton_ = new QPushButton(tr("OK"), this);
    okButton_->setEnabled(false);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setDefault(true);
    row3->addWidget(okButton_);
    row3->addWidget(cancelButton_);
    main->addLayout(row3);

    connect(passphraseLine_, &QLineEdit::textChanged, this,
            &VeskKeyPassphraseInputDialog::_passphraseInputOnTextChanged);
    connect(echoToggle_, &QAction::triggered, this,
            &VeskKeyPassphraseInputDialog::_passphraseLineEditEchoModeToggleOnTriggered);
    connect(okButton_, &QPushButton::pressed, this, &VeskKeyPassphraseInputDialog::_okButtonOnPressed);
    connect(cancelButton_, &QPushButton::pressed, this, &VeskKeyPassphraseInputDialog::_cancelButtonOnPressed);
}

VeskKeyPassphraseInputDialog::~VeskKeyPassphraseInputDialog() {
    passphraseLine_->wipe();
}

QString VeskKeyPassphraseInputDialog::passphrase() const {
    return passphraseLine_->text();
}

void VeskKeyPassphraseInputDialog::done(int result) {
    // The text leaves the dialog only as the accepted answer.
    accepted_ = result == QDialog::Accepted ? passphraseLine_->text() : QString();
    passphraseLine_->wipe();
    VeskDialog::done(result);
}

QString VeskKeyPassphraseInputDialog::s_exec(bool& canceled, QWidget*) {
    auto* dialog = new VeskKeyPassphraseInputDialog();
    const bool accepted = dialog->exec() == QDialog::Accepted && !dialog->accepted_.isEmpty();
    QString result;
    if (accepted) result.swap(dialog->accepted_);
    canceled = !accepted;
    dialog->deleteLater();
    return result;
}

void VeskKeyPassphraseInputDialog::_passphraseInputOnTextChanged(const QString& text) {
    const bool some = !text.isEmpty();
    okButton_->setEnabled(some);
    okButton_->setDefault(some);
    cancelButton_->setDefault(!some);
}

void VeskKeyPassphraseInputDialog::_passphraseLineEditEchoModeToggleOnTriggered(bool) {
    if (passphraseLine_->echoMode() == QLineEdit::Password) {
        echoToggle_->setIcon(QIcon(QStringLiteral(":icons/EyeInvisible.svg")));
        passphraseLine_->setEchoMode(QLineEdit::Normal);
    } else {
        echoToggle_->setIcon(QIcon(QStringLiteral(":icons/Eye.svg")));
        passphraseLine_->setEchoMode(QLineEdit::Password);
    }
}

void VeskKeyPassphraseInputDialog::_okButtonOnPressed() {
    accept();
}

void VeskKeyPassphraseInputDialog::_cancelButtonOnPressed() {
    reject();
}
