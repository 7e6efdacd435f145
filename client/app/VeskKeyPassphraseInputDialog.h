#pragma once
// Asks for the passphrase of an encrypted private key: one masked line with
// a show/hide action, OK and Cancel. The line is a secret's: it never
// reaches the yank buffer or the log, and it is wiped when the dialog
// closes.
#include "client/shell/widgets/VeskDialog.h"

class QAction;
class QPushButton;
class VeskLineEdit;

class VeskKeyPassphraseInputDialog : public VeskDialog {
    Q_OBJECT

public:
    // Always a top-level dialog: the parent and flags are not used.
    explicit VeskKeyPassphraseInputDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskKeyPassphraseInputDialog() override;

    QString passphrase() const;
    // The passphrase when accepted (canceled false); else a null text and
    // canceled true.
    static QString s_exec(bool& canceled, QWidget* parent = nullptr);

    VeskLineEdit* passphraseLine() const { return passphraseLine_; }
    QAction* echoToggle() const { return echoToggle_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    void done(int result) override;

private slots:
    void _passphraseInputOnTextChanged(const QString& text);
    void _passphraseLineEditEchoModeToggleOnTriggered(bool checked);
    void _okButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    VeskLineEdit* passphraseLine_ = nullptr;
    QAction* echoToggle_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    // What s_exec returns, read before the line is wiped.
    QString accepted_;
};
