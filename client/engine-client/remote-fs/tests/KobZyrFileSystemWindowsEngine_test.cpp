// A Windows remote (windows_engine.py): the listing style is detected from
// the engine's "DIR", paths go to the engine with "\" and come back with
// "/", a listing with hidden entries takes two passes and splits the owner
// column, and a hidden pass that finds nothing does not fail the listing.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "client/engine-client/KobFileSystemException.h"
#include "client/engine-client/KobZyrSessionConfiguration.h"
#include "client/engine-client/ZyrTerminalProxyClient.h"
#include "client/engine-client/remote-fs/KobZyrFileSystem.h"
#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"
#include "client/shell/VeskUtility.h"

namespace {

using zyrtpc::ZyrTerminalProxyClient;

// The requests the engine wrote down since the last call.
std::vector<QJsonObject> takeRequests() {
    // The requests lie in the runtime directory as one JSON object per line, in the order they
    // were written, so callers can index the result by the order of their own calls.
    QFile file(qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/windows-engine.requests"));
    std::vector<QJsonObject> out;
    // No file means nothing was written since the last call; the empty result then fails the
    // caller's size check instead of stopping here.
    if (!file.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) out.push_back(QJsonDocument::fromJson(line).object());
    }
    // Removing the file is what makes the next call start from nothing. A step that leaves its
    // requests untaken adds them to the next step's count.
    file.remove();
    return out;
}

// Owns the entries that listFiles hands out as raw pointers and deletes them at the end of the
// scope, also when a failed ASSERT leaves the test early.
struct Listed {
    std::vector<fs::KobZyrRemoteFile*> files;
    // Starts at a value the test does not expect, so a later 0 shows that the listing set it.
    int64_t links = -1;
    ~Listed() {
        for (fs::KobZyrRemoteFile* f : files) delete f;
    }
    // Lists the folder without the owner column; the options of each pass.
    std::vector<std::string> optionsOf(fs::KobZyrFileSystem& fsys, const std::string& folder, bool hidden) {
        // The fifth argument asks for hidden entries, the sixth for the owner column, which stays
        // off here.
        fsys.listFiles(folder, files, links, false, hidden, false);
        std::vector<std::string> out;
        // Counts whatever is in the request file, so earlier requests must have been taken before
        // this runs. A request without options still adds an empty string, which keeps one element
        // per pass.
        for (const QJsonObject& r : takeRequests()) {
            out.push_back(r.value("fields").toObject().value("command_options").toString().toStdString());
        }
        return out;
    }
};

// One session runs through all the steps, and each step takes its own requests before the next
// begins; a step put in between must do the same or the later counts and indexes shift.
TEST(RemoteFileSystemWindowsEngine, PathsOptionsAndTheTwoPassesOfAWindowsRemote) {
    kobtest::ScriptedSession session(WINDOWS_ENGINE);
    fs::KobZyrFileSystem& fsys = session.fsys;
    ASSERT_TRUE(fsys.client()->isConnected());
    EXPECT_TRUE(fsys.win32Dir());
    EXPECT_EQ(fsys.listOptions(), "/-C");
    EXPECT_FALSE(fsys.hasModesField());
    EXPECT_FALSE(fsys.hasGroupField());
    EXPECT_FALSE(fsys.hasCreateLinkOperation());
    EXPECT_TRUE(fsys.hasSwitchOwnerFieldPerQuery());
    EXPECT_TRUE(fsys.hasDotStartFileNotAsHidden());
    // Connecting alone leaves one request, the detection of the listing style. Taking it here lets
    // the first listing below count from zero.
    std::vector<QJsonObject> requests = takeRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].value("fields").toObject().value("query_command_name"), 1);

    // The second argument switches the conversion off: with false the separators are swapped, /a/b
    // going in as \a\b, and with true the path passes unchanged both ways.
    EXPECT_EQ(fsys._normalizePathInto("/a/b", false), "\\a\\b");
    EXPECT_EQ(fsys._normalizePathOut("C:\\x\\y", false), "C:/x/y");
    EXPECT_EQ(fsys._normalizePathInto("/a/b", true), "/a/b");
    EXPECT_EQ(fsys._normalizePathOut("C:\\x\\y", true), "C:\\x\\y");

    {
        SCOPED_TRACE("hidden entries and the owner column");
        Listed l;
        fsys.listFiles("/a/b", l.files, l.links, false, true, true);
        requests = takeRequests();
        ASSERT_EQ(requests.size(), 2u);
        // Both passes need /Q, as the entries of each carry the owner column; only the second adds
        // /AH.
        for (size_t i = 0; i < 2; ++i) {
            const QJsonObject f = requests[i].value("fields").toObject();
            EXPECT_EQ(f.value("paths"), QJsonArray{"\\a\\b"});
            EXPECT_EQ(f.value("command_options"), i == 0 ? "/-C /Q" : "/-C /Q /AH");
        }
        // Stops the test before the loop below could index past the end of a shorter list.
        ASSERT_EQ(l.files.size(), 5u);
        // In the order of the list, the hidden entry last. A leading dot does not make an entry
        // hidden: "." and ".." are expected as plain folders.
        const struct {
            const char* name;
            bool directory;
            int64_t size;
            bool hidden;
        } want[] = {{".", true, 0, false},
                    {"..", true, 0, false},
                    {"file one.txt", false, 1234, false},
                    {"j", true, 0, false},
                    {".hidden", false, 10, true}};
        for (size_t i = 0; i < 5; ++i) {
            SCOPED_TRACE(want[i].name);
            EXPECT_EQ(l.files[i]->fileName().toStdString(), want[i].name);
            EXPECT_EQ(l.files[i]->isDirectory(), want[i].directory);
            EXPECT_EQ(l.files[i]->size(), want[i].size);
            EXPECT_EQ(l.files[i]->hidden(), want[i].hidden);
        }
        // The column keeps its padding: it is as wide as the "." line shows.
        EXPECT_EQ(l.files[2]->owner().toStdString(), "HOST\\user              ");
        // DIR shows times to the minute, so the seconds come out as 00.
        EXPECT_EQ(l.files[2]->lastModified().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString(),
                  "2024-02-29 13:05:00");
        EXPECT_EQ(l.links, 0);
    }
    {
        SCOPED_TRACE("a hidden pass that finds nothing");
        Listed l;
        // The empty /AH pass must neither throw nor drop what the first pass found: its four
        // entries remain. Without /Q the owner stays empty.
        EXPECT_EQ(l.optionsOf(fsys, "/nohidden", true), (std::vector<std::string>{"/-C", "/-C /AH"}));
        ASSERT_EQ(l.files.size(), 4u);
        EXPECT_EQ(l.files[2]->fileName().toStdString(), "file one.txt");
        EXPECT_TRUE(l.files[2]->owner().isEmpty());
    }
    {
        SCOPED_TRACE("without hidden entries one pass, and a dot name stays");
        Listed l;
        EXPECT_EQ(l.optionsOf(fsys, "/a", false), std::vector<std::string>{"/-C"});
        ASSERT_EQ(l.files.size(), 4u);
        EXPECT_EQ(l.files[0]->fileName().toStdString(), ".");
    }

    fsys.changeDirectory("/a/b");
    std::list<std::string> paths = {"/a/x", "/a/y"};
    fsys.deleteFiles(&paths);
    fsys.moveFiles(&paths, "/a/d");
    // The conversion to "\" must work on a copy, because the same list is passed again to the next
    // operations.
    EXPECT_EQ(paths, (std::list<std::string>{"/a/x", "/a/y"}));
    requests = takeRequests();
    // Two paths make one request, not two: one cwd, one remove and one rename for the three calls.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].value("name"), "cwd");
    EXPECT_EQ(requests[0].value("fields").toObject().value("new_work_dir"), "\\a\\b");
    EXPECT_EQ(requests[1].value("name"), "remove");
    EXPECT_EQ(requests[1].value("fields").toObject().value("targets"), (QJsonArray{"\\a\\x", "\\a\\y"}));
    EXPECT_EQ(requests[2].value("name"), "rename");
    EXPECT_EQ(requests[2].value("fields").toObject().value("sources"), (QJsonArray{"\\a\\x", "\\a\\y"}));
    EXPECT_EQ(requests[2].value("fields").toObject().value("destination"), "\\a\\d");

    // Remote paths of a download go converted, as a list of its own; the
    // local ones of an upload as they are, with the remote folder converted.
    // Entries that begin with a dot are kept only for a download with
    // options.
    struct Outcome : fs::KobZyrTransferProgress {
        int completed = 0;
        void onCompleted() override { ++completed; }
    } done;
    const fs::KobZyrTransferOptions options;
    std::list<std::string> local = {"/l/p"};
    fsys.copyFrom(&paths, "/loc", &options, &done);
    fsys.copyTo("/a/d", &local, &options, &done);
    // Both transfers report to the same object, one completion each. The count is read straight
    // after the calls, so each call must return only once its end was told.
    EXPECT_EQ(done.completed, 2);
    EXPECT_EQ(paths, (std::list<std::string>{"/a/x", "/a/y"}));
    requests = takeRequests();
    ASSERT_EQ(requests.size(), 2u);
    const QJsonObject down = requests[0].value("fields").toObject(), up = requests[1].value("fields").toObject();
    EXPECT_EQ(down.value("source_paths"), (QJsonArray{"\\a\\x", "\\a\\y"}));
    EXPECT_EQ(down.value("destination_path"), "/loc");
    EXPECT_EQ(down.value("no_copy_file_start_in_dot"), 0);
    EXPECT_EQ(up.value("source_paths"), QJsonArray{"/l/p"});
    EXPECT_EQ(up.value("destination_path"), "\\a\\d");
    EXPECT_EQ(up.value("no_copy_file_start_in_dot"), 1);

    // A single-file operation that fails: the connection's failure first,
    // then the operation's own text with the path as the caller gave it.
    const std::string connection = "Connection error or starting operation was failed.";
    // The refused start gives the connection text alone; the lost one adds its error after a blank
    // line and is the only one marked disconnected; the existing folder gives no connection text,
    // only the operation's message and its reason.
    const struct {
        const char* folder;
        std::string message;
        bool disconnected;
    } failures[] = {
        {"/w/refused", connection, false},
        {"/w/gone", connection + "\n\n" + ZyrTerminalProxyClient::makeErrorMessage(1, 0xBFFC), true},
        {"/w/exists", VeskUtility::formatTStringMkdirAborted("/w/exists") + "\n\nA file already exists.", false},
    };
    // A case that fails does not end the loop, so the three requests counted below are still made.
    // The disconnected failure in the second case must not keep the third from reaching the
    // engine.
    for (const auto& f : failures) {
        SCOPED_TRACE(f.folder);
        try {
            fsys.createDirectory(f.folder);
            ADD_FAILURE() << "the failure was taken for success";
        } catch (const fs::KobFileSystemException& e) {
            EXPECT_EQ(e.what(), f.message);
            EXPECT_EQ(e.disconnected(), f.disconnected);
        }
    }
    requests = takeRequests();
    ASSERT_EQ(requests.size(), 3u);
    // The engine got the path with "\", while the message expected above names it with "/", as the
    // caller wrote it.
    EXPECT_EQ(requests[2].value("fields").toObject().value("paths"), QJsonArray{"\\w\\exists"});
    fsys.close();
}

}  // namespace
