#pragma once
// The private key manager: the stored keys in a table, and the one place
// where keys are generated, imported, exported, edited and deleted. Every
// change writes the whole key repository back. An import loads the key on
// a worker thread (its derivation may take seconds) while the window
// answers, and Cancel Import or closing the window stops it; the
// passphrase asked for it is wiped once the load has its copy.
#include <QByteArray>
#include <QFutureWatcher>
#include <QString>

#include "client/shell/widgets/VeskDialog.h"
#include "client/sites-and-keys/keys/VeskPrivateKeyTasks.h"

class QLabel;
class QModelIndex;
class QPushButton;
class VeskEPRegisteredKeysListModel;
class VeskEPRegisteredKeysListView;
class VeskTextEdit;

class VeskEPKeyStoreDialog : public VeskDialog {
    Q_OBJECT

public:
    explicit VeskEPKeyStoreDialog(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~VeskEPKeyStoreDialog() override;

    static void s_exec(QWidget* parent);

public slots:
    // Closing stops a running import, which then shows nothing.
    void done(int result) override;

public:
    void setPassphraseInputResult(bool cancelled, const QByteArray& passphrase);
    // Whether an import is loading its key.
    bool isImporting() const { return importing_.isRunning(); }

    VeskEPRegisteredKeysListModel* model() const { return model_; }
    VeskEPRegisteredKeysListView* view() const { return view_; }
    QLabel* keyInfoLabel() const { return keyInfoLabel_; }
    VeskTextEdit* publicKeyEdit() const { return publicKeyEdit_; }
    QPushButton* generateButton() const { return generateButton_; }
    QPushButton* importButton() const { return importButton_; }
    QPushButton* cancelImportButton() const { return cancelImportButton_; }
    QPushButton* copyButton() const { return copyButton_; }
    QPushButton* savePublicKeyButton() const { return savePublicKeyButton_; }
    QPushButton* savePrivateKeyButton() const { return savePrivateKeyButton_; }
    QPushButton* editButton() const { return editButton_; }
    QPushButton* deleteButton() const { return deleteButton_; }

signals:
    // An import has ended, with a key added or with its message shown.
    void importFinished();

private slots:
    void _generatePrivateKeyButtonOnClicked(bool checked = false);
    void _importPrivateKeyButtonOnClicked(bool checked = false);
    void _registeredKeyOnPressed(const QModelIndex& index);
    void _copyPublicKeyToClipboardButtonOnClicked(bool checked = false);
    void _savePublicKeyButtonOnClicked(bool checked = false);
    void _savePrivateKeyButtonOnClicked(bool checked = false);
    void _editKeyButtonOnClicked();
    void _deleteKeyButtonOnClicked();
    void _cancelImportButtonOnClicked();
    void _imported();
    void _fitColumns();

private:
    void _clearKeyInfoView();
    void _initPassphraseInput();
    // Asks for the passphrase of the key being imported and records the
    // answer; false (the box said so) when it is too long for the readers.
    bool _askPassphrase();
    void _setImporting(bool importing);
    void _setKeyButtonsEnabled(bool enabled);
    void _showImportMessage(const QString& title, const QString& text);
    void _saveKeyText(const char* step, const QByteArray& bytes, const QString& caption, const QString& home,
                      bool privateKey);
    QModelIndex _currentIndex() const;

    VeskEPRegisteredKeysListModel* model_ = nullptr;
    VeskEPRegisteredKeysListView* view_ = nullptr;
    QLabel* keyInfoLabel_ = nullptr;
    VeskTextEdit* publicKeyEdit_ = nullptr;
    QPushButton* generateButton_ = nullptr;
    QPushButton* importButton_ = nullptr;
    QPushButton* cancelImportButton_ = nullptr;
    QPushButton* copyButton_ = nullptr;
    QPushButton* savePublicKeyButton_ = nullptr;
    QPushButton* savePrivateKeyButton_ = nullptr;
    QPushButton* editButton_ = nullptr;
    QPushButton* deleteButton_ = nullptr;

    bool answered_ = false;
    bool cancelled_ = false;
    QByteArray passphrase_;
    // Whether the running import was given a passphrase.
    bool importEncrypted_ = false;
    bool importCancelled_ = false;
    QFutureWatcher<VeskPrivateKeyPointer> importing_;
};
