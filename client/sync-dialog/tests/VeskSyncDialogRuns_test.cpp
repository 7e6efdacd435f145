// Synchronisations described in the dialog's pages and started from the
// commander window, against the engine program and the test server: the
// trees they leave beside rsync -a runs of the same settings on twin trees,
// the estimate beside what the run then does and deletes, and a deletion run whose
// local folder is empty, which asks first.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QPointer>
#include <functional>

#include "client/commander/tests/CommanderTesting.h"
#include "client/commander/tests/SessionCommandsTesting.h"
#include "client/shell/VeskBookmark.h"
#include "client/shell/VeskUtility.h"
#include "client/commander/tests/HeldEngine.h"
#include "client/session-operations/VeskSessionOperation.h"
#include "client/session-operations/VeskSessionOperationQueueModel.h"
#include "client/session/widgets/VeskSessionOperationQueueWidget.h"
#include "client/shell/widgets/VeskLineEdit.h"
#include "testsupport/qt/KobWidgetTesting.h"
#include "client/sync-dialog/VeskSyncBaseWidget.h"
#include "client/sync-dialog/VeskSyncDialog.h"
#include "client/sync-dialog/VeskSyncExtensionWidget.h"
#include "client/sync-dialog/VeskSyncOptionsWidget.h"
#include "client/sync-dialog/VeskSynchronizationPreviewDialog.h"
#include "client/sync-dialog/tests/SyncDialogTesting.h"

namespace {

using Op = VeskSessionOperation;

using kobtest::child;

// What a page of the dialog is set to, by the objects' names.
struct Settings {
    // These defaults are what Settings() means in the tests below: an upload that skips files
    // newer at the target, keeps file times, deletes nothing and has no filter rules.
    bool toLocal = false;
    // Looked up in the combo box by item data, not by its visible text. The rsync runs beside it
    // use --update for "update", --size-only for "size" and no extra option for "all".
    QString condition = QStringLiteral("update");
    bool includeIdentical = false, existingOnly = false, ignoreExisting = false;
    QString maxSize, minSize;
    bool checksum = false, deletion = false, preserveTimes = true, backup = false;
    QString backupDir, backupSuffix;
    // Short options in rsync's own spelling, typed as they are into the extension page.
    QString zsync;
    // Order counts: entry 0 goes to the field filter1, entry 1 to filter2 and so on, and rsync
    // lets the first matching rule decide.
    QStringList filters;
};

// Each test works on three places: local and root hold the trees the dialog's run uses, and twin
// holds copies that the rsync program changes. A test builds the trees, copies them to twin before
// anything runs, sends the settings through the dialog, gives rsync the same settings on the
// copies, and compares both results with treeOf. Copying after the run would compare the result
// with itself.
class SyncRuns : public kobtest::Commander {
protected:
    void SetUp() override {
        Commander::SetUp();
        // A fatal assertion in the base SetUp returns only from that function, so without this
        // check a session would be opened on a half-made fixture.
        if (HasFatalFailure()) return;
        session = openSession();
        ASSERT_NE(session, nullptr);
        remoteTop = session->session()->remoteWorkingDirectory();
        // Only the path and its folder are made here; src and dst below it come from each test,
        // since the directions and contents differ.
        twin = dir.file("twin");
        QDir().mkpath(QString::fromStdString(twin));
    }

    // Files of several sizes, times and modes, a link, an empty folder and
    // object files the filters are about.
    void makeTrees() {
        // The time of sub/s is set to 2020 so that the target's copy, made just now, counts as
        // newer: an update run leaves it alone, while a run with the condition "all" replaces it.
        sh(local,
           "mkdir -p src/sub/deep src/empty && echo one > src/a && head -c 3000 /dev/urandom > src/big && "
           "echo keep > src/keep.o && echo drop > src/drop.o && echo s > src/sub/s && echo d > src/sub/deep/d && "
           "chmod 640 src/a && ln -s a src/link && touch -d '2020-01-02 03:04:05' src/sub/s");
        // Needs src/a to be there already, because touch -r reads its time. "one" and "ONE" are
        // both 4 bytes with their newline, so dst/a equals src/a in size, time and mode, and only
        // a checksum can tell them apart.
        sh(root,
           "mkdir -p dst/sub dst/gone && echo stale > dst/sub/s && echo only > dst/only && echo x > dst/gone/x && "
           "echo old > dst/old.o && echo ONE > dst/a && touch -r " +
               local + "/src/a dst/a && chmod 640 dst/a");
    }

    // Copies of both trees for rsync.
    void makeTwins() { sh(twin, "rm -rf src dst && cp -a '" + local + "/src' src && cp -a '" + root + "/dst' dst"); }

    // Runs rsync between the twin folders and returns its output, which holds the itemized lines
    // when the options contain -i. toRemote means src to dst, otherwise dst to src. A status other
    // than zero fails the test but still returns the output.
    std::string rsync(const std::vector<std::string>& options, bool toRemote, const std::string& extra = "") {
        std::vector<std::string> argv{"rsync"};
        argv.insert(argv.end(), options.begin(), options.end());
        // The slash at the end makes rsync copy what is in the folder; without it a folder src
        // would appear inside dst.
        argv.push_back(twin + (toRemote ? "/src/" : "/dst/"));
        argv.push_back(twin + (toRemote ? "/dst/" : "/src/"));
        // Every option is its own element, so a filter such as "--filter=- *.o" keeps its blank
        // and its asterisk.
        const auto r = zyrtest::runCommand(argv);
        EXPECT_EQ(r.status, 0) << r.err << extra;
        return r.out;
    }

    // Names, kinds, modes, sizes, link targets, file times and contents.
    std::string treeOf(const std::string& folder) {
        // Three sorted listings joined to one text, so that two trees are equal when the texts
        // are. Sorting in the C locale makes the order independent of the machine. Times are
        // listed for regular files only, in whole seconds, so folder and link times may differ.
        // Names pass to sha256sum separated by null bytes, which keeps blanks intact, and -r skips
        // the call when there are no files, as it would otherwise read standard input.
        return sh(folder,
                  "find . -mindepth 1 -printf '%P %y %m %s %l\\n' | LC_ALL=C sort && "
                  "find . -type f -printf '%P %Ts\\n' | LC_ALL=C sort && "
                  "find . -type f -print0 | LC_ALL=C sort -z | xargs -0r sha256sum");
    }

    // Presses Estimate and waits for the preview's listings.
    VeskSynchronizationPreviewDialog* estimate(VeskSyncDialog* d) {
        // Has to be called from within act, while the dialog is open, because the preview is found
        // as a child of the dialog. The result may be null, so callers check it before use.
        press(d->estimateButton());
        EXPECT_TRUE(QTest::qWaitFor([&] { return d->estimated(); }, 30000));
        auto* preview = d->findChild<VeskSynchronizationPreviewDialog*>();
        EXPECT_NE(preview, nullptr);
        // The deletions are listed separately from the files to transfer, so estimated() alone
        // does not mean they are complete. Without deletion there is no such listing to wait for.
        if (preview != nullptr && d->hasDeleteFiles()) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return preview->deletionsListed(); }, 30000));
        }
        return preview;
    }

    // The names below the folder, sorted.
    static QStringList below(const std::string& folder, const QStringList& names) {
        // With the folder /r/dst the prefix is /r/dst/, so /r/dst/gone/x becomes gone/x. A name
        // that does not start with the prefix is kept unchanged, which lets relative and absolute
        // names be compared in one form.
        const QString prefix = QString::fromStdString(folder + "/");
        QStringList relative;
        for (const QString& name : names) relative << (name.startsWith(prefix) ? name.mid(prefix.size()) : name);
        return kobtest::sorted(relative);
    }

    // The files and links rsync itemizes as deleted; the folders they leave
    // go too.
    static QStringList deletedBy(const std::string& items) {
        QStringList deleted;
        for (const QString& line : QString::fromStdString(items).split('\n', Qt::SkipEmptyParts)) {
            // A line such as "*deleting   gone/x" is cut after its first blank and trimmed to
            // gone/x. Blanks inside a name survive, so "only one" stays whole. Folders end with a
            // slash and are skipped.
            if (line.startsWith(QLatin1String("*deleting")) && !line.endsWith(QLatin1Char('/')))
                deleted << line.section(QLatin1Char(' '), 1).trimmed();
        }
        return kobtest::sorted(deleted);
    }

    // Fills three pages from the settings and ends on the first page again, without starting
    // anything. The two folders are always given as local and remote; toLocal alone decides which
    // is the source.
    void apply(VeskSyncDialog* d, const Settings& s, const QString& localFolder, const QString& remoteFolder) {
        VeskSyncBaseWidget* base = d->baseWidget();
        child<QComboBox>(base, "localFolder")->setEditText(localFolder);
        child<QComboBox>(base, "remoteFolder")->setEditText(remoteFolder);
        child<QRadioButton>(base, s.toLocal ? "toLocal" : "toRemote")->setChecked(true);
        auto* condition = child<QComboBox>(base, "targetCondition");
        // findData gives -1 for a value the box does not hold, and that would clear the selection,
        // so condition has to be one of the box's data values.
        condition->setCurrentIndex(condition->findData(s.condition));
        child<QCheckBox>(base, "includeIdentical")->setChecked(s.includeIdentical);
        child<QCheckBox>(base, "existingOnly")->setChecked(s.existingOnly);
        child<QCheckBox>(base, "ignoreExisting")->setChecked(s.ignoreExisting);
        child<VeskLineEdit>(base, "maxSize")->setText(s.maxSize);
        child<VeskLineEdit>(base, "minSize")->setText(s.minSize);
        d->tabWidget()->setCurrentIndex(1);
        VeskSyncOptionsWidget* options = d->optionsWidget();
        child<QCheckBox>(options, "useChecksum")->setChecked(s.checksum);
        child<QCheckBox>(options, "hasDeleteFiles")->setChecked(s.deletion);
        child<QCheckBox>(options, "preserveTimes")->setChecked(s.preserveTimes);
        child<QCheckBox>(options, "useBackup")->setChecked(s.backup);
        child<VeskLineEdit>(options, "backupDir")->setText(s.backupDir);
        child<VeskLineEdit>(options, "backupSuffix")->setText(s.backupSuffix);
        d->tabWidget()->setCurrentIndex(2);
        VeskSyncExtensionWidget* extension = d->extensionWidget();
        child<VeskLineEdit>(extension, "zsyncOptions")->setText(s.zsync);
        // Writes only as many fields as there are rules, counting from 1: two rules fill filter1
        // and filter2, and the other fields keep what they hold.
        for (int i = 0; i < s.filters.size(); ++i) {
            child<VeskLineEdit>(extension, QStringLiteral("filter%1").arg(i + 1).toLatin1().constData())
                ->setText(s.filters[i]);
        }
        d->tabWidget()->setCurrentIndex(0);
    }

    // Opens the dialog from the commander window, lets act work in it
    // while it is modal, and returns the operation queued by its end (null
    // when none was).
    Op* throughDialog(const std::function<void(VeskSyncDialog*)>& act, bool waitForEnd = true) {
        // Counted before the dialog opens, because a test may send several runs through one
        // session and the earlier operations can still be in the list.
        const int before = session->operationQueueWidget()->model()->operations().size();
        EXPECT_TRUE(kobtest::actInSyncDialog(window.get(), act));
        // A run with deletion from a remote folder is queued once that
        // folder was looked at.
        EXPECT_TRUE(QTest::qWaitFor([&] { return session->synchronizationChecksPending() == 0; }, 30000));
        const auto& ops = session->operationQueueWidget()->model()->operations();
        // The same length as before means the run was refused or never started; the tests of the
        // deletion question rely on this null.
        if (ops.size() == before) return nullptr;
        // The newest operation is taken from the end of the list, so act should start no more than
        // one run.
        Op* op = ops.back();
        // Passing false hands the operation back while it may still be working, which the test
        // that closes the session needs.
        if (waitForEnd) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !op->isWorking(); }, 60000));
        }
        return op;
    }

    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Set to null by the test that closes the session, so that nothing uses the pointer
    // afterwards.
    VeskSessionWidget* session = nullptr;
    QString remoteTop;
    std::string twin;
};

TEST_F(SyncRuns, ToRemoteWithDeletionChecksumTimesBackupAndFiltersLeavesRsyncsTree) {
    makeTrees();
    makeTwins();
    Settings s;
    // No --update here, so the stale but newer dst/sub/s is replaced as well.
    s.condition = QStringLiteral("all");
    s.checksum = true;
    s.deletion = true;
    s.backup = true;
    s.backupDir = QStringLiteral("bk");
    // Together with recursion and the kept times this gives what rsync -a does for this tree,
    // which has no devices or special files.
    s.zsync = QStringLiteral("-lpog");
    // keep.o has to be allowed before *.o is excluded, or the first match would drop it too. The
    // exclusion also shields old.o at the target from deletion, and the last rule does the same
    // for the backup folder, which the source does not have.
    s.filters = {QStringLiteral("+ keep.o"), QStringLiteral("- *.o"), QStringLiteral("- bk/")};
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/src"), QString::fromStdString(root + "/dst"));
        for (int page = 0; page < 4; ++page) {
            d->tabWidget()->setCurrentIndex(page);
            kobtest::expectScreenshot(d, QStringLiteral("dialog-page-%1").arg(page), QStringLiteral("sync"));
        }
        d->tabWidget()->setCurrentIndex(0);
        // Pressed last, since starting the run ends the dialog and with it the lambda's work.
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->type(), Op::SESS_OP_TYPE_SYNC_TO_REMOTE);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    rsync({"-a", "--checksum", "--delete", "--backup", "--backup-dir=bk", "--filter=+ keep.o", "--filter=- *.o",
           "--filter=- bk/"},
          true);
    EXPECT_EQ(treeOf(root + "/dst"), treeOf(twin + "/dst"));
    // The same-size, same-time file with other contents was sent, the old
    // one kept as a backup.
    EXPECT_EQ(sh(root, "cat dst/a dst/bk/a"), "one\nONE\n");
    // Both folders of the run join their panes' histories.
    auto recorded = [&](const char* place) {
        QStringList paths;
        // Without a bookmark for this place the list stays empty, and the expectations below fail
        // with an empty list in their message instead of reading through a null pointer.
        if (VeskOnlineBookmark* b =
                window->findOnlineBookmark(VeskOnlineBookmarkKey(session->confId(), QString::fromLatin1(place)))) {
            for (int i = 0; i < b->numHistories(); ++i) paths << b->getHistory(i)->path();
        }
        return paths;
    };
    EXPECT_TRUE(recorded("local").contains(QString::fromStdString(local + "/src")))
        << recorded("local").join(",").toStdString();
    EXPECT_TRUE(recorded("remote").contains(QString::fromStdString(root + "/dst")))
        << recorded("remote").join(",").toStdString();
}

TEST_F(SyncRuns, ToLocalWithConditionsAndSizeBoundsLeavesRsyncsTree) {
    makeTrees();
    // The server's folder is the source now; the local one has a newer copy
    // of a file that Newer keeps.
    sh(root, "rm -rf dst && cp -a '" + local +
                 "/src' dst && echo newer-remote > dst/sub/s && echo new > dst/new && "
                 "head -c 9000 /dev/urandom > dst/huge");
    // A time in 2030 makes the local file newer than any copy the server has, so the update case
    // has to keep it.
    sh(local, "echo local-newer > src/a && touch -d '2030-01-01' src/a");
    makeTwins();
    struct Case {
        const char* name;
        Settings settings;
        std::vector<std::string> rsync;
    };
    Settings newer;
    newer.toLocal = true;
    newer.maxSize = QStringLiteral("8K");
    newer.zsync = QStringLiteral("-lp");
    // Starts as a copy, so the direction and the -lp options carry over; only the bounds and
    // conditions are changed below.
    Settings existing = newer;
    existing.existingOnly = true;
    existing.maxSize.clear();
    // The bound itself is included: src/a on the server is 4 bytes with its newline and is still
    // taken, while sub/deep/d with 2 bytes is not.
    existing.minSize = QStringLiteral("4");
    existing.condition = QStringLiteral("size");
    const Case cases[] = {
        {"newer, at most 8K", newer, {"-rltp", "--update", "--max-size=8K"}},
        {"existing only, size only, at least 4 bytes",
         existing,
         {"-rltp", "--existing", "--size-only", "--min-size=4"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The local folder is reset from the twin, so both sides begin each case alike. The second
        // case therefore starts from what rsync left in the first: src/a is still the local 12
        // bytes against 4 on the server, and by size alone it is now replaced despite its later
        // time.
        sh(local, "rm -rf src && cp -a '" + twin + "/src' src");
        sh(twin, "rm -rf src && cp -a '" + local + "/src' src");
        Op* op = throughDialog([&](VeskSyncDialog* d) {
            apply(d, c.settings, QString::fromStdString(local + "/src"), QString::fromStdString(root + "/dst"));
            press(d->runButton());
        });
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->type(), Op::SESS_OP_TYPE_SYNC_TO_LOCAL);
        EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
        // false turns the direction round: dst is the server's side in the twin, and src receives.
        rsync(c.rsync, false);
        EXPECT_EQ(treeOf(local + "/src"), treeOf(twin + "/src"));
    }
}

TEST_F(SyncRuns, TheEstimateListsWhatTheRunDoesAndGivesItsTotal) {
    makeTrees();
    makeTwins();
    Settings s;
    s.deletion = true;
    s.zsync = QStringLiteral("-lpog");
    // P protects a file at the receiving side from deletion without keeping it from being sent.
    // old.o is missing in the source and would otherwise be on the list of deletions.
    s.filters = QStringList{QStringLiteral("P old.o")};
    QStringList previewNames, deletionNames;
    qint64 estimatedSize = -1;
    quint64 estimatedFiles = 0;
    // Taken before the dialog opens, to prove from inside it that estimating leaves both sides as
    // they were.
    const std::string before = treeOf(root + "/dst"), sourceBefore = treeOf(local + "/src");
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/src"), QString::fromStdString(root + "/dst"));
        VeskSynchronizationPreviewDialog* preview = estimate(d);
        // A fatal assertion in the lambda leaves only the lambda. No run is started then, and the
        // check for a null operation after it ends the test.
        ASSERT_NE(preview, nullptr);
        EXPECT_EQ(child<QPushButton>(preview, "exit")->text(), QStringLiteral("OK"));
        EXPECT_TRUE(child<QLabel>(preview, "deletion")->isVisible());
        EXPECT_EQ(child<QLabel>(preview, "files")->text(), QString::number(d->numFiles()));
        kobtest::expectScreenshot(preview, QStringLiteral("estimate-preview"), QStringLiteral("sync"));
        press(child<QPushButton>(preview, "exit"));
        // Read after the preview's button was pressed, so the preview and its lists have to
        // outlast its closing.
        previewNames = preview->fileNames();
        deletionNames = preview->deletionNames();
        estimatedSize = d->transferSize();
        estimatedFiles = d->numFiles();
        // The listings changed nothing.
        EXPECT_EQ(treeOf(root + "/dst"), before);
        EXPECT_EQ(treeOf(local + "/src"), sourceBefore);
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    // What rsync itemizes as files and links to make is what the estimate
    // counted, and the bytes of the files its size.
    const std::string items = rsync({"-ai", "--update", "--delete", "--filter=P old.o"}, true);
    int sent = 0;
    int64_t bytes = 0;
    QStringList made;
    for (const QString& line : QString::fromStdString(items).split('\n', Qt::SkipEmptyParts)) {
        // For "cL+++++++++ link -> a" the first cut leaves "link -> a" and the second "link". A
        // link counts as a file to make but adds no bytes.
        if (line.startsWith(QLatin1String("cL"))) {
            ++sent;
            made << line.section(QLatin1Char(' '), 1).section(QStringLiteral(" -> "), 0, 0);
        }
        // Lines for folders, deletions and changed attributes alone are passed over here. For
        // these trees big, keep.o, drop.o and sub/deep/d remain, which with the link makes 5
        // entries and 3000 + 5 + 5 + 2 = 3012 bytes.
        if (!line.startsWith(QLatin1String(">f"))) continue;
        ++sent;
        made << line.section(QLatin1Char(' '), 1);
        bytes += QFileInfo(QString::fromStdString(twin + "/src/") + line.section(QLatin1Char(' '), 1)).size();
    }
    EXPECT_EQ(estimatedFiles, static_cast<quint64>(sent)) << items;
    // And the preview names them, and what the run deletes.
    EXPECT_EQ(kobtest::sorted(previewNames), kobtest::sorted(made))
        << previewNames.join(QLatin1Char('\n')).toStdString();
    // Both lists name their files below their folders, in one form.
    EXPECT_EQ(kobtest::sorted(deletionNames), (QStringList{QStringLiteral("gone/x"), QStringLiteral("only")}));
    EXPECT_EQ(below(root + "/dst", deletionNames), deletedBy(items)) << items;
    EXPECT_EQ(estimatedSize, bytes) << items;
    EXPECT_EQ(op->totalSize(), estimatedSize);
    EXPECT_EQ(op->totalNumFiles(), static_cast<int64_t>(estimatedFiles));
    EXPECT_EQ(treeOf(root + "/dst"), treeOf(twin + "/dst"));
}

// The other way round: the estimate names the local files a download with
// deletion removes, which rules protect or exclude, and the run removes
// those and no others, as rsync does.
TEST_F(SyncRuns, TheEstimateOfADownloadWithDeletionNamesWhatTheRunDeletes) {
    sh(root, "mkdir -p src/keep && echo a > src/a && echo k > src/keep/k");
    // Each entry is a case of its own: a folder within a folder, a name with a blank, a protected
    // file, an excluded file and a link. The last is deleted as a link, while its target a stays.
    sh(local,
       "mkdir -p dst/keep dst/gone/deep && echo a > dst/a && echo k > dst/keep/k && echo x > dst/gone/deep/x && "
       "echo o > 'dst/only one' && echo p > dst/keep/p.bak && echo t > dst/t.tmp && ln -s a dst/link");
    sh(twin, "cp -a '" + root + "/src' src && cp -a '" + local + "/dst' dst");
    Settings s;
    s.toLocal = true;
    s.deletion = true;
    s.filters = QStringList{QStringLiteral("P *.bak"), QStringLiteral("- *.tmp")};
    QStringList names;
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/dst"), QString::fromStdString(root + "/src"));
        VeskSynchronizationPreviewDialog* preview = estimate(d);
        ASSERT_NE(preview, nullptr);
        names = preview->deletionNames();
        press(child<QPushButton>(preview, "exit"));
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    // In this twin src is the copy of the server's folder and dst that of the local one, so the
    // direction is true although the dialog's run is a download.
    const std::string items = rsync({"-ai", "--update", "--delete", "--filter=P *.bak", "--filter=- *.tmp"}, true);
    EXPECT_EQ(kobtest::sorted(names),
              (QStringList{QStringLiteral("gone/deep/x"), QStringLiteral("link"), QStringLiteral("only one")}));
    EXPECT_EQ(below(local + "/dst", names), deletedBy(items)) << items;
    EXPECT_EQ(treeOf(local + "/dst"), treeOf(twin + "/dst"));
}

TEST_F(SyncRuns, ADeletionRunFromAnEmptyOrMissingLocalFolderAsksAndRunsOnlyWhenAllowed) {
    sh(root, "mkdir -p dst/sub && echo a > dst/a && echo b > dst/sub/b");
    sh(local, "mkdir -p empty");
    const std::string before = treeOf(root + "/dst");
    Settings s;
    s.deletion = true;
    QStringList asked;
    auto answer = [&](bool yes) {
        // yes is captured by value because answer has returned long before the question is asked,
        // while asked is captured by reference so that the folders of every call gather in one
        // list.
        session->setDeleteEverythingQuestion([&asked, yes](VeskSessionWidget*, const QString& folder) {
            asked << folder;
            return yes;
        });
    };
    answer(false);
    for (const char* folder : {"/empty", "/missing"}) {
        SCOPED_TRACE(folder);
        Op* op = throughDialog([&](VeskSyncDialog* d) {
            apply(d, s, QString::fromStdString(local + folder), QString::fromStdString(root + "/dst"));
            press(d->runButton());
        });
        // A refused question must leave nothing in the queue, not an operation that fails or does
        // nothing.
        EXPECT_EQ(op, nullptr);
        EXPECT_EQ(treeOf(root + "/dst"), before);
    }
    // Also shows that each of the two runs asked exactly once and named its source folder, the
    // missing one like the empty one.
    EXPECT_EQ(asked,
              (QStringList{QString::fromStdString(local + "/empty"), QString::fromStdString(local + "/missing")}));
    // Without deletion nothing is asked; allowed, the run deletes as rsync
    // does.
    answer(true);
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/empty"), QString::fromStdString(root + "/dst"));
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    // The listing of an empty folder still holds the entry for its parent, so this one name means
    // that everything was deleted.
    EXPECT_EQ(kobtest::lsNames(root + "/dst"), QStringList{QStringLiteral("..")});
}

TEST_F(SyncRuns, ADeletionRunToLocalFromAnEmptyOrMissingRemoteFolderAsksAndRunsOnlyWhenAllowed) {
    sh(local, "mkdir -p dst/sub && echo a > dst/a && echo b > dst/sub/b");
    sh(root, "mkdir -p empty full && echo f > full/f");
    // A target of its own for the run from the full folder, so that dst keeps its files for the
    // last run to delete.
    sh(local, "mkdir copy");
    const std::string before = treeOf(local + "/dst");
    Settings s;
    s.toLocal = true;
    s.deletion = true;
    QStringList asked;
    auto answer = [&](bool yes) {
        session->setDeleteEverythingQuestion([&asked, yes](VeskSessionWidget*, const QString& folder) {
            asked << folder;
            return yes;
        });
    };
    answer(false);
    for (const char* folder : {"/empty", "/missing"}) {
        SCOPED_TRACE(folder);
        Op* op = throughDialog([&](VeskSyncDialog* d) {
            apply(d, s, QString::fromStdString(local + "/dst"), QString::fromStdString(root + folder));
            press(d->runButton());
        });
        EXPECT_EQ(op, nullptr);
        EXPECT_EQ(treeOf(local + "/dst"), before);
    }
    EXPECT_EQ(asked, (QStringList{QString::fromStdString(root + "/empty"), QString::fromStdString(root + "/missing")}));
    // A source with files asks nothing; allowed, an empty one deletes as
    // rsync does.
    Op* full = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/copy"), QString::fromStdString(root + "/full"));
        press(d->runButton());
    });
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(full->result(), Op::SESS_OP_RESULT_COMPLETED);
    // The answer is still set to no here, so a question would have refused the run as well as
    // lengthened the list.
    EXPECT_EQ(asked.size(), 2);
    answer(true);
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/dst"), QString::fromStdString(root + "/empty"));
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED);
    EXPECT_EQ(kobtest::lsNames(local + "/dst"), QStringList{QStringLiteral("..")});
}

TEST_F(SyncRuns, ARunToARemoteFolderNotYetThereMakesItAsRsyncDoesAndAFailedRunSaysSynchronizing) {
    sh(local, "mkdir -p src/sub && echo a > src/a && echo b > src/sub/b && echo h > src/sub/.hidden");
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, Settings(), QString::fromStdString(local + "/src"), QString::fromStdString(root + "/new"));
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED) << op->failureText().toStdString();
    // Without hidden files the hidden one stays behind, and the run says
    // it left one out.
    sh(twin, "rsync -rlpt --exclude='.*' '" + local + "/src/' new");
    EXPECT_EQ(treeOf(root + "/new"), treeOf(twin + "/new"));
    // Counts src/sub/.hidden, the one entry with a leading dot.
    EXPECT_EQ(op->passedOverCount(), 1u);

    // Beneath a folder that is not there either, rsync makes nothing and
    // fails, and so does the run; its end box reads as English.
    Op* failed = throughDialog([&](VeskSyncDialog* d) {
        apply(d, Settings(), QString::fromStdString(local + "/src"), QString::fromStdString(root + "/no/new"));
        press(d->runButton());
    });
    ASSERT_NE(failed, nullptr);
    EXPECT_EQ(failed->result(), Op::SESS_OP_RESULT_FAILED);
    // The missing parent must not be created on the way to the failure.
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(root + "/no")));
    QMessageBox* box = nullptr;
    // The box is looked up again at each turn, because it may appear only after the operation has
    // stopped working.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            box = session->operationQueueWidget()->findChild<QMessageBox*>(QStringLiteral("transferErrorBox"));
            return box != nullptr;
        },
        10000));
    EXPECT_TRUE(box->text().startsWith(QStringLiteral("Synchronizing files to ") + QString::fromStdString(root)))
        << box->text().toStdString();
    kobtest::expectScreenshot(box, QStringLiteral("run-failed-box"), QStringLiteral("sync"));
    // Closes the box so that it does not stay open when the fixture is taken down.
    box->button(QMessageBox::Ok)->click();
}

// To the local side the server's walk passes the hidden entries and the
// dead link over and tells nobody; the run's end says how many, in the
// status bar and the queue.
TEST_F(SyncRuns, ARunToLocalThatLeftHiddenEntriesOutSaysHowMany) {
    sh(root,
       "mkdir -p src/.hiddendir src/sub && echo a > src/a && echo h > src/.hidden && echo x > src/.hiddendir/x && "
       "echo b > src/sub/b && ln -s nowhere src/dead");
    sh(local, "mkdir dst");
    QStringList messages;
    // Connected before the run starts, so that the message at its end cannot be missed.
    QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                     [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
    Settings s;
    s.toLocal = true;
    Op* op = throughDialog([&](VeskSyncDialog* d) {
        apply(d, s, QString::fromStdString(local + "/dst"), QString::fromStdString(root + "/src"));
        press(d->runButton());
    });
    ASSERT_NE(op, nullptr);
    EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED) << op->failureText().toStdString();
    EXPECT_EQ(sh(local, "cd dst && find . -mindepth 1 | LC_ALL=C sort"), "./a\n./sub\n./sub/b\n");
    // The three are .hidden, .hiddendir and dead. The hidden folder counts once; the file x in it
    // is not counted as well.
    EXPECT_EQ(op->passedOverCount(), 3u);
    // Without its links option the run leaves links out, which the words
    // name with the option.
    const QString said = VeskUtility::formatTransferPassedOverWithLinks(3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
    EXPECT_EQ(messages.value(0),
              QStringLiteral("File transfer is completed. ") + VeskUtility::formatTransferPassedOverWithLinksBrief(3));
    kobtest::expectStatusMessageWhole(window.get());
    const auto* model = session->operationQueueWidget()->model();
    // The queue's row is the operation's position in the model's list, which is how the tooltip is
    // read for this run and not for another.
    EXPECT_EQ(model->index(model->operations().indexOf(op), VeskSessionOperationQueueModel::COL_PROGRESS)
                  .data(Qt::ToolTipRole)
                  .toString(),
              said);
    kobtest::expectScreenshot(window.get(), QStringLiteral("to-local-passed-over"), QStringLiteral("sync"));
}

// With hidden files shown a run still leaves out what its options do not
// take, as rsync -rt does: each link (one that leads somewhere too) and the
// FIFO; its end says how many, each kind with the option that brings it,
// both ways.
TEST_F(SyncRuns, ARunWithHiddenFilesShownSaysWhichLinksAndSpecialFilesItLeftOut) {
    // With this preference set .h is transferred and not counted, so only links and the FIFO
    // remain to be reported.
    kobtest::changePreferences([](VeskPreferences& p) { p.setFileViewerShowHiddenFiles(true); });
    const char* tree =
        "mkdir -p src/sub && echo a > src/a && echo h > src/.h && echo s > src/sub/s && "
        "ln -s a src/link && ln -s nowhere src/sub/dead && mkfifo src/sub/fifo";
    for (const bool toLocal : {false, true}) {
        SCOPED_TRACE(toLocal ? "to local" : "to remote");
        const std::string from = toLocal ? root : local, to = toLocal ? local : root;
        sh(from, std::string("rm -rf src && ") + tree);
        sh(to, "rm -rf dst && mkdir dst");
        // rsync has messages about entries it skips, which are dropped here, and the final true
        // lets the step succeed whatever status it returns. Only the names it leaves are compared
        // below.
        sh(twin, "rm -rf dst && mkdir dst && rsync -rt '" + from + "/src/' dst/ 2>/dev/null; true");
        QStringList messages;
        const auto listening =
            QObject::connect(session, &VeskSessionWidget::statusBarMessageRequested,
                             [&](VeskSessionWidget*, const QString& text, int) { messages << text; });
        Settings s;
        s.toLocal = toLocal;
        Op* op = throughDialog([&](VeskSyncDialog* d) {
            apply(d, s, QString::fromStdString(local + "/" + (toLocal ? "dst" : "src")),
                  QString::fromStdString(root + "/" + (toLocal ? "src" : "dst")));
            press(d->runButton());
        });
        ASSERT_NE(op, nullptr);
        EXPECT_EQ(op->result(), Op::SESS_OP_RESULT_COMPLETED) << op->failureText().toStdString();
        EXPECT_EQ(sh(to, "cd dst && find . -mindepth 1 | LC_ALL=C sort"),
                  sh(twin, "cd dst && find . -mindepth 1 | LC_ALL=C sort"));
        // src/link, src/sub/dead and src/sub/fifo: two links and one special file, the same
        // numbers the two texts below are built from.
        EXPECT_EQ(op->passedOverCount(), 3u);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !messages.isEmpty(); }, 10000));
        EXPECT_EQ(messages.value(0), QStringLiteral("File transfer is completed. ") +
                                         VeskUtility::formatTransferLinksLeftOutBrief(2) + QLatin1Char(' ') +
                                         VeskUtility::formatTransferSpecialFilesLeftOutBrief(1));
        const auto* model = session->operationQueueWidget()->model();
        EXPECT_EQ(model->index(model->operations().indexOf(op), VeskSessionOperationQueueModel::COL_PROGRESS)
                      .data(Qt::ToolTipRole)
                      .toString(),
                  VeskUtility::formatTransferLinksLeftOut(2) + QLatin1Char('\n') +
                      VeskUtility::formatTransferSpecialFilesLeftOut(1));
        // messages belongs to this round of the loop, so the connection has to go before the list
        // does; otherwise the next run's message would be written to a list that no longer exists.
        QObject::disconnect(listening);
        if (!toLocal) continue;
        kobtest::expectStatusMessageWhole(window.get());
        kobtest::expectScreenshot(window.get(), QStringLiteral("hidden-shown-links-left-out"), QStringLiteral("sync"));
    }
}

TEST_F(SyncRuns, ClosingTheSessionDuringARunStopsTheRunBeforeItsConnectionGoes) {
    // 400 files of 200000 bytes make 80 million bytes, so that the run is likely to be still under
    // way when the session is closed.
    sh(local, "mkdir src && for i in $(seq 1 400); do head -c 200000 /dev/urandom > src/f$i; done");
    sh(root, "mkdir dst");
    Op* op = throughDialog(
        [&](VeskSyncDialog* d) {
            apply(d, Settings(), QString::fromStdString(local + "/src"), QString::fromStdString(root + "/dst"));
            press(d->runButton());
        },
        false);
    ASSERT_NE(op, nullptr);
    // Becomes null by itself when the operation is destroyed. The plain pointer must not be used
    // after the session is closed.
    QPointer<Op> watched(op);
    // Waits for the first bytes so that a transfer is really interrupted; the second condition
    // ends the wait early if the run stops before sending any.
    ASSERT_TRUE(QTest::qWaitFor([&] { return op->transfered() > 0 || !op->isWorking(); }, 30000));
    // The run is cancelled first: the session ends once it has stopped
    // instead of racing the run for its connection, and the window does
    // not wait for either: the close comes back while the engine is held.
    {
        // The hold lasts for this block only. closeSession has to return within it, and the wait
        // after it needs the engine to be running again, so that the run can stop and be
        // destroyed.
        const kobtest::HeldEngine held(session->session()->enginePid());
        ASSERT_TRUE(held.held());
        window->closeSession(session);
        session = nullptr;
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return watched.isNull(); }, 60000));
    // The window still answers and opens a new session.
    EXPECT_NE(openSession(), nullptr);
}

}  // namespace
