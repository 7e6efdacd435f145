/*
 * Fills a ZyrdtiProperties from three places, the driver's values in v, the session's properties
 * and the node's, and checks what its getters then answer. Each test sets those values on a
 * Snapshot first and calls setup afterwards, since setup is what reads them. Table-driven tests
 * build a new Snapshot for each row, so no row sees the state of another. The sources are read
 * through one cursor inside the properties, which has to be reset before a walk.
 */
#include "engine/transfer/initiator/ZyrdtiProperties.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/operations/endpoint/properties/ZyrnProperties.h"
#include "engine/protocol/bodies/handshake/algorithms/ZyrpStructCompressorExtensionBody.h"
#include "engine/transfer/session/tests/ZyrdtFakeTransferHandler.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::initiator::ZyrdtiProperties;
using Compressor = _zyr::proto::msg::_struct::body::ZyrpStructCompressorExtensionBody;

namespace zyrdti_properties_test {

// v, parts, node and properties come from the base; this adds the two steps that the tests repeat
// on them.
struct Snapshot : zyrdttest::SnapshotParts<ZyrdtiProperties> {
    void setup() { properties.setup(newDriver(), node, nullptr); }
    std::vector<std::string> walk() {
        std::vector<std::string> seen;
        // Rewinds first, so walk can be called again on the same properties and starts at source 0
        // each time.
        properties.resetSourceIterator();
        while (properties.hasNextSource()) seen.push_back(properties.nextSource());
        return seen;
    }
};

TEST(ZyrdtiProperties, TheLargestFileToSendFollowsSyncExRsyncAndMeasuring) {
    // Measuring yields this value and not -1, which the rows expect where no limit applies.
    constexpr int64_t kUnlimited = std::numeric_limits<int64_t>::max();
    struct Row {
        const char* name;
        bool syncEx, rsync;
        int64_t syncExMaximum, nodeMaximum;
        bool specialDevices;
        uint32_t measureSeconds;
        bool noApplicationIO;
        int64_t expected;
    };
    // Measuring comes first, but needs the devices, a time above 0 and no no-application-I/O
    // option; it then beats even a sync-ex limit of 100. Next comes sync-ex with its own limit:
    // the node's 500 is not a fallback when that limit is -1, and 0 is a real limit, kept as 0.
    // Rsync without sync-ex has no limit whatever the node says. A plain copy takes the node's
    // value, -1 included.
    const Row rows[] = {
        {"sync-ex without its own limit", true, false, -1, 500, false, 0, false, -1},
        {"sync-ex with its limit", true, false, 100, 500, false, 0, false, 100},
        {"sync-ex limit of 0", true, true, 0, 500, false, 0, false, 0},
        {"plain copy takes the node's", false, false, 100, 500, false, 0, false, 500},
        {"plain copy without a node limit", false, false, 100, -1, false, 0, false, -1},
        {"rsync alone has none", false, true, 100, 500, false, 0, false, -1},
        {"measuring with devices", true, false, 100, 500, true, 10, false, kUnlimited},
        {"devices without a time", false, false, 100, 500, true, 0, false, 500},
        {"devices under no-application-I/O", false, false, 100, 500, true, 10, true, 500},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Snapshot t;
        t.v.isSyncEx = row.syncEx;
        t.v.isSyncExRsyncCompatible = row.rsync;
        t.v.getSyncExMaximumFileSize = row.syncExMaximum;
        t.node.setMaximumFileSizeToSend(row.nodeMaximum);
        // The device flag and the seconds travel together here, while no-application-I/O itself is
        // an option bit set separately below. That lets a row combine devices and a time with the
        // option.
        t.parts.session.setNoApplicationIO(0, 0, row.specialDevices, false, false, row.measureSeconds);
        if (row.noApplicationIO)
            t.parts.session.setOptions(_zyr::proto::ZyrpSessionProperties::OPTION_NO_APPLICATION_IO_);
        t.setup();
        EXPECT_EQ(t.properties.getMaximumFileSize(), row.expected);
    }
}

TEST(ZyrdtiProperties, SourcesAreWalkedInIndexOrderWithOneCursor) {
    Snapshot t;
    // Asking before setup answers false and does not throw.
    EXPECT_FALSE(t.properties.hasNextSource());
    t.v.sources = {"/data/a", "b", "c/"};
    // The count is a value of its own beside the vector, so a test has to set both in agreement.
    t.v.getNumberOfSources = 3;
    t.v.isSourceSupplyFinished = true;
    t.v.isSourceAppendable = true;
    t.v.isNoSessionIO = true;
    t.v.isSkipSupplier = true;
    t.v.bufferSize = 65536;
    t.node.setMaximumNumberOfFilesOnce(12);
    t.setup();
    EXPECT_FALSE(t.properties.hasNextSource());  // no position before the first reset
    EXPECT_EQ(t.walk(), (std::vector<std::string>{"/data/a", "b", "c/"}));
    // The walk has used up the cursor: reading past the last source throws and does not give an
    // empty string.
    EXPECT_THROW(t.properties.nextSource(), sefo::_rt::SefoIllegalStateException);
    // A second walk sees all three again, because walk resets the cursor.
    EXPECT_EQ(t.walk().size(), 3u);
    EXPECT_TRUE(t.properties.isSourceSupplyFinished());
    EXPECT_TRUE(t.properties.isSourceAppendable());
    EXPECT_TRUE(t.properties.isNoSessionIO());
    EXPECT_TRUE(t.properties.isSkipSupplier());
    EXPECT_EQ(t.properties.getBufferSize(), 65536u);
    EXPECT_EQ(t.properties.getMaximumNumberOfFileRequestsOnce(), 12u);

    Snapshot none;
    none.setup();
    EXPECT_TRUE(none.walk().empty());
    // A null driver is refused even on properties that were set up before.
    EXPECT_THROW(none.properties.setup(nullptr, none.node, nullptr), sefo::_rt::SefoNullPointerException);
}

TEST(ZyrdtiProperties, OnlyDeflateIsAcceptedAsTheSessionsCompressor) {
    struct Row {
        const char* name;
        bool contents;
        uint8_t algorithm;
        uint16_t level;
        bool refused, used;
        int32_t expectedLevel;
    };
    // An algorithm other than deflate is refused when file contents are to be compressed. With
    // headers only, even deflate leaves the compressor off. The level is -1 both when no
    // compressor is used and when deflate runs at its default, so useCompressor has to tell the
    // two apart.
    const Row rows[] = {
        {"no algorithm", true, 0, Compressor::FLAG_LEVEL_6_, false, false, -1},
        {"headers only", false, Compressor::FLAG_ALG_DEFLATE_, Compressor::FLAG_LEVEL_6_, false, false, -1},
        {"deflate at 6", true, Compressor::FLAG_ALG_DEFLATE_, Compressor::FLAG_LEVEL_6_, false, true, 6},
        {"deflate at default", true, Compressor::FLAG_ALG_DEFLATE_, Compressor::FLAG_LEVEL_DEF_, false, true, -1},
        {"another algorithm", true, 0x40, Compressor::FLAG_LEVEL_6_, true, false, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Snapshot t;
        t.parts.session.setCompressor(row.algorithm, row.level, true, true, row.contents);
        t.v.sources = {"a"};
        t.v.getNumberOfSources = 1;
        t.v.bufferSize = 4096;
        if (row.refused) {
            zyrdttest::expectRefused([&] { t.setup(); }, 0);
            // What came before the compressor is kept; the sources are not read.
            EXPECT_EQ(t.properties.getBufferSize(), 4096u);
            EXPECT_TRUE(t.walk().empty());
        } else {
            t.setup();
            EXPECT_EQ(t.walk().size(), 1u);
        }
        // Checked after a refusal too: the compressor must then be off, with level -1.
        EXPECT_EQ(t.properties.useCompressor(), row.used);
        EXPECT_EQ(t.properties.getCompressorLevel(), row.expectedLevel);
    }
}

}  // namespace zyrdti_properties_test
