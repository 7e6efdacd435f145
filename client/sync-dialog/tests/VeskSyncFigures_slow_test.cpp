// The figures of a synchronisation of a 50,000-file folder pair that is
// already in sync: the estimate and the run through the dialog against the
// engine program and the test server move no file data, measured beside
// rsync -a over ssh on loopback on twin trees.
#include <unistd.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <cstdio>

#include "client/commander/tests/CommanderTesting.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncDialog.h"
#include "client/sync-dialog/tests/SyncDialogTesting.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "testsupport/FreePort.h"

namespace sync_figures_test {

using namespace kobtest;

// An sshd of the test's own on a free loopback port that lets the running
// user in with a key made for the test; null when it cannot be started.
class OwnSshd {
public:
    explicit OwnSshd(zyrtest::TempDir& dir) : _dir(dir) {}

    bool start() {
        const std::string hostKey = _dir.file("ssh_host_key"), key = _dir.file("id");
        for (const std::string& k : {hostKey, key}) {
            if (zyrtest::runCommand({"ssh-keygen", "-q", "-t", "ed25519", "-N", "", "-f", k}).status != 0) return false;
        }
        zyrtest::runCommand({"cp", key + ".pub", _dir.file("authorized_keys")});
        zyrtest::runCommand({"chmod", "600", _dir.file("authorized_keys")});
        port = zyrtest::freePort();
        const std::string config =
            _dir.write("sshd_config", "ListenAddress 127.0.0.1\nPort " + std::to_string(port) + "\nHostKey " + hostKey +
                                          "\nAuthorizedKeysFile " + _dir.file("authorized_keys") +
                                          "\nPermitRootLogin prohibit-password\n"
                                          "PasswordAuthentication no\nStrictModes no\n"
                                          "UsePAM no\nPidFile none\n");
        zyrtest::runCommand({"mkdir", "-p", "/run/sshd"});
        try {
            _sshd = std::make_unique<zyrtest::SpawnedProgram>(
                std::vector<std::string>{"/usr/sbin/sshd", "-D", "-e", "-f", config}, _dir.file("sshd.err"));
        } catch (const std::exception&) {
            return false;
        }
        shell = "ssh -p " + std::to_string(port) + " -i " + key +
                " -o StrictHostKeyChecking=no -o UserKnownHostsFile=/dev/null -o LogLevel=ERROR";
        for (int i = 0; i < 50; ++i) {
            if (zyrtest::runCommand({"sh", "-c", shell + " 127.0.0.1 true"}).status == 0) return true;
            ::usleep(100000);
        }
        return false;
    }

    uint16_t port = 0;
    std::string shell;

private:
    zyrtest::TempDir& _dir;
    std::unique_ptr<zyrtest::SpawnedProgram> _sshd;
};

class SyncFigures : public Commander {};

TEST_F(SyncFigures, AnInSyncFolderOf50000FilesIsEstimatedAndRunWithoutDataBesideRsyncOverSsh) {
    VeskSessionWidget* session = openSession();
    ASSERT_NE(session, nullptr);
    // 500 folders of 100 small files, copied with their times.
    sh(local,
       "python3 -c 'import os\n"
       "for d in range(1, 501):\n"
       "    os.makedirs(f\"src/d{d}\")\n"
       "    for f in range(1, 101):\n"
       "        open(f\"src/d{d}/f{f}\", \"w\").write(f\"{d}-{f}\\n\")'");
    sh(root, "cp -a '" + local + "/src' dst");
    const std::string twin = dir.file("twin");
    sh(dir.file(""), "mkdir twin && cp -a '" + local + "/src' twin/src && cp -a '" + local + "/src' twin/dst");
    ASSERT_EQ(sh(local, "find src -type f | wc -l"), "50000\n");

    OwnSshd sshd(dir);
    if (!sshd.start()) GTEST_SKIP() << "no sshd could be started for the user here";
    QElapsedTimer rsyncClock;
    rsyncClock.start();
    const auto rsync = zyrtest::runCommand(
        {"rsync", "-a", "--stats", "-e", sshd.shell, twin + "/src/", "127.0.0.1:" + twin + "/dst/"});
    const qint64 rsyncMs = rsyncClock.elapsed();
    ASSERT_EQ(rsync.status, 0) << rsync.err;

    qint64 estimateMs = 0, runMs = 0;
    QElapsedTimer clock;
    ASSERT_TRUE(actInSyncDialog(window.get(), [&](VeskSyncDialog* d) {
        child<QComboBox>(d->baseWidget(), "localFolder")->setEditText(QString::fromStdString(local + "/src"));
        child<QComboBox>(d->baseWidget(), "remoteFolder")->setEditText(QString::fromStdString(root + "/dst"));
        clock.start();
        QTest::mouseClick(d->estimateButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->estimated(); }, 600000));
        estimateMs = clock.elapsed();
        EXPECT_EQ(d->transferSize(), 0);
        EXPECT_EQ(d->numFiles(), 0u);
        clock.start();
        QTest::mouseClick(d->runButton(), Qt::LeftButton);
    }));
    ASSERT_FALSE(session->operationQueueWidget()->model()->operations().isEmpty());
    VeskSessionOperation* op = session->operationQueueWidget()->model()->operations().back();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 600000));
    runMs = clock.elapsed();
    EXPECT_EQ(op->result(), VeskSessionOperation::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(op->transfered(), 0);
    std::printf("figures: 50,000 files in sync: estimate %lld ms, run %lld ms; rsync -a over ssh %lld ms\n",
                static_cast<long long>(estimateMs), static_cast<long long>(runMs), static_cast<long long>(rsyncMs));
    // The target is a run at least as fast as rsync's, judged from the
    // printed figures on a quiet machine; CI bounds a run grown into a cost
    // of its own.
    EXPECT_LE(runMs, 4 * rsyncMs + 5000);
    EXPECT_LE(estimateMs, 4 * rsyncMs + 5000);
}

}  // namespace sync_figures_test
