#pragma once
// A synchronisation through the engine to the test server beside rsync's
// run on a twin tree: the fixture's local "src" into the server's "dst",
// and the twin's "src" into its "dst" with rsync -r and the given options.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/engine-client/remote-fs/tests/KobZyrFileSystemFixture.h"

namespace kobtest {

class TwinRuns : public RemoteFileSystem {
protected:
    class RunDone : public fs::KobZyrTransferProgress {
    public:
        int completed = 0;
        void onCompleted() override { ++completed; }
    };

    void runBoth(const fs::KobZyrTransferOptions& options, const std::string& twin,
                 const std::vector<std::string>& rsyncOptions) {
        RunDone done;
        try {
            fsys->syncTo(root + "/dst", local + "/src", &options, &done);
        } catch (const fs::KobFileSystemException& e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_EQ(done.completed, 1);
        std::vector<std::string> argv{"rsync", "-r"};
        argv.insert(argv.end(), rsyncOptions.begin(), rsyncOptions.end());
        argv.push_back(twin + "/src");
        argv.push_back(twin + "/dst/");
        const zyrtest::CommandResult r = zyrtest::runCommand(argv);
        EXPECT_EQ(r.status, 0) << r.err;
    }
};

}  // namespace kobtest
