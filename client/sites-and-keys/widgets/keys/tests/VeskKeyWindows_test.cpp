// The key manager and its dialogs, driven by Qt Test's events on the
// offscreen platform: generate, import, copy, export, edit and delete, each
// window saved as a screenshot. Keys to import come from ssh-keygen and
// puttygen; the derivations they need run while the window keeps answering.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <memory>
#include <vector>

#include "client/shell/VeskClientLog.h"
#include "client/shell/VeskPersistentUtility.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "client/shell/widgets/VeskTextEdit.h"
#include "client/shell/widgets/VeskWidgetUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/VeskEPServerConfiguration.h"
#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/tests/HeldKeyTasks.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"
#include "client/sites-and-keys/widgets/VeskEPServerConfigurationDialog.h"
#include "client/sites-and-keys/widgets/VeskServerConfigurationBaseWidget.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyManagementDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPKeyStoreDialog.h"
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListModel.h"
#include "client/sites-and-keys/widgets/keys/VeskEPRegisteredKeysListView.h"
#include "client/sites-and-keys/widgets/keys/VeskKeyPassphraseInputDialog.h"
#include "client/sites-and-keys/widgets/keys/tests/KeyWindows.h"
#include "testsupport/PipeUnblocker.h"
#include "testsupport/qt/KobModelCheck.h"

namespace {

using keytools::run;
using keywindows::screenshot;
using keywindows::whenModal;

// How long an import's key derivation may take before its result shows.
constexpr int kImportWithinMs = 120000;

const QString TODAY = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));

std::vector<VeskEPKey*> storedKeys() {
    std::vector<VeskEPKey*> keys;
    VeskPersistentUtility::loadKeys(keys, nullptr);
    return keys;
}

void freeKeys(std::vector<VeskEPKey*>& keys) {
    for (VeskEPKey* k : keys) delete k;
    keys.clear();
}

// Every character of a text that shared the wiped buffer reads zero.
bool allZero(const QString& text) {
    for (QChar c : text) {
        if (c != QChar(0)) return false;
    }
    return true;
}

// The end of an edit, as leaving the field ends it (Return would press the
// dialog's default button).
void leave(QLineEdit* edit) {
    emit edit->editingFinished();
}

// Chooses path in a file dialog (QFileDialog's own accept is protected).
void answer(QFileDialog* files, const QString& path) {
    files->selectFile(path);
    static_cast<QDialog*>(files)->accept();
}

// The bytes this process has read through read calls so far.
qint64 bytesRead() {
    QFile io(QStringLiteral("/proc/self/io"));
    if (!io.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : io.readAll().split('\n')) {
        if (line.startsWith("rchar:")) return line.mid(6).trimmed().toLongLong();
    }
    return -1;
}

void clickRow(VeskEPRegisteredKeysListView* view, int row) {
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
}

class VeskKeyWindows : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(VeskPersistentUtility::saveKeys({}));
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override { QApplication::clipboard()->clear(); }

    QString path(const QString& name) const { return dir.filePath(name); }

    // A stored record of an ssh-keygen Ed25519 key.
    VeskEPKey storeOne() {
        const QString file = path("stored");
        EXPECT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-C", "stored", "-f", file}).status, 0);
        const QByteArray text = keytools::readAll(file);
        std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(text, nullptr, nullptr, nullptr));
        EXPECT_NE(key, nullptr);
        std::unique_ptr<VeskPublicKey> pub(key ? key->publicKey() : nullptr);
        VeskEPKey record(QStringLiteral("{4d1c0a52-8f0e-4d55-9a43-1b5b1d7e9a10}"), QStringLiteral("stored key"),
                         QStringLiteral("eddsa"), QStringLiteral("255"), QStringLiteral("stored"),
                         QString::fromUtf8(text), pub ? pub->dumpAsRFC4253("stored") : QString(),
                         VeskPrivateKey::OPENSSH_BEGIN_LINE_, false, nullptr);
        EXPECT_TRUE(VeskPersistentUtility::saveKeys({&record}));
        return VeskEPKey(record.id(), record.name(), record.algorithmName(), record.keyStrengthOption(),
                         record.publicKeyComment(), record.keyData(), record.rfc4253KeyData(), record.formatSignature(),
                         false, nullptr);
    }

    // Imports file through the key manager: the file dialog answered with
    // it, the passphrase dialog (when it shows) with passphrase or
    // cancelled (a null passphrase); answers the title of the message box
    // that ends the import.
    QString import(VeskEPKeyStoreDialog& manager, const QString& file, const QString& passphrase,
                   const QString& shot = QString()) {
        QString title;
        whenModal<QFileDialog>([&, file, passphrase, shot](QFileDialog* files) {
            if (!passphrase.isNull() || VeskPrivateKey::isEncryptedText(keytools::readAll(file))) {
                whenModal<VeskKeyPassphraseInputDialog>([passphrase, shot](VeskKeyPassphraseInputDialog* ask) {
                    if (passphrase.isNull()) {
                        QTest::mouseClick(ask->findChildren<QPushButton*>().back(), Qt::LeftButton);
                        return;
                    }
                    QTest::keyClicks(ask->passphraseEdit(), passphrase);
                    if (!shot.isEmpty()) screenshot(ask, shot);
                    QTest::mouseClick(ask->findChildren<QPushButton*>().front(), Qt::LeftButton);
                });
            }
            // The result follows the key's derivation, which a loaded or
            // instrumented build makes take longer than a dialog's few
            // seconds.
            whenModal<QMessageBox>(
                [&title](QMessageBox* box) {
                    title = box->windowTitle();
                    box->accept();
                },
                {}, kImportWithinMs);
            answer(files, file);
        });
        QTest::mouseClick(manager.importButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, kImportWithinMs));
        return title;
    }

    // A PuTTY file of "slow words" whose Argon2 takes 256 MiB and passes.
    QString slowArgonFile(int passes) {
        keytools::write(path("pass"), "slow words\n");
        EXPECT_EQ(run({"puttygen", "-q", "-t", "ed25519", "-o", path("argon"), "--ppk-param",
                       QString("memory=262144,passes=%1").arg(passes), "--new-passphrase", path("pass")})
                      .status,
                  0);
        return path("argon");
    }

    // Starts the import of file with "slow words"; its derivation runs on.
    void startSlowImport(VeskEPKeyStoreDialog& manager, const QString& file) {
        whenModal<QFileDialog>([file](QFileDialog* files) {
            whenModal<VeskKeyPassphraseInputDialog>([](VeskKeyPassphraseInputDialog* ask) {
                QTest::keyClicks(ask->passphraseEdit(), "slow words");
                QTest::mouseClick(ask->findChildren<QPushButton*>().front(), Qt::LeftButton);
            });
            answer(files, file);
        });
        QTest::mouseClick(manager.importButton(), Qt::LeftButton);
        ASSERT_TRUE(manager.isImporting());
        EXPECT_FALSE(manager.importButton()->isEnabled());
    }

    QTemporaryDir dir;
};

TEST_F(VeskKeyWindows, AnEmptyManagerShowsTheHeadersAndNoKeyActions) {
    VeskEPKeyStoreDialog manager;
    manager.setWindowTitle("Private Key Manager");
    EXPECT_EQ(manager.model()->rowCount(), 0);
    QStringList headers;
    for (int i = 0; i < 3; ++i) headers << manager.model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Name", "Type", "Comment"}));
    EXPECT_EQ(manager.keyInfoLabel()->text(), "- / -");
    for (QPushButton* b : {manager.copyButton(), manager.savePublicKeyButton(), manager.savePrivateKeyButton(),
                           manager.editButton(), manager.deleteButton()}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
    }
    screenshot(&manager, "manager-empty");
    kobtest::expectHeaderFillsItsView(manager.view());
}

// Generation: the fields wait for a key; RSA sizes are 2048 (preselected),
// 3072 and 4096; a passphrase makes an encrypted PKCS#8 text that our
// reader opens with it, none a plain PKCS#1 one; the passphrase typed is
// wiped when the dialog closes.
TEST_F(VeskKeyWindows, GeneratesAKeyWithAndWithoutAPassphrase) {
    struct Case {
        QString passphrase;
        bool encrypted;
        QString beginLine;
    };
    for (const Case& c : {Case{"", false, VeskPrivateKey::PKCS1_RSA_BEGIN_LINE_},
                          Case{"new words", true, VeskPrivateKey::PKCS8_ENCRYPTED_BEGIN_LINE_}}) {
        SCOPED_TRACE(c.passphrase.toStdString());
        ASSERT_TRUE(VeskPersistentUtility::saveKeys({}));
        VeskEPKeyStoreDialog manager;
        manager.show();
        QString held;
        bool checked = false;
        whenModal<VeskEPKeyManagementDialog>([&](VeskEPKeyManagementDialog* dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Generate Private Key");
            EXPECT_FALSE(dialog->isEditMode());
            QStringList sizes;
            for (int i = 0; i < dialog->strengthCombo()->count(); ++i) {
                sizes << dialog->strengthCombo()->itemText(i);
            }
            EXPECT_EQ(sizes, QStringList({"2048 bits", "3072 bits", "4096 bits"}));
            EXPECT_EQ(dialog->strengthCombo()->currentData().toInt(), 2048);
            EXPECT_FALSE(dialog->nameEdit()->isEnabled());
            EXPECT_FALSE(dialog->passphraseEdit()->isEnabled());
            EXPECT_FALSE(dialog->saveButton()->isEnabled());
            EXPECT_FALSE(dialog->windowIcon().isNull());
            EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
            // The eye shows the passphrase and hides it again.
            QAction* eye = dialog->passphraseEdit()->actions().front();
            for (const auto echo : {QLineEdit::Normal, QLineEdit::Password}) {
                eye->trigger();
                EXPECT_EQ(dialog->passphraseEdit()->echoMode(), echo);
            }
            if (c.encrypted) screenshot(dialog, "generation-start");

            QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
            EXPECT_TRUE(dialog->isBusy());
            EXPECT_FALSE(dialog->generateButton()->isEnabled());
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
            EXPECT_EQ(dialog->nameEdit()->text(), "rsa-key-" + TODAY);
            EXPECT_EQ(dialog->commentEdit()->text(), "rsa-key-" + TODAY);
            EXPECT_TRUE(dialog->publicKeyEdit()->toPlainText().startsWith("ssh-rsa "));
            EXPECT_TRUE(dialog->saveButton()->isEnabled());
            EXPECT_TRUE(dialog->saveButton()->isDefault());

            // Emptying the name takes Save away until a name is back.
            dialog->nameEdit()->clear();
            leave(dialog->nameEdit());
            EXPECT_FALSE(dialog->saveButton()->isEnabled());
            QTest::keyClicks(dialog->nameEdit(), "made here");
            leave(dialog->nameEdit());
            EXPECT_TRUE(dialog->saveButton()->isEnabled());

            if (c.encrypted) {
                QTest::keyClicks(dialog->passphraseEdit(), c.passphrase);
                dialog->passphraseEchoAction()->trigger();
                EXPECT_EQ(dialog->passphraseEdit()->echoMode(), QLineEdit::Normal);
                dialog->passphraseEchoAction()->trigger();
                EXPECT_EQ(dialog->passphraseEdit()->echoMode(), QLineEdit::Password);
                screenshot(dialog, "generation-generated");
                held = dialog->passphraseEdit()->text();
                EXPECT_EQ(held, c.passphrase);
            }
            // The size stored is the key's, not a choice made after it.
            dialog->strengthCombo()->setCurrentIndex(dialog->strengthCombo()->findData(4096));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            checked = true;
        });
        QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
        ASSERT_TRUE(checked);
        ASSERT_EQ(manager.model()->rowCount(), 1);
        if (c.encrypted) {
            EXPECT_TRUE(allZero(held)) << "the typed passphrase outlived the dialog";
        }

        std::vector<VeskEPKey*> stored = storedKeys();
        ASSERT_EQ(stored.size(), 1u);
        const VeskEPKey* record = stored.front();
        EXPECT_EQ(record->name(), "made here");
        EXPECT_EQ(record->publicKeyComment(), "rsa-key-" + TODAY);
        EXPECT_EQ(record->algorithmName(), "rsa");
        EXPECT_EQ(record->keyStrengthOption(), "2048");
        EXPECT_EQ(record->keyDataEncrypted(), c.encrypted);
        EXPECT_EQ(record->formatSignature(), c.beginLine);
        EXPECT_TRUE(record->keyData().startsWith(c.beginLine));
        EXPECT_TRUE(QUuid::fromString(record->id()).isNull() == false);
        const QByteArray pass = c.passphrase.toUtf8();
        std::unique_ptr<VeskPrivateKey> back(
            VeskPrivateKey::load(record->keyData(), c.encrypted ? pass.constData() : nullptr, nullptr, nullptr));
        ASSERT_NE(back, nullptr);
        std::unique_ptr<VeskPublicKey> pub(back->publicKey());
        EXPECT_EQ(pub->dumpAsRFC4253("rsa-key-" + TODAY), record->rfc4253KeyData());
        if (c.encrypted) {
            EXPECT_EQ(VeskPrivateKey::load(record->keyData(), "wrong", nullptr, nullptr), nullptr);
        }
        freeKeys(stored);
    }
}

// Generate pressed again makes a new key: the name, the comment and the
// public line return to the new key's defaults, a typed passphrase stays,
// and Save stores the second key.
TEST_F(VeskKeyWindows, GeneratingAgainReplacesTheKeyAndKeepsThePassphrase) {
    VeskEPKeyStoreDialog manager;
    manager.show();
    QString second;
    whenModal<VeskEPKeyManagementDialog>([&second](VeskEPKeyManagementDialog* dialog) {
        auto generate = [dialog] {
            QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
        };
        generate();
        const QString first = dialog->publicKeyEdit()->toPlainText();
        dialog->nameEdit()->setText("renamed");
        leave(dialog->nameEdit());
        QTest::keyClicks(dialog->passphraseEdit(), "kept words");
        generate();
        second = dialog->publicKeyEdit()->toPlainText();
        EXPECT_NE(second, first);
        EXPECT_TRUE(second.endsWith(" rsa-key-" + TODAY));
        EXPECT_EQ(dialog->nameEdit()->text(), "rsa-key-" + TODAY);
        EXPECT_EQ(dialog->passphraseEdit()->text(), "kept words");
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
    ASSERT_EQ(manager.model()->rowCount(), 1);
    const VeskEPKey* record = manager.model()->keys().front();
    EXPECT_EQ(record->rfc4253KeyData(), second);
    EXPECT_TRUE(record->keyDataEncrypted());
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(record->keyData(), "kept words", nullptr, nullptr));
    ASSERT_NE(key, nullptr);
    std::unique_ptr<VeskPublicKey> pub(key->publicKey());
    ASSERT_NE(pub, nullptr);
    EXPECT_EQ(pub->dumpAsRFC4253("rsa-key-" + TODAY), second);
}

TEST_F(VeskKeyWindows, CancelledGenerationStoresNothing) {
    VeskEPKeyStoreDialog manager;
    manager.show();
    whenModal<VeskEPKeyManagementDialog>([](VeskEPKeyManagementDialog* dialog) {
        QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
    EXPECT_EQ(manager.model()->rowCount(), 0);
    std::vector<VeskEPKey*> stored = storedKeys();
    EXPECT_TRUE(stored.empty());
    freeKeys(stored);
}

// Imports of the tools' files: the record keeps the file's text and
// marker, is encrypted exactly when a passphrase opened it, and carries the
// tool's public key; a wrong passphrase, a cancelled question, a file that
// is no key, one with a cipher we do not read (asked no passphrase) and an
// RSA key shorter than OpenSSH takes end in their messages and add nothing.
TEST_F(VeskKeyWindows, ImportsKeysAndReportsEachFailure) {
    for (const char* tool : {"ssh-keygen", "puttygen", "openssl"}) {
        if (!keytools::have(tool)) GTEST_SKIP() << tool << " is missing";
    }
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", path("plain")}).status, 0);
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ecdsa", "-b", "384", "-N", "pass words", "-f", path("ecdsa")}).status, 0);
    keytools::write(path("pass"), "pass words\n");
    ASSERT_EQ(
        run({"puttygen", "-q", "-t", "rsa", "-b", "2048", "-o", path("putty.ppk"), "--new-passphrase", path("pass")})
            .status,
        0);
    keytools::write(path("junk"), "not a key at all\n");
    ASSERT_EQ(
        run({"ssh-keygen", "-q", "-t", "ed25519", "-N", "pass words", "-Z", "aes128-ctr", "-f", path("aes128")}).status,
        0);
    ASSERT_EQ(run({"openssl", "genrsa", "-traditional", "-out", path("rsa512"), "512"}).status, 0);

    struct Case {
        QString file;
        QString passphrase;  // null: cancel the question
        QString title;
        QString family;
        QString strength;  // empty: what our reader says
        bool encrypted = false;
        QString marker;
        QString publicLine;  // the tool's line for the key
    };
    const QString putty = QString::fromUtf8(
        run({"puttygen", path("putty.ppk"), "--old-passphrase", path("pass"), "-O", "public-openssh"}).out);
    const QList<Case> cases = {
        {"plain", QString(), "Imported", "eddsa", "", false, VeskPrivateKey::OPENSSH_BEGIN_LINE_,
         QString::fromUtf8(keytools::readAll(path("plain.pub")))},
        {"ecdsa", "pass words", "Imported", "ecdsa", "384", true, VeskPrivateKey::OPENSSH_BEGIN_LINE_,
         QString::fromUtf8(keytools::readAll(path("ecdsa.pub")))},
        {"putty.ppk", "pass words", "Imported", "rsa", "2048", true, VeskPrivateKey::PUTTY3_MARKER_, putty},
        {"ecdsa", "wrong words", "Key decryption failed", {}, {}, false, {}, {}},
        {"putty.ppk", QString(), "Key load canceled", {}, {}, false, {}, {}},
        {"junk", QString(), "Key load error", {}, {}, false, {}, {}},
        {"aes128", QString(), "Key load error", {}, {}, false, {}, {}},
        {"rsa512", QString(), "Key too short", {}, {}, false, {}, {}},
    };
    VeskEPKeyStoreDialog manager;
    manager.show();
    int rows = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE((c.file + " " + c.title).toStdString());
        const QString shot = c.file == "ecdsa" && c.title == "Imported" ? "passphrase" : QString();
        EXPECT_EQ(import(manager, path(c.file), c.passphrase, shot), c.title);
        if (c.title != "Imported") {
            EXPECT_EQ(manager.model()->rowCount(), rows);
            continue;
        }
        ASSERT_EQ(manager.model()->rowCount(), ++rows);
        const VeskEPKey* record = manager.model()->keys().back();
        const QString name = c.family + "-key-" + TODAY + "-imported";
        EXPECT_EQ(record->name(), name);
        EXPECT_EQ(record->publicKeyComment(), name);
        EXPECT_EQ(record->algorithmName(), c.family);
        std::unique_ptr<VeskPrivateKey> own(
            VeskPrivateKey::load(keytools::readAll(path(c.file)), c.passphrase.toUtf8().constData(), nullptr, nullptr));
        ASSERT_NE(own, nullptr);
        EXPECT_EQ(record->keyStrengthOption(), QString::number(own->strengthBits()));
        if (!c.strength.isEmpty()) {
            EXPECT_EQ(record->keyStrengthOption(), c.strength);
        }
        EXPECT_EQ(record->keyDataEncrypted(), c.encrypted);
        EXPECT_EQ(record->formatSignature(), c.marker);
        EXPECT_EQ(record->keyData().toUtf8(), keytools::readAll(path(c.file)));
        EXPECT_EQ(keytools::typeAndBlob(record->rfc4253KeyData().toUtf8()),
                  keytools::typeAndBlob(c.publicLine.toUtf8()));
        EXPECT_TRUE(record->rfc4253KeyData().endsWith(" " + name));
    }
    // The repository reads each record back as it was made, encrypted or not.
    std::vector<VeskEPKey*> stored = storedKeys();
    ASSERT_EQ(stored.size(), size_t(rows));
    for (int i = 0; i < rows; ++i) {
        EXPECT_EQ(stored[i]->keyData(), manager.model()->keys()[i]->keyData());
        EXPECT_EQ(stored[i]->keyDataEncrypted(), manager.model()->keys()[i]->keyDataEncrypted());
    }
    freeKeys(stored);
    clickRow(manager.view(), 1);
    EXPECT_TRUE(manager.keyInfoLabel()->text().endsWith(" Encrypted"));
    screenshot(&manager, "manager-imported");
    kobtest::expectHeaderFillsItsView(manager.view());
}

// The window's event loop goes on answering, the import shown as running,
// while the import's derivation of the key of a 64-round bcrypt file and of
// a 256 MiB Argon2 file is held on its worker.
TEST_F(VeskKeyWindows, TheManagerAnswersWhileAnImportDerivesItsKey) {
    for (const char* tool : {"ssh-keygen", "puttygen"}) {
        if (!keytools::have(tool)) GTEST_SKIP() << tool << " is missing";
    }
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-a", "64", "-N", "slow words", "-f", path("bcrypt")}).status,
              0);
    keytools::write(path("pass"), "slow words\n");
    ASSERT_EQ(run({"puttygen", "-q", "-t", "ed25519", "-o", path("argon"), "--ppk-param", "memory=262144,passes=1",
                   "--new-passphrase", path("pass")})
                  .status,
              0);
    VeskEPKeyStoreDialog manager;
    manager.show();
    for (const QString file : {"bcrypt", "argon"}) {
        SCOPED_TRACE(file.toStdString());
        const keytools::HeldKeyTasks held([&manager] { return manager.isImporting(); });
        EXPECT_EQ(import(manager, path(file), "slow words"), "Imported");
        EXPECT_TRUE(held.everyTaskRanWhileTheCallerAnswered());
    }
}

// A pipe and a file larger than any key are refused with the load error at
// once, without reading them: a pipe nobody writes to would hold the window
// for ever. A helper opens and closes the pipe's other end from the
// twentieth second on, so that a read that waits ends instead of hanging the
// test, and tells whether it ever found the pipe opened for reading.
TEST_F(VeskKeyWindows, AnImportOfAPipeOrAnOversizedFileFailsAtOnce) {
    const QByteArray fifo = QFile::encodeName(path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QFile large(path("large"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    ASSERT_TRUE(large.resize(qint64(VeskPrivateKey::MAX_KEY_TEXT) * 64));
    large.close();
    auto unblock = std::make_unique<zyrtest::PipeUnblocker>(fifo.toStdString(), std::chrono::seconds(20));
    VeskEPKeyStoreDialog manager;
    manager.show();
    for (const QString file : {"pipe", "large"}) {
        SCOPED_TRACE(file.toStdString());
        QString title;
        whenModal<QFileDialog>([&](QFileDialog* files) {
            whenModal<QMessageBox>([&title](QMessageBox* box) {
                title = box->windowTitle();
                box->accept();
            });
            answer(files, path(file));
        });
        const qint64 readBefore = bytesRead();
        ASSERT_GE(readBefore, 0);
        QTest::mouseClick(manager.importButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, 60000));
        EXPECT_EQ(title, "Key load error");
        // Neither waited for the pipe's writer nor read the large file.
        EXPECT_FALSE(unblock->foundAReader()) << "the import opened the pipe and waited for a writer";
        EXPECT_LT(bytesRead() - readBefore, qint64(VeskPrivateKey::MAX_KEY_TEXT) * 8);
    }
    unblock.reset();
    ::unlink(fifo.constData());
    EXPECT_EQ(manager.model()->rowCount(), 0);
}

// A manager closed while its import still derives the key goes away at
// once; the load's end finds no window and adds nothing.
TEST_F(VeskKeyWindows, AManagerClosedDuringAnImportAddsNothing) {
    if (!keytools::have("puttygen")) GTEST_SKIP() << "puttygen is missing";
    const QString file = slowArgonFile(2);
    auto manager = std::make_unique<VeskEPKeyStoreDialog>();
    manager->show();
    startSlowImport(*manager, file);
    manager.reset();
    QTest::qWait(1500);
    std::vector<VeskEPKey*> stored = storedKeys();
    EXPECT_TRUE(stored.empty());
    freeKeys(stored);
}

// Cancel Import stops the derivation: the window says so at once, stores
// nothing, and takes imports again.
TEST_F(VeskKeyWindows, CancelImportStopsTheDerivation) {
    if (!keytools::have("puttygen")) GTEST_SKIP() << "puttygen is missing";
    const QString file = slowArgonFile(8);
    VeskEPKeyStoreDialog manager;
    manager.show();
    EXPECT_FALSE(manager.cancelImportButton()->isEnabled());
    startSlowImport(manager, file);
    EXPECT_FALSE(manager.generateButton()->isEnabled());
    ASSERT_TRUE(manager.cancelImportButton()->isEnabled());
    QString title;
    whenModal<QMessageBox>(
        [&title](QMessageBox* box) {
            title = box->windowTitle();
            box->accept();
        },
        {}, kImportWithinMs);
    QTest::mouseClick(manager.cancelImportButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !title.isEmpty(); }, kImportWithinMs));
    EXPECT_EQ(title, "Key load canceled");
    EXPECT_FALSE(manager.isImporting());
    EXPECT_TRUE(manager.importButton()->isEnabled());
    EXPECT_TRUE(manager.generateButton()->isEnabled());
    EXPECT_FALSE(manager.cancelImportButton()->isEnabled());
    EXPECT_EQ(manager.model()->rowCount(), 0);
}

// A passphrase of 256 bytes or more is refused, with the same box, when a
// key is generated and when one is imported; 255 bytes are taken by both.
TEST_F(VeskKeyWindows, GenerationAndImportShareThePassphraseLimit) {
    if (!keytools::have("ssh-keygen")) GTEST_SKIP() << "ssh-keygen is missing";
    const QString fits(VeskPrivateKey::MAX_PASSPHRASE - 1, QChar('p'));
    const QString tooLong(VeskPrivateKey::MAX_PASSPHRASE, QChar('p'));
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-N", fits, "-f", path("long")}).status, 0);
    VeskEPKeyStoreDialog manager;
    manager.show();
    EXPECT_EQ(import(manager, path("long"), tooLong), "Passphrase too long");
    EXPECT_EQ(manager.model()->rowCount(), 0);
    EXPECT_EQ(import(manager, path("long"), fits), "Imported");
    EXPECT_EQ(manager.model()->rowCount(), 1);

    QString refused;
    whenModal<VeskEPKeyManagementDialog>([&](VeskEPKeyManagementDialog* dialog) {
        QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
        dialog->passphraseEdit()->setText(QString(tooLong.size(), QChar('p')));
        whenModal<QMessageBox>([&refused](QMessageBox* box) {
            refused = box->windowTitle();
            box->accept();
        });
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !refused.isEmpty(); }, 10000));
        EXPECT_FALSE(dialog->isBusy());
        dialog->passphraseEdit()->setText(QString(fits.size(), QChar('p')));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
    EXPECT_EQ(refused, "Passphrase too long");
    ASSERT_EQ(manager.model()->rowCount(), 2);
    // The dialog wiped the text it was given, and fits with it.
    const QByteArray pass(VeskPrivateKey::MAX_PASSPHRASE - 1, 'p');
    const VeskEPKey* made = manager.model()->keys().back();
    EXPECT_TRUE(made->keyDataEncrypted());
    std::unique_ptr<VeskPrivateKey> back(VeskPrivateKey::load(made->keyData(), pass.constData(), nullptr, nullptr));
    EXPECT_NE(back, nullptr);
}

// Generation of a 4096-bit key and its encrypted writing (PBKDF2), held on
// their worker, leave the window's event loop answering too.
TEST_F(VeskKeyWindows, TheGenerationDialogAnswersWhileItGeneratesAndEncrypts) {
    VeskEPKeyStoreDialog manager;
    manager.show();
    whenModal<VeskEPKeyManagementDialog>([](VeskEPKeyManagementDialog* dialog) {
        dialog->strengthCombo()->setCurrentIndex(dialog->strengthCombo()->findData(4096));
        {
            const keytools::HeldKeyTasks held([dialog] { return dialog->isBusy(); });
            QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 120000));
            EXPECT_TRUE(held.everyTaskRanWhileTheCallerAnswered()) << "4096-bit generation";
        }
        QTest::keyClicks(dialog->passphraseEdit(), "long words");
        const keytools::HeldKeyTasks held([dialog] { return dialog->isBusy(); });
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 120000));
        EXPECT_TRUE(held.everyTaskRanWhileTheCallerAnswered()) << "encrypted writing";
    });
    QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
    ASSERT_EQ(manager.model()->rowCount(), 1);
    EXPECT_EQ(manager.model()->keys().front()->keyStrengthOption(), "4096");
    EXPECT_TRUE(manager.model()->keys().front()->keyDataEncrypted());
}

// Copy, export of both halves, edit and delete of a stored key.
TEST_F(VeskKeyWindows, CopiesExportsEditsAndDeletesAStoredKey) {
    if (!keytools::have("ssh-keygen")) GTEST_SKIP() << "ssh-keygen is missing";
    const VeskEPKey stored = storeOne();
    VeskEPKeyStoreDialog manager;
    manager.setWindowTitle("Private Key Manager");
    manager.show();
    ASSERT_EQ(manager.model()->rowCount(), 1);
    clickRow(manager.view(), 0);
    EXPECT_EQ(manager.keyInfoLabel()->text(),
              "stored key / " + stored.algorithmNameAsDisplay() + " " + stored.keyStrengthOptionAsDisplay());
    EXPECT_EQ(manager.publicKeyEdit()->toPlainText(), stored.rfc4253KeyData());
    EXPECT_TRUE(manager.deleteButton()->isEnabled());
    // Down on the last row keeps it and shows it again.
    manager.keyInfoLabel()->setText("- / -");
    QTest::keyClick(manager.view(), Qt::Key_Down);
    EXPECT_TRUE(manager.keyInfoLabel()->text().startsWith("stored key / "));
    screenshot(&manager, "manager-key");

    // Copy.
    QString confirmation;
    whenModal<QMessageBox>([&](QMessageBox* box) {
        confirmation = box->text();
        box->accept();
    });
    QTest::mouseClick(manager.copyButton(), Qt::LeftButton);
    EXPECT_EQ(confirmation, "The public key was copied into the clipboard.");
    EXPECT_EQ(QApplication::clipboard()->text(), stored.rfc4253KeyData());

    // Export: the public line with its line end, as ssh-keygen writes it;
    // the private text as stored, for the owner only.
    struct Export {
        QPushButton* button;
        QString file;
        QString caption;
        QByteArray bytes;
        bool ownerOnly;
    };
    for (const Export& e : {Export{manager.savePublicKeyButton(), path("out/public"), "Choose file to save public key",
                                   stored.rfc4253KeyData().toUtf8() + '\n', false},
                            Export{manager.savePrivateKeyButton(), path("out/private"),
                                   "Choose file to save private key", stored.keyData().toUtf8(), true}}) {
        SCOPED_TRACE(e.file.toStdString());
        QDir().mkpath(path("out"));
        QString caption;
        QString title;
        whenModal<QFileDialog>([&](QFileDialog* files) {
            caption = files->windowTitle();
            whenModal<QMessageBox>([&](QMessageBox* box) {
                title = box->windowTitle();
                box->accept();
            });
            answer(files, e.file);
        });
        QTest::mouseClick(e.button, Qt::LeftButton);
        EXPECT_EQ(caption, e.caption);
        EXPECT_EQ(title, "Exported");
        EXPECT_EQ(keytools::readAll(e.file), e.bytes);
        if (e.ownerOnly) {
            const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                    QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                    QFileDevice::WriteOther | QFileDevice::ExeOther;
            EXPECT_EQ(QFileInfo(e.file).permissions() & others, QFileDevice::Permissions());
            EXPECT_TRUE(QFileInfo(e.file).permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
    }
    // Two exports appended to one authorized_keys file are two keys to
    // ssh-keygen, not one broken line.
    if (keytools::have("ssh-keygen")) {
        const QByteArray line = keytools::readAll(path("out/public"));
        QFile keys(path("out/authorized_keys"));
        ASSERT_TRUE(keys.open(QIODevice::WriteOnly));
        keys.write(line + line);
        keys.close();
        const auto listed = keytools::run({"ssh-keygen", "-l", "-f", path("out/authorized_keys")});
        EXPECT_EQ(listed.status, 0) << listed.err.toStdString();
        EXPECT_EQ(listed.out.count('\n'), 2) << listed.out.toStdString();
    }

    // Edit: Cancel after a change keeps the record; Save changes the name,
    // the comment and the public line's last word, nothing else.
    whenModal<VeskEPKeyManagementDialog>([](VeskEPKeyManagementDialog* dialog) {
        EXPECT_TRUE(dialog->isEditMode());
        EXPECT_EQ(dialog->passphraseEdit(), nullptr);
        EXPECT_TRUE(dialog->saveButton()->isEnabled());
        dialog->nameEdit()->setText("changed");
        leave(dialog->nameEdit());
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.editButton(), Qt::LeftButton);
    EXPECT_EQ(manager.model()->keys().front()->name(), "stored key");

    whenModal<VeskEPKeyManagementDialog>([](VeskEPKeyManagementDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Edit Key Information");
        screenshot(dialog, "information-edit");
        dialog->nameEdit()->setText("renamed");
        leave(dialog->nameEdit());
        dialog->commentEdit()->setText("new-comment");
        leave(dialog->commentEdit());
        EXPECT_TRUE(dialog->publicKeyEdit()->toPlainText().endsWith(" new-comment"));
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.editButton(), Qt::LeftButton);
    {
        std::vector<VeskEPKey*> keys = storedKeys();
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0]->name(), "renamed");
        EXPECT_EQ(keys[0]->publicKeyComment(), "new-comment");
        EXPECT_EQ(keytools::typeAndBlob(keys[0]->rfc4253KeyData().toUtf8()),
                  keytools::typeAndBlob(stored.rfc4253KeyData().toUtf8()));
        EXPECT_TRUE(keys[0]->rfc4253KeyData().endsWith(" new-comment"));
        EXPECT_EQ(keys[0]->keyData(), stored.keyData());
        EXPECT_EQ(keys[0]->formatSignature(), stored.formatSignature());
        EXPECT_EQ(keys[0]->algorithmName(), stored.algorithmName());
        EXPECT_EQ(keys[0]->keyStrengthOption(), stored.keyStrengthOption());
        freeKeys(keys);
    }
    EXPECT_TRUE(manager.keyInfoLabel()->text().startsWith("renamed / "));

    // Delete: Cancel keeps the key and what is shown; OK removes it.
    for (QMessageBox::StandardButton answer : {QMessageBox::Cancel, QMessageBox::Ok}) {
        QString question;
        whenModal<QMessageBox>([&, answer](QMessageBox* box) {
            question = box->text();
            QTest::mouseClick(box->button(answer), Qt::LeftButton);
        });
        QTest::mouseClick(manager.deleteButton(), Qt::LeftButton);
        EXPECT_EQ(question, "Do you want to delete the private key ?\nrenamed");
        std::vector<VeskEPKey*> keys = storedKeys();
        EXPECT_EQ(keys.size(), answer == QMessageBox::Ok ? 0u : 1u);
        EXPECT_EQ(manager.model()->rowCount(), answer == QMessageBox::Ok ? 0 : 1);
        EXPECT_EQ(manager.keyInfoLabel()->text().startsWith("renamed / "), answer != QMessageBox::Ok);
        freeKeys(keys);
    }
    EXPECT_FALSE(manager.deleteButton()->isEnabled());
}

// A stored public-key line that cannot be read loses the line when its
// comment is edited, which takes Save away; the record keeps its line.
TEST_F(VeskKeyWindows, EditingTheCommentOfAnUnreadablePublicLineEmptiesItAndTakesSaveAway) {
    QObject holder;
    ASSERT_TRUE(VeskPersistentUtility::saveKeys({new VeskEPKey("{k}", "odd key", "rsa", "2048", "odd", "", "ssh-rsa",
                                                               VeskEPKey::OPENSSH_BEGIN_LINE_, false, &holder)}));
    VeskEPKeyStoreDialog manager;
    manager.show();
    ASSERT_EQ(manager.model()->rowCount(), 1);
    clickRow(manager.view(), 0);
    bool checked = false;
    whenModal<VeskEPKeyManagementDialog>([&checked](VeskEPKeyManagementDialog* dialog) {
        EXPECT_TRUE(dialog->saveButton()->isEnabled());
        dialog->commentEdit()->setText("other");
        leave(dialog->commentEdit());
        EXPECT_TRUE(dialog->publicKeyEdit()->toPlainText().isEmpty());
        EXPECT_FALSE(dialog->saveButton()->isEnabled());
        checked = true;
        QTest::mouseClick(dialog->cancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(manager.editButton(), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_EQ(manager.model()->keys().front()->rfc4253KeyData(), "ssh-rsa");
    EXPECT_EQ(manager.model()->keys().front()->publicKeyComment(), "odd");
}

// A stored key without a public line or a key text has nothing to save:
// neither Save button opens a file dialog.
TEST_F(VeskKeyWindows, AKeyWithoutItsTextsOpensNoFileDialogToSaveThem) {
    QObject holder;
    ASSERT_TRUE(VeskPersistentUtility::saveKeys(
        {new VeskEPKey("{e}", "empty key", "rsa", "2048", "", "", "", QString(), false, &holder)}));
    VeskEPKeyStoreDialog manager;
    manager.show();
    ASSERT_EQ(manager.model()->rowCount(), 1);
    clickRow(manager.view(), 0);
    // Runs only inside a modal dialog's own event loop, and closes it.
    bool opened = false;
    QTimer guard;
    QObject::connect(&guard, &QTimer::timeout, [&opened] {
        if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened = true;
            files->reject();
        }
    });
    guard.start(10);
    for (QPushButton* save : {manager.savePublicKeyButton(), manager.savePrivateKeyButton()}) {
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
    }
    guard.stop();
    EXPECT_FALSE(opened);
}

// Two key managers (or client processes) open on the same keys: each save
// applies its own addition, edit or deletion onto the repository as the
// other left it, and shows the merged list.
TEST_F(VeskKeyWindows, TwoManagersKeepEachOthersKeys) {
    auto record = [](const QString& id, const QString& name) {
        return new VeskEPKey(id, name, QStringLiteral("eddsa"), QStringLiteral("255"), name, "key text of " + name,
                             "ssh-ed25519 AAAA " + name, VeskPrivateKey::OPENSSH_BEGIN_LINE_, false, nullptr);
    };
    {
        std::unique_ptr<VeskEPKey> one(record("{k1}", "one"));
        std::unique_ptr<VeskEPKey> two(record("{k2}", "two"));
        ASSERT_TRUE(VeskPersistentUtility::saveKeys({one.get(), two.get()}));
    }
    VeskEPRegisteredKeysListModel first;
    kobtest::ModelCheck firstCheck(&first);
    VeskEPRegisteredKeysListModel second;
    kobtest::ModelCheck secondCheck(&second);
    ASSERT_TRUE(first.load());
    ASSERT_TRUE(second.load());
    auto names = [](const auto& keys) {
        QStringList out;
        for (const VeskEPKey* key : keys) out << key->id() + QLatin1Char(' ') + key->name();
        return out;
    };

    first.addItem(QModelIndex(), record("{k3}", "three"));
    ASSERT_TRUE(first.save());
    second.keys().front()->setName("one renamed");
    second.updateItem(second.index(0, 0));
    ASSERT_TRUE(second.save());
    first.deleteItem(QModelIndex(), first.index(1, 0));
    ASSERT_TRUE(first.save());

    const QStringList expected{"{k1} one renamed", "{k3} three"};
    std::vector<VeskEPKey*> keys = storedKeys();
    EXPECT_EQ(names(keys), expected);
    freeKeys(keys);
    EXPECT_EQ(names(first.keys()), expected);
    EXPECT_EQ(first.rowCount(), 2);
    EXPECT_EQ(first.data(first.index(0, 0)).toString(), "one renamed");
    // The second shows what it saved, and the others' changes at its next save.
    EXPECT_EQ(names(second.keys()), (QStringList{"{k1} one renamed", "{k2} two", "{k3} three"}));
    ASSERT_TRUE(second.save());
    EXPECT_EQ(names(second.keys()), expected);
}

// Neither a passphrase typed in the key windows nor a key text reaches the
// client log, with debug lines on.
TEST_F(VeskKeyWindows, NoPassphraseOrKeyTextReachesTheClientLog) {
    if (!keytools::have("ssh-keygen")) GTEST_SKIP() << "ssh-keygen is missing";
    const QString generated = "Sentinel-Generated-5e1b";
    const QString imported = "Sentinel-Imported-a93c";
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-N", imported, "-f", path("secret")}).status, 0);
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=true"));
    setupClientLog(VeskClientLogSettings{});

    VeskEPKeyStoreDialog manager;
    manager.show();
    whenModal<VeskEPKeyManagementDialog>([&generated](VeskEPKeyManagementDialog* dialog) {
        QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
        QTest::keyClicks(dialog->passphraseEdit(), generated);
        QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
    });
    QTest::mouseClick(manager.generateButton(), Qt::LeftButton);
    EXPECT_EQ(import(manager, path("secret"), imported), "Imported");
    ASSERT_EQ(manager.model()->rowCount(), 2);

    QFile file(QDir(VeskPersistentUtility::appLocalDataLocation()).filePath("Morvex Selune dialog.log"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray log = file.readAll();
    EXPECT_TRUE(log.contains("kob::login::key_store_dlg::import_privkey file_dlg"));
    QList<QByteArray> secrets = {generated.toUtf8(), imported.toUtf8()};
    for (const VeskEPKey* key : manager.model()->keys()) secrets << key->keyData().toUtf8().split('\n').value(1);
    for (const QByteArray& secret : secrets) {
        ASSERT_GT(secret.size(), 16);
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
        EXPECT_FALSE(log.contains(secret.right(8))) << secret.toStdString();
    }
}

// The site editor's "Private Key Manager" runs the key manager; a key
// generated there is offered by the editor at once.
TEST_F(VeskKeyWindows, TheSiteEditorRunsTheKeyManagerAndOffersItsNewKey) {
    VeskEPServerConfigurationDialog editor(QModelIndex(), false, nullptr);
    editor.show();
    auto* method = editor.findChild<QComboBox*>("authMethod");
    ASSERT_NE(method, nullptr);
    method->setCurrentIndex(method->findData(VeskEPServerConfiguration::AUTH_METHOD_PUBKEY_));
    auto* keys = editor.findChild<QComboBox*>("privateKey");
    ASSERT_NE(keys, nullptr);
    const int before = keys->count();

    QString title;
    whenModal<VeskEPKeyStoreDialog>([&title](VeskEPKeyStoreDialog* manager) {
        title = manager->windowTitle();
        whenModal<VeskEPKeyManagementDialog>([](VeskEPKeyManagementDialog* dialog) {
            QTest::mouseClick(dialog->generateButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isBusy(); }, 60000));
        });
        QTest::mouseClick(manager->generateButton(), Qt::LeftButton);
        EXPECT_EQ(manager->model()->rowCount(), 1);
        manager->close();
    });
    QTest::mouseClick(editor.findChild<QPushButton*>("keyManager"), Qt::LeftButton);
    EXPECT_EQ(title, "Private Key Manager");
    ASSERT_EQ(keys->count(), before + 1);
    std::vector<VeskEPKey*> stored = storedKeys();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_GE(keys->findData(stored.front()->id()), 0);
    freeKeys(stored);
}

// The passphrase question: OK only with text; the close button cancels;
// the typed text is wiped once the dialog closes, and the answer is a
// buffer of its own.
TEST(VeskKeyPassphraseInputDialog, AnswersAndWipesWhatWasTyped) {
    QString held;
    whenModal<VeskKeyPassphraseInputDialog>([&held](VeskKeyPassphraseInputDialog* ask) {
        QPushButton* ok = ask->findChildren<QPushButton*>().front();
        QPushButton* cancel = ask->findChildren<QPushButton*>().back();
        EXPECT_EQ(ask->windowTitle(), QStringLiteral("Passphrase for private key."));
        EXPECT_FALSE(ask->windowIcon().isNull());
        EXPECT_FALSE(ask->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        // A top-level window whatever parent it is given.
        EXPECT_EQ(ask->parentWidget(), nullptr);
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_TRUE(cancel->isDefault());
        // One character makes OK the default; deleting it gives Cancel back.
        QTest::keyClicks(ask->passphraseEdit(), "x");
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(cancel->isDefault());
        QTest::keyClick(ask->passphraseEdit(), Qt::Key_Backspace);
        EXPECT_FALSE(ok->isEnabled());
        EXPECT_FALSE(ok->isDefault());
        EXPECT_TRUE(cancel->isDefault());
        // The eye shows the text and hides it again.
        QAction* eye = ask->passphraseEdit()->actions().front();
        for (const auto echo : {QLineEdit::Normal, QLineEdit::Password}) {
            eye->trigger();
            EXPECT_EQ(ask->passphraseEdit()->echoMode(), echo);
        }
        QTest::keyClicks(ask->passphraseEdit(), "p");
        QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("ä"));
        QApplication::sendEvent(ask->passphraseEdit(), &umlaut);
        QTest::keyClicks(ask->passphraseEdit(), "sse");
        EXPECT_TRUE(ok->isEnabled());
        EXPECT_TRUE(ok->isDefault());
        held = ask->passphraseEdit()->text();
        QTest::keyClick(ask->passphraseEdit(), Qt::Key_Return);
    });
    bool canceled = true;
    QWidget owner;
    const QString answer = VeskKeyPassphraseInputDialog::s_exec(canceled, &owner);
    EXPECT_FALSE(canceled);
    EXPECT_EQ(answer, QString::fromUtf8("pässe"));
    EXPECT_TRUE(allZero(held));

    whenModal<VeskKeyPassphraseInputDialog>([&held](VeskKeyPassphraseInputDialog* ask) {
        QTest::keyClicks(ask->passphraseEdit(), "typed");
        held = ask->passphraseEdit()->text();
        ask->close();
    });
    EXPECT_TRUE(VeskKeyPassphraseInputDialog::s_exec(canceled, nullptr).isNull());
    EXPECT_TRUE(canceled);
    EXPECT_TRUE(allZero(held));
}

// A passphrase shown with the eye action is still a secret: Control-K
// removes it without putting it into the yank buffer.
TEST(VeskKeyPassphraseInputDialog, AShownPassphraseNeverReachesTheYankBuffer) {
    VeskWidgetUtility::saveCtrlKYanked(QStringLiteral("before"));
    whenModal<VeskKeyPassphraseInputDialog>([](VeskKeyPassphraseInputDialog* ask) {
        QTest::keyClicks(ask->passphraseEdit(), "sentinel-pp");
        ask->passphraseEdit()->actions().front()->trigger();
        EXPECT_EQ(ask->passphraseEdit()->echoMode(), QLineEdit::Normal);
        ask->passphraseEdit()->setCursorPosition(0);
        QTest::keyClick(ask->passphraseEdit(), Qt::Key_K, Qt::ControlModifier);
        EXPECT_TRUE(ask->passphraseEdit()->text().isEmpty());
        ask->reject();
    });
    bool canceled = false;
    VeskKeyPassphraseInputDialog::s_exec(canceled, nullptr);
    EXPECT_EQ(VeskWidgetUtility::loadCtrlKYanked(), "before");
}

}  // namespace
