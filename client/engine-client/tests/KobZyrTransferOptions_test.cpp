// Chown values become rsync's user and group maps; rsync itself judges that
// the maps change what its own --chown changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "client/engine-client/KobZyrTransferOptions.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using fs::KobZyrTransferOptions;

TEST(KobZyrTransferOptions, ChownValues) {
    const struct {
        const char* chown;
        bool result;
        const char* usermap;  // "-" when left as it was
        const char* groupmap;
    } cases[] = {
        {"alice:staff", true, "*:alice", "*:staff"},
        {"alice", true, "*:alice", "-"},
        {"alice:", true, "*:alice", "-"},
        // A group alone changes the group alone.
        {":staff", true, "-", "*:staff"},
        {"alice:staff:x", false, "*:alice", "-"},
        {":staff:", false, "-", "-"},
        {"", false, "-", "-"},
        {":", false, "-", "-"},
    };
    for (const auto& c : cases) {
        std::string usermap = "-";
        std::string groupmap = "-";
        EXPECT_EQ(KobZyrTransferOptions::parseChown(c.chown, usermap, groupmap), c.result) << c.chown;
        EXPECT_EQ(usermap, c.usermap) << c.chown;
        EXPECT_EQ(groupmap, c.groupmap) << c.chown;
    }
}

std::string ownerOf(const std::string& path) {
    const auto r = zyrtest::runCommand({"stat", "-c", "%U:%G", path});
    return r.out;
}

// What a copy with our maps owns is what a copy with rsync's own --chown
// owns; mapping owners needs root.
TEST(KobZyrTransferOptions, MapsChangeWhatRsyncChownChanges) {
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "no rsync";
    const auto nobody = zyrtest::runCommand({"getent", "passwd", "nobody"});
    const auto nogroup = zyrtest::runCommand({"getent", "group", "nogroup"});
    if (nobody.status != 0 || nogroup.status != 0) GTEST_SKIP() << "no nobody or nogroup";
    for (const char* chown : {":nogroup", "nobody:nogroup", "nobody", "nobody:"}) {
        zyrtest::TempDir src;
        zyrtest::TempDir ours;
        zyrtest::TempDir theirs;
        src.write("f", "x");
        std::string usermap;
        std::string groupmap;
        ASSERT_TRUE(KobZyrTransferOptions::parseChown(chown, usermap, groupmap)) << chown;
        std::vector<std::string> argv = {"rsync", "-a"};
        if (!usermap.empty()) argv.push_back("--usermap=" + usermap);
        if (!groupmap.empty()) argv.push_back("--groupmap=" + groupmap);
        argv.push_back(src.path() + "/");
        argv.push_back(ours.path() + "/");
        auto r = zyrtest::runCommand(argv);
        ASSERT_EQ(r.status, 0) << r.err;
        r = zyrtest::runCommand(
            {"rsync", "-a", std::string("--chown=") + chown, src.path() + "/", theirs.path() + "/"});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(ownerOf(ours.file("f")), ownerOf(theirs.file("f"))) << chown;
        EXPECT_NE(ownerOf(ours.file("f")), ownerOf(src.file("f"))) << chown;
    }
}

// A copy carries every field, a copy onto itself keeps them, and the flag
// test asks for all the bits it is given.
TEST(KobZyrTransferOptions, ACopyCarriesEveryFieldAndFlagsAreTestedTogether) {
    KobZyrTransferOptions fresh;
    EXPECT_EQ(fresh.maxSize(), -1);
    EXPECT_EQ(fresh.minSize(), -1);
    EXPECT_TRUE(fresh.hasFlags(0));
    KobZyrTransferOptions o;
    o.addFlags(0x40);
    EXPECT_FALSE(o.hasFlags(0x40 | 0x80));
    o.addFlags(0x80 | 0x800000);
    EXPECT_TRUE(o.hasFlags(0x40 | 0x80));
    o.setResumeInfoPath("r");
    o.setIncludeExcludeFilters("if", "ef", "id", "ed");
    o.setMaxSize(9);
    o.setMinSize(1);
    o.setPartialDir("p");
    o.setBackupDir("b");
    o.setBackupSuffix("~");
    o.setChmod("u+x");
    o.setUsermap("*:u");
    o.setGroupmap("*:g");
    o.setFilters({"- a", "+ b"});
    const auto fields = [](const KobZyrTransferOptions& x) {
        return std::vector<std::string>{std::to_string(x.flags()),
                                        x.resumeInfoPath(),
                                        x.filterIncludeFiles(),
                                        x.filterExcludeFiles(),
                                        x.filterIncludeDirs(),
                                        x.filterExcludeDirs(),
                                        std::to_string(x.maxSize()),
                                        std::to_string(x.minSize()),
                                        x.partialDir(),
                                        x.backupDir(),
                                        x.backupSuffix(),
                                        x.chmod(),
                                        x.usermap(),
                                        x.groupmap(),
                                        x.filters().front() + x.filters().back()};
    };
    KobZyrTransferOptions copy;
    copy.load(o);
    EXPECT_EQ(fields(copy), fields(o));
    copy.load(copy);
    EXPECT_EQ(fields(copy), fields(o));

    // Without a session operation behind it the relay answers no.
    fs::KobZyrTransferProgress progress;
    const fs::KobZyrDateTime t;
    bool toAll = true;
    EXPECT_FALSE(progress.handleOverwriteConfirmation("s", 1, t, "d", 2, t, std::string(), toAll));
    EXPECT_FALSE(toAll);
    EXPECT_FALSE(progress.handleFileConfirmation({.code = 0,
                                                  .sourcePath = "s",
                                                  .sourceIsFolder = false,
                                                  .sourceSize = 1,
                                                  .sourceTime = t,
                                                  .destinationExists = true,
                                                  .destinationPath = "d",
                                                  .destinationIsFolder = false,
                                                  .destinationSize = 2,
                                                  .destinationTime = t,
                                                  .text = std::string(),
                                                  .upload = true}));
    progress.setTransferringFile(true);
    progress.addTransferred(5);
    progress.setTransferringFile(false);
    EXPECT_EQ(progress.transferred(), 5);
    progress.setTransferringFile(true);
    EXPECT_EQ(progress.transferred(), 0);
}

}  // namespace
