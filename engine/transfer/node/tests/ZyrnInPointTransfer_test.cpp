// Local copies run end to end, both halves over the in-process loop-back,
// judged by rsync: the same source tree copied by rsync with the equivalent
// options and by a local copy ends in the same destination tree.
#include "engine/transfer/node/ZyrnInPointTransfer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/operations/ZyrnException.h"
#include "engine/session/tests/ZyrpBothSidesSystemScope.h"
#include "engine/transfer/node/ZyrnInitiatorTransferProperties.h"
#include "engine/transfer/node/ZyrnTransferFactory.h"
#include "engine/transfer/node/ZyrnTransferHandlers.h"
#include "engine/transfer/node/ZyrnTransferListeners.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace {

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::node::ZyrnInPointTransfer;
using _zyr::node::ZyrnPoint;
using _zyr::node::ZyrnTransferFactory;
using _zyr::node::ZyrnTransferHandlers;
using _zyr::node::ZyrnTransferListeners;

// Files of several sizes (empty, odd, a few blocks), a nested directory, an
// empty directory and a relative link.
void makeTree(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/sub").c_str(), 0755);
    ::mkdir((root + "/sub/deeper").c_str(), 0755);
    ::mkdir((root + "/empty").c_str(), 0755);
    const auto write = [&](const std::string& name, size_t size) {
        std::ofstream out(root + "/" + name, std::ios::binary);
        for (size_t i = 0; i < size; ++i) out.put(static_cast<char>((i * 131 + name.size()) & 0xFF));
    };
    write("a.txt", 1000);
    write("empty.bin", 0);
    write("sub/b.bin", 3 * 1024 * 1024 + 17);
    write("sub/deeper/c", 65536);
    EXPECT_EQ(::symlink("sub/b.bin", (root + "/link").c_str()), 0);
    // Times long past, so that one not kept cannot pass for one kept.
    EXPECT_EQ(zyrtest::runCommand({"find", root, "-exec", "touch", "-h", "-d", "@1000000000", "{}", "+"}).status, 0);
}

// One line per entry below root: kind, size (files only), relative path and
// link target, sorted; with attributes also the mode and the modification
// second of every entry but links. Every file's bytes are compared
// separately.
std::string listing(const std::string& root, bool attributes) {
    const std::string format = attributes ? "%y %s %m %Ts %p %l\\n" : "%y %s %p %l\\n";
    const auto result = zyrtest::runCommand({"sh", "-c",
                                             "cd \"$1\" && find . -mindepth 1 -printf \"$2\" | sed -e 's/^d [0-9]* /d "
                                             "- /' -e 's/^l \\([0-9]*\\) [0-7]* [0-9]* /l \\1 /' | sort",
                                             "sh", root, format});
    return result.out;
}

std::string contentsDigest(const std::string& root) {
    return zyrtest::runCommand(
               {"sh", "-c", "cd \"$1\" && find . -type f -print0 | sort -z | xargs -0 -r sha256sum", "sh", root})
        .out;
}

ZyrnInitiatorTransferProperties localCopy(const std::string& source, const std::string& destination) {
    ZyrnInitiatorTransferProperties properties;
    properties.addSource(source);
    properties.setDestination(destination);
    properties.addCharacterTransferEncoding("UTF8");
    properties.addDigestMethod("SHA256");
    properties.addCryptMethod("PLAIN");
    properties.setTransportTimeout(30);
    // The tools API's defaults.
    properties.setBufferSize(1073741824);
    properties.setInitialHeaderBlockSize(4096);
    properties.setInitialContentBlockSize(524288);
    properties.setMaximumHeaderBlockSize(10485760);
    properties.setMaximumContentBlockSize(104857600);
    properties.setMaximumNumberOfFilesOnce(50);
    return properties;
}

uint16_t runCopy(const ZyrnInitiatorTransferProperties& properties) {
    std::unique_ptr<ZyrnTransferListeners> listeners;
    std::unique_ptr<ZyrnTransferHandlers> handlers;
    std::unique_ptr<ZyrnPoint> copy = ZyrnTransferFactory::build(properties, listeners, handlers);
    copy->execute();
    return copy->getExitCode();
}

struct Row {
    const char* name;
    std::vector<std::string> rsync;  // the rsync options with the same meaning
    std::function<void(ZyrnInitiatorTransferProperties&)> options;
    bool attributes = false;        // compare modes and modification times too
    bool staleDestination = false;  // the destination holds entries the source lacks
};

// Entries only the destination has, a file and a directory with a file.
void makeStaleDestination(const std::string& root) {
    ::mkdir(root.c_str(), 0755);
    ::mkdir((root + "/old").c_str(), 0755);
    std::ofstream(root + "/stale.txt") << "stale";
    std::ofstream(root + "/old/x") << "x";
}

TEST(ZyrnInPointTransfer, ALocalCopyEndsInTheTreeRsyncMakes) {
    if (!zyrtest::haveProgram("rsync")) GTEST_SKIP() << "rsync is missing";
    zyrsesstest::BothSidesSystemScope system;
    const std::vector<Row> rows = {
        {"recursive, links kept as links", {"-rl"}, [](auto& p) { p.setCopyInRecursive(true); }},
        {"modes and times kept",
         {"-rlpt"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setPreservePermission(true);
             // A directory's time is set as the walk leaves it, after
             // its entries were written, as rsync does.
             p.setPreservePermissionTimestampsOnDirectoryExit(true);
         },
         true},
        {"mirroring deletes what the source lacks",
         {"-rl", "--delete"},
         [](auto& p) {
             p.setCopyInRecursive(true);
             p.setCopyMode(_zyr::driver::transfer::ZyrdtCopyMode::SYNC);
         },
         false,
         true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        zyrtest::TempDir dir;
        makeTree(dir.file("src"));
        if (row.staleDestination) {
            makeStaleDestination(dir.file("expected"));
            makeStaleDestination(dir.file("dest"));
        }
        std::vector<std::string> rsyncCommand = {"rsync"};
        rsyncCommand.insert(rsyncCommand.end(), row.rsync.begin(), row.rsync.end());
        rsyncCommand.push_back(dir.file("src") + "/");
        rsyncCommand.push_back(dir.file("expected"));
        const auto rsync = zyrtest::runCommand(rsyncCommand);
        ASSERT_EQ(rsync.status, 0) << rsync.err;

        ZyrnInitiatorTransferProperties properties = localCopy(dir.file("src") + "/", dir.file("dest"));
        row.options(properties);
        EXPECT_EQ(runCopy(properties), 0);
        EXPECT_EQ(listing(dir.file("dest"), row.attributes), listing(dir.file("expected"), row.attributes));
        EXPECT_EQ(contentsDigest(dir.file("dest")), contentsDigest(dir.file("expected")));
    }
}

TEST(ZyrnInPointTransfer, OneFileIsCopiedUnderTheDestinationName) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string content(200000, 'z');
    dir.write("one", content);
    EXPECT_EQ(runCopy(localCopy(dir.file("one"), dir.file("copy"))), 0);
    EXPECT_EQ(zyrtest::readFile(dir.file("copy")), content);
}

TEST(ZyrnInPointTransfer, AFailedNegotiationReachesTheCallerAndAsksNoSequence) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    dir.write("one", "x");
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("one"), dir.file("copy"));
    properties.addCryptMethod("NO-SUCH-CIPHER");
    std::unique_ptr<ZyrnTransferListeners> listeners;
    std::unique_ptr<ZyrnTransferHandlers> handlers;
    EXPECT_THROW(ZyrnTransferFactory::build(properties, listeners, handlers), _zyr::node::ZyrnException);
}

}  // namespace

// Many small files travel in large bundles of chunks, whose sending side
// learns what was sent while the receiving side takes the same messages in;
// every file arrives whole.
TEST(ZyrnInPointTransfer, ATreeOfManyFilesArrivesWhole) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    const std::string source = dir.file("many");
    ::mkdir(source.c_str(), 0755);
    constexpr int FILES = 10000;
    for (int i = 0; i < FILES; ++i) {
        const std::string sub = source + "/d" + std::to_string(i / 100);
        ::mkdir(sub.c_str(), 0755);
        std::ofstream(sub + "/f" + std::to_string(i)) << std::string(1024, static_cast<char>('a' + i % 26));
    }
    ZyrnInitiatorTransferProperties properties = localCopy(source + "/", dir.file("dest"));
    properties.setCopyInRecursive(true);
    EXPECT_EQ(runCopy(properties), 0);
    EXPECT_EQ(contentsDigest(dir.file("dest")), contentsDigest(source));
}

// A copy told to skip what fails copies the sources that are there, and
// still does not end with 0 when one is missing.
TEST(ZyrnInPointTransfer, ASkippedSourceStillEndsTheCopyWithItsReason) {
    zyrsesstest::BothSidesSystemScope system;
    zyrtest::TempDir dir;
    ::mkdir(dir.file("dest").c_str(), 0755);
    dir.write("there", "bytes");
    ZyrnInitiatorTransferProperties properties = localCopy(dir.file("there"), dir.file("dest") + "/");
    properties.addSource(dir.file("missing"));
    properties.setFailActionMode(_zyr::driver::transfer::ZyrdtFailActionMode::SKIP);
    EXPECT_NE(runCopy(properties), 0);
    EXPECT_EQ(zyrtest::readFile(dir.file("dest/there")), "bytes");
}
