#pragma once
// The question for the passphrase of an encrypted private key: one masked
// line with a show/hide action, OK and Cancel. It is always a top-level
// window. The typed text is wiped from the line when the dialog closes.
#include <QString>

#include "client/shell/widgets/VeskDialog.h"

class QAction;
class QPushButton;
class VeskLineEdit;

class VeskKeyPassphraseInputDialog : public VeskDialog {
    Q_OBJECT

public:
    // The parent and flags are ignored.
    explicit VeskKeyPassphraseInputDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskKeyPassphraseInputDialog() override;

    // The text of the line (empty once the dialog has closed).
    QString passphrase() const;
    VeskLineEdit* passphraseEdit() const { return passphraseEdit_; }

    // Runs a dialog modally: the passphrase when accepted (canceled false),
    // else a null text (canceled true). The caller wipes the answer
    // (VeskSecretText) once it has used it.
    static QString s_exec(bool& canceled, QWidget* parent);
    // Whether a passphrase (its UTF-8 bytes) is too long for the key
    // readers, which take fewer than 256 bytes; a box then says so. Keys
    // generated here and keys imported have the same limit.
    static bool refuseTooLong(const QByteArray& passphrase);

public slots:
    void done(int result) override;

private slots:
    void _passphraseInputOnTextChanged(const QString& text);
    void _passphraseLineEditEchoModeToggleOnTriggered(bool checked);
    void _okButtonOnPressed();
    void _cancelButtonOnPressed();

private:
    VeskLineEdit* passphraseEdit_ = nullptr;
    QAction* echoAction_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
    QString accepted_;
};
