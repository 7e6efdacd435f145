// Local copies run end to end, both halves over the in-process loop-back
// (the rsync-judged table of option sets is ZyrnRsyncOracleRows_slow_test.cpp).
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
#include "engine/transfer/node/tests/LocalCopyRig.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"
#include "testsupport/RunCommand.h"
#include "testsupport/TempDir.h"

namespace zyrn_in_point_transfer_test {

using _zyr::node::ZyrnInitiatorTransferProperties;
using _zyr::node::ZyrnInPointTransfer;
using _zyr::node::ZyrnPoint;
using _zyr::node::ZyrnTransferFactory;
using _zyr::node::ZyrnTransferHandlers;
using _zyr::node::ZyrnTransferListeners;
using zyrnodetest::localCopy;
using zyrnodetest::runCopy;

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
    EXPECT_EQ(zyrnodetest::contents(dir.file("dest")), zyrnodetest::contents(source));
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

}  // namespace zyrn_in_point_transfer_test
