// End to end: a key imported (or generated) through the key logic is kept as
// a stored-key record, written from the record to a temporary key file and
// used by the test client, over the engine's own key reader, to log in to
// the test server, which knows the record's public line.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryFile>
#include <memory>
#include <vector>

#include "client/shell/VeskPersistentUtility.h"
#include "client/sites-and-keys/VeskEPKey.h"
#include "client/sites-and-keys/keys/VeskPrivateKey.h"
#include "client/sites-and-keys/keys/VeskPublicKey.h"
#include "client/sites-and-keys/keys/tests/KeyTools.h"

#if defined(ZYR_TEST_SERVER) && defined(ZYR_TEST_CLIENT)

namespace {

using keytools::run;

const QByteArray KEY_PASS = "login pass";

class VeskKeyLogin : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"openssl", "ssh-keygen", "puttygen"}) {
            if (!keytools::have(tool)) GTEST_SKIP() << tool << " is missing";
        }
        ASSERT_EQ(
            run({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("key.pem"), "-out",
                 path("cert.pem"), "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"})
                .status,
            0);
        keytools::write(path("users"), "alice:open sesame\n");
        keytools::write(path("pass"), KEY_PASS + "\n");
    }
    void TearDown() override {
        if (server.state() != QProcess::NotRunning) {
            server.kill();
            server.waitForFinished(10000);
        }
    }
    QString path(const QString& name) const { return dir.filePath(name); }

    // The import of the key manager: the key loaded, its record made from
    // what the key says and saved in the key repository.
    QString import(const QByteArray& text, const QString& id) {
        std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::load(text, KEY_PASS.constData(), nullptr, nullptr));
        EXPECT_NE(key, nullptr);
        if (!key) return {};
        return store(*key, key->loadedText(), id);
    }
    QString store(VeskPrivateKey& key, const QString& text, const QString& id) {
        std::unique_ptr<VeskPublicKey> pub(key.publicKey());
        std::vector<VeskEPKey*> keys;
        keys.push_back(new VeskEPKey(id, id, key.algorithmName(true), QString::number(key.strengthBits()), "login",
                                     text, pub->dumpAsRFC4253("login"), key.formatSignature(),
                                     VeskPrivateKey::isEncryptedText(text.toUtf8()), nullptr));
        EXPECT_TRUE(VeskPersistentUtility::saveKeys(keys));
        for (VeskEPKey* k : keys) delete k;
        return id;
    }

    // The record read back, its key written to a temporary key file of the
    // local data folder, and the test client logging in with it.
    QString login(const QString& id) {
        std::unique_ptr<VeskEPKey> record(VeskPersistentUtility::findKey(id, nullptr));
        if (!record) return "no record";
        EXPECT_TRUE(record->keyDataEncrypted());
        keytools::write(path("alice.keys"), record->rfc4253KeyData().toUtf8() + "\n");
        QDir().mkpath(VeskPersistentUtility::appLocalDataLocation());
        std::unique_ptr<QTemporaryFile> keyFile(VeskPersistentUtility::createTemplateFile(
            QDir(VeskPersistentUtility::appLocalDataLocation()).filePath("tmp.XXXXXX.conn.key")));
        if (!keyFile) return "no key file";
        EXPECT_TRUE(keyFile->fileName().startsWith(VeskPersistentUtility::appLocalDataLocation()));
        keyFile->write(record->keyData().toUtf8());
        keyFile->flush();
        EXPECT_EQ(keyFile->permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

        server.setProgram(ZYR_TEST_SERVER);
        server.setArguments(
            {"127.0.0.1", "0", path("key.pem"), path("cert.pem"), path("users"), "authorized-keys=" + path("%u.keys")});
        server.start();
        QString port;
        while (port.isEmpty() && server.waitForReadyRead(60000)) {
            while (server.canReadLine()) {
                const QString line = QString::fromLatin1(server.readLine()).trimmed();
                if (line.startsWith("listening ")) port = line.mid(10);
            }
        }
        if (port.isEmpty()) return "no server";
        QProcess client;
        client.setProgram(ZYR_TEST_CLIENT);
        client.setArguments(
            {"127.0.0.1", port, "alice", "31", "ca=" + path("cert.pem"), "key=" + keyFile->fileName(), "chunks=4"});
        client.start();
        client.write(KEY_PASS + "\n");
        client.closeWriteChannel();
        client.waitForFinished(60000);
        const QByteArray out = client.readAllStandardOutput();
        server.kill();
        server.waitForFinished(10000);
        for (const QByteArray& line : out.split('\n')) {
            if (line.startsWith("reason ")) return QString::fromLatin1(line.mid(7, 6));
        }
        return "no reason: " + QString::fromLatin1(out + client.readAllStandardError());
    }

    QTemporaryDir dir;
    QProcess server;
};

TEST_F(VeskKeyLogin, AnImportedOpenSSHKeyLogsIn) {
    ASSERT_EQ(run({"ssh-keygen", "-q", "-t", "ed25519", "-N", KEY_PASS, "-f", path("id")}).status, 0);
    EXPECT_EQ(login(import(keytools::readAll(path("id")), "openssh")).toStdString(), "0x0000");
}

TEST_F(VeskKeyLogin, AnImportedPuttyKeyLogsIn) {
    ASSERT_EQ(run({"puttygen", "-q", "-t", "ecdsa", "-b", "384", "-o", path("id.ppk"), "--ppk-param",
                   "memory=8192,passes=2", "--new-passphrase", path("pass")})
                  .status,
              0);
    EXPECT_EQ(login(import(keytools::readAll(path("id.ppk")), "putty")).toStdString(), "0x0000");
}

// PEM keys other than RSA, each as OpenSSL writes it encrypted: the engine
// logs in with them as with the RSA ones, so the import keeps them.
TEST_F(VeskKeyLogin, ImportedEcAndEd25519PemKeysLogIn) {
    const QString pass = "pass:" + QString::fromLatin1(KEY_PASS);
    struct Case {
        const char* name;
        QStringList generate;
        QStringList rewrite;  // run on the generated key, or empty
    };
    const Case cases[] = {
        {"SEC 1 EC on P-256",
         {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-256"},
         {"openssl", "ec", "-in", path("plain.pem"), "-aes256", "-passout", pass, "-out", path("key-pem")}},
        {"PKCS#8 EC on P-521", {"-algorithm", "EC", "-pkeyopt", "ec_paramgen_curve:P-521"}, {}},
        {"PKCS#8 Ed25519", {"-algorithm", "ed25519"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList generate = QStringList{"openssl", "genpkey"} + c.generate;
        generate << "-out" << (c.rewrite.isEmpty() ? path("key-pem") : path("plain.pem"));
        if (c.rewrite.isEmpty())
            generate << "-aes256"
                     << "-pass" << pass;
        ASSERT_EQ(run(generate).status, 0);
        if (!c.rewrite.isEmpty()) {
            ASSERT_EQ(run(c.rewrite).status, 0);
        }
        EXPECT_EQ(login(import(keytools::readAll(path("key-pem")), "pem")).toStdString(), "0x0000");
    }
}

// A generated key, kept as the encrypted PKCS#8 text it was written as.
TEST_F(VeskKeyLogin, AGeneratedKeyWrittenEncryptedLogsIn) {
    std::unique_ptr<VeskPrivateKey> key(VeskPrivateKey::generate(VeskPrivateKey::DEFAULT_RSA_BITS));
    ASSERT_NE(key, nullptr);
    const QString text = key->dump(KEY_PASS.constData());
    EXPECT_EQ(login(store(*key, text, "generated")).toStdString(), "0x0000");
}

}  // namespace

#endif
