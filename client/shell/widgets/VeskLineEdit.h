#pragma once
// A client line edit with the editing keys: Control-K cuts from the cursor
// (or the selection) into the process-wide yank buffer, Control-H deletes
// backwards, Control-Y pastes the yank buffer. A field whose echo mode is not
// Normal (a password) is cut without filling the yank buffer, so its text can
// never be pasted elsewhere.
#include <QLineEdit>

class VeskLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit VeskLineEdit(QWidget* parent = nullptr);
    explicit VeskLineEdit(const QString& contents, QWidget* parent = nullptr);

    // A secret's line (a password or a passphrase): what Control-K removes
    // never reaches the yank buffer, also while the secret is shown.
    void setSecret(bool secret) { secret_ = secret; }
    bool isSecret() const { return secret_; }

signals:
    void ctrlKPressed();
    void ctrlHPressed();
    void ctrlYPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private slots:
    void _onCtrlKPressed();
    void _onCtrlHPressed();
    void _onCtrlYPressed();

private:
    void _connectEditingKeys();

    bool secret_ = false;
};
