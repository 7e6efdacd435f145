#pragma once
// Generating a new RSA key (an invalid index) or changing the name and the
// public-key comment of a stored key (an index of the registered-keys list
// model). Generation and the writing of an encrypted key run on a worker
// thread while the window answers; the passphrase typed is wiped when the
// dialog closes.
#include <QFutureWatcher>
#include <QModelIndex>
#include <QString>
#include <memory>

#include "client/shell/widgets/VeskDialog.h"
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class VeskEPKey;
class VeskLineEdit;
class VeskPublicKey;
class VeskTextEdit;

class VeskEPKeyManagementDialog : public VeskDialog {
    Q_OBJECT

public:
    VeskEPKeyManagementDialog(const QModelIndex& index, QWidget* parent = nullptr,
                              Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskEPKeyManagementDialog() override;

    // The record worked on. In generation mode it is a child of the dialog
    // until the caller takes it over (sets another parent).
    VeskEPKey* toKey() const { return key_; }
    bool isEditMode() const { return editMode_; }
    // Whether a generation or the writing of the key is under way, until
    // the dialog has taken its result.
    bool isBusy() const { return busy_; }

    QComboBox* algorithmCombo() const { return algorithmCombo_; }
    QComboBox* strengthCombo() const { return strengthCombo_; }
    QPushButton* generateButton() const { return generateButton_; }
    VeskLineEdit* nameEdit() const { return nameEdit_; }
    VeskLineEdit* commentEdit() const { return commentEdit_; }
    VeskLineEdit* passphraseEdit() const { return passphraseEdit_; }
    QAction* passphraseEchoAction() const { return echoAction_; }
    VeskTextEdit* publicKeyEdit() const { return publicKeyEdit_; }
    QPushButton* saveButton() const { return saveButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

public slots:
    void done(int result) override;

private slots:
    void _generateButtonOnPressed();
    void _passphraseEditEchoModeToggleOnTriggered(bool checked);
    void _nameEditOnChanged();
    void _commentEditOnChanged();
    void _publicKeyEditOnChanged();
    void _saveButtonOnPressed();
    void _cancelButtonOnPressed();
    void _generated();
    void _written();

private:
    bool _canSave() const;
    void _updateSaveButtonToBeEnabled();
    void _setGeneratedFieldsEnabled(bool enabled);
    void _setBusy(bool busy);

    bool editMode_ = false;
    VeskEPKey* key_ = nullptr;
    VeskPrivateKeyPointer privateKey_;
    std::unique_ptr<VeskPublicKey> publicKey_;
    bool encrypting_ = false;
    // Set from the start of a task to the handling of its end: the task
    // itself has ended a moment before its end is handled.
    bool busy_ = false;
    QFutureWatcher<VeskPrivateKeyPointer> generation_;
    QFutureWatcher<QString> writing_;

    QComboBox* algorithmCombo_ = nullptr;
    QComboBox* strengthCombo_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    VeskLineEdit* nameEdit_ = nullptr;
    VeskLineEdit* commentEdit_ = nullptr;
    VeskLineEdit* passphraseEdit_ = nullptr;
    QAction* echoAction_ = nullptr;
    QLabel* passphraseNote_ = nullptr;
    QLabel* progressLabel_ = nullptr;
    VeskTextEdit* publicKeyEdit_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};
