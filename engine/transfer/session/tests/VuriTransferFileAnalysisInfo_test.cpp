#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"

using _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo;

namespace {

using Bytes = std::vector<uint8_t>;

// A record with the checksum flag and a checksum length field of n, in a
// buffer of the given size.
Bytes withChecksum(uint16_t n, size_t size) {
    Bytes b(size, 0);
    b[1] = 0xFF;
    b[3] = static_cast<uint8_t>(size);
    b[4] = 0xC0;
    if (size >= 18) {
        b[16] = static_cast<uint8_t>(n >> 8);
        b[17] = static_cast<uint8_t>(n);
    }
    return b;
}

TEST(VuriTransferFileAnalysisInfo, LoadsItemChangesAndChecksum) {
    const Bytes changesOnly = {0x00, 0xFF, 0x00, 0x10, 0x40, 0, 0, 0, 0x80, 0x00, 0x1F, 0x2F, 0xFF, 0xFF, 0xF0, 0};
    std::unique_ptr<VuriTransferFileAnalysisInfo> info(
        VuriTransferFileAnalysisInfo::createInstance(0xFF, changesOnly.data(), changesOnly.size()));
    uint8_t changes[12];
    info->queryItemChanges(changes);
    EXPECT_EQ(Bytes(changes, changes + 12), (Bytes{0x80, 0, 0, 1, 15, 2, 15, 15, 15, 15, 15, 15}));
    EXPECT_FALSE(info->hasAnalysisInfo(0xC0000000u));
    EXPECT_EQ(info->getChecksumPtr(), nullptr);
    EXPECT_FALSE(info->empty());

    Bytes withSum = withChecksum(32, 50);
    for (int i = 0; i < 32; ++i) withSum[18 + i] = static_cast<uint8_t>(i + 1);
    info->load(0xFF, withSum.data(), withSum.size());
    EXPECT_TRUE(info->hasAnalysisInfo(0xC0000000u));
    ASSERT_EQ(info->getChecksumLength(), 32);
    EXPECT_EQ(Bytes(info->getChecksumPtr(), info->getChecksumPtr() + 32), Bytes(withSum.begin() + 18, withSum.end()));
    withSum[18] = 0;  // the record keeps its own copy
    EXPECT_EQ(info->getChecksumPtr()[0], 1);

    EXPECT_TRUE(VuriTransferFileAnalysisInfo().empty());
    const Bytes edge = withChecksum(22, 40);
    EXPECT_NO_THROW(info->load(0xFF, edge.data(), edge.size()));
}

TEST(VuriTransferFileAnalysisInfo, RefusesMalformedRecords) {
    Bytes shortBuffer(15, 0);
    shortBuffer[1] = 0xFF;
    Bytes revision = withChecksum(0, 16), type = withChecksum(0, 16), lengthField = withChecksum(0, 16);
    revision[0] = 0x01;
    type[1] = 0xFE;
    lengthField[3] = 15;
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"short", shortBuffer, "Unexpected length of analysis information."},
        {"revision", revision, "Unexpected revision of analysis information."},
        {"type", type, "Unexpected type of analysis information."},
        {"length field", lengthField, "Unexpected length of analysis information."},
        {"checksum 30 in 40", withChecksum(30, 40), "Unexpected length of analysis invormation for size field."},
        {"checksum 23 in 40", withChecksum(23, 40), "Unexpected length of analysis invormation for size field."},
        // The checksum flag without room for the checksum's length field.
        {"flag in 16", withChecksum(0, 16), "Unexpected length of analysis invormation for size field."},
        {"flag in 17", withChecksum(0, 17), "Unexpected length of analysis invormation for size field."},
    };
    for (const Case& c : cases) {
        VuriTransferFileAnalysisInfo info;
        try {
            info.load(0xFF, c.bytes.data(), c.bytes.size());
            ADD_FAILURE() << c.name << " was accepted";
        } catch (const sefo::io::SefoIOException& e) {
            EXPECT_EQ(e.getMessage(), c.message) << c.name;
        }
    }
    VuriTransferFileAnalysisInfo info;
    EXPECT_THROW(info.load(0xFF, nullptr, 16), sefo::_rt::SefoIllegalStateException);
}

}  // namespace
