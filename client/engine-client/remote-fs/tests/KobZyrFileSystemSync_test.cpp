// Synchronisations through the facade, to the server and back, each judged
// by rsync with the matching options on a twin tree: the trees come out the
// same, and rsync itself finds nothing left to do in ours. A source folder
// is synchronised as itself into the destination (rsync's "src", not
// "src/").
#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace {

using kobtest::RemoteFileSystem;

class Done : public fs::KobZyrTransferProgress {
public:
    int completed = 0, failed = 0;
    void onCompleted() override { ++completed; }
    void onFailed() override { ++failed; }
};

struct SyncCase {
    const char* name;
    uint32_t flags;
    const char* rsync;  // the matching rsync options
};

class RemoteSync : public RemoteFileSystem {
protected:
    // Every entry with its type, size, mode, time and content digest.
    std::string judged(const std::string& folder) {
        return treeOf(folder) + sh(folder,
                                   "find . -mindepth 1 -type f -printf '%P %TY%Tm%Td%TH%TM%TS\\n' | "
                                   "cut -c1-200 | sed 's/\\.[0-9]*$//' | LC_ALL=C sort");
    }
};

TEST_F(RemoteSync, SynchronisationsMatchRsyncWithTheSameOptions) {
    const SyncCase cases[] = {
        {"times", 0x100000 | 0x1000000, "-rt --perms"},
        {"delete", 0x100000 | 0x1000000 | 0x8, "-rt --perms --delete"},
        {"checksum", 0x100000 | 0x1000000 | 0x80, "-rt --perms --checksum"},
        {"update", 0x100000 | 0x1000000 | 0x20, "-rt --perms --update"},
        {"backup", 0x100000 | 0x1000000 | 0x800000, "-rt --perms --backup --suffix=.bak"},
    };
    const std::string twin = dir.file("twin");
    for (const SyncCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The destination holds an older, a newer and an extraneous file.
        const std::string make =
            "rm -rf src dst && mkdir -p src/d dst/src/d && echo one > src/a && echo two > src/d/b && "
            "echo same > src/s && cp -p src/s dst/src/s && echo older > dst/src/a && echo newer-in-dst > dst/src/d/b "
            "&& echo extra > dst/src/extra && touch -d '2020-02-02 02:02:02' src/a src/d/b src/s dst/src/s "
            "dst/src/extra && touch -d '2001-01-01' dst/src/a && touch -d '2099-01-01' dst/src/d/b";
        QDir().mkpath(QString::fromStdString(twin));
        sh(local, make);
        sh(twin, make);
        sh(root, "rm -rf dst && cp -a \"" + local + "/dst\" .");
        fs::KobZyrTransferOptions options;
        options.addFlags(c.flags);
        options.setBackupSuffix(".bak");
        Done done;
        fsys->syncTo(root + "/dst", local + "/src", &options, &done);
        EXPECT_EQ(done.completed, 1);
        sh(twin, std::string("rsync ") + c.rsync + " src dst/");
        EXPECT_EQ(judged(root + "/dst"), judged(twin + "/dst"));
        EXPECT_EQ(sh(local, std::string("rsync -ai --dry-run ") + c.rsync + " src \"" + root + "/dst/\""), "");
        // And back: the server's tree into a fresh local one.
        sh(local, "rm -rf back && mkdir back");
        Done back;
        fsys->syncFrom(root + "/dst", local + "/back", &options, &back);
        EXPECT_EQ(back.completed, 1);
        EXPECT_EQ(sh(local, std::string("rsync -ai --dry-run ") + c.rsync + " \"" + root + "/dst\" back/"), "");
    }
}

}  // namespace
