#include "engine/transfer/session/VuriTransferFileAnalysisInfo.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "sefo/io/SefoIOException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoNullPointerException.h"

using _zyr::driver::transfer::session::VuriTransferFileAnalysisInfo;

namespace vuri_transfer_file_analysis_info_test {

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

TEST(VuriTransferFileAnalysisInfo, BuildsTheBytesItLoadsBack) {
    const Bytes changes = {0x80, 0, 0, 1, 15, 2, 15, 15, 15, 15, 15, 15};
    Bytes sum32(32);
    for (size_t i = 0; i < sum32.size(); ++i) sum32[i] = static_cast<uint8_t>(0xA0 + i);
    Bytes packedWithSum = {0x00, 0xFF, 0x00, 0x32, 0xC0, 0,    0, 0,    0x80,
                           0x00, 0x1F, 0x2F, 0xFF, 0xFF, 0xF0, 0, 0x00, 0x20};
    packedWithSum.insert(packedWithSum.end(), sum32.begin(), sum32.end());
    struct Case {
        const char* name;
        uint32_t flags;
        Bytes changes, checksum, packed, changesBack;
    };
    const std::vector<Case> cases = {
        {"item changes only",
         0x40000000u,
         changes,
         {},
         {0x00, 0xFF, 0x00, 0x10, 0x40, 0, 0, 0, 0x80, 0x00, 0x1F, 0x2F, 0xFF, 0xFF, 0xF0, 0},
         changes},
        {"with checksum", 0xC0000000u, changes, sum32, packedWithSum, changes},
        // Values above 15 keep their low four bits; the first keeps all.
        {"wide values",
         0x40000000u,
         {0xFF, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF1, 0x23, 0x45, 0x67},
         {},
         {0x00, 0xFF, 0x00, 0x10, 0x40, 0, 0, 0, 0xFF, 0x24, 0x68, 0xAC, 0xE1, 0x35, 0x70, 0},
         {0xFF, 2, 4, 6, 8, 10, 12, 14, 1, 3, 5, 7}},
        // Without its flag the checksum stays out of the bytes.
        {"checksum unflagged",
         0x40000000u,
         changes,
         sum32,
         {0x00, 0xFF, 0x00, 0x10, 0x40, 0, 0, 0, 0x80, 0x00, 0x1F, 0x2F, 0xFF, 0xFF, 0xF0, 0},
         changes},
        // Without the item-changes flag their bytes stay 0; other bits ride.
        {"no item changes",
         0x80000001u,
         changes,
         {0x5A},
         {0x00, 0xFF, 0x00, 0x13, 0x80, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x01, 0x5A},
         Bytes(12, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<VuriTransferFileAnalysisInfo> built(VuriTransferFileAnalysisInfo::createByLoadAnalysisInfo(
            c.flags, c.changes.data(), c.checksum.empty() ? nullptr : c.checksum.data(),
            static_cast<uint16_t>(c.checksum.size())));
        EXPECT_FALSE(built->empty());
        EXPECT_EQ(built->getType(), 0xFF);
        ASSERT_EQ(built->getLength(), c.packed.size());
        EXPECT_EQ(Bytes(built->getBufferPtr(), built->getBufferPtr() + built->getLength()), c.packed);
        EXPECT_EQ(built->hasAnalysisInfo(0xC0000000u), (c.flags & 0xC0000000u) == 0xC0000000u);
        EXPECT_EQ(built->getChecksumLength(), c.checksum.size());

        std::unique_ptr<VuriTransferFileAnalysisInfo> back(
            VuriTransferFileAnalysisInfo::createInstance(built->getType(), built->getBufferPtr(), built->getLength()));
        uint8_t got[12];
        back->queryItemChanges(got);
        EXPECT_EQ(Bytes(got, got + 12), c.changesBack);
        const Bytes sumBack = (c.flags & 0x80000000u) ? c.checksum : Bytes{};
        ASSERT_EQ(back->getChecksumLength(), sumBack.size());
        EXPECT_EQ(Bytes(back->getChecksumPtr(), back->getChecksumPtr() + back->getChecksumLength()), sumBack);
    }
}

TEST(VuriTransferFileAnalysisInfo, BuildingKeepsItsOwnChecksumAndRefusesAMissingOne) {
    Bytes sum = {1, 2, 3};
    const Bytes changes(12, 15);
    VuriTransferFileAnalysisInfo info;
    info.loadAnalysisInfo(0xC0000000u, changes.data(), sum.data(), 3);
    sum[0] = 9;
    EXPECT_EQ(info.getChecksumPtr()[0], 1);
    EXPECT_EQ(info.getBufferPtr()[18], 1);

    EXPECT_THROW(info.loadAnalysisInfo(0xC0000000u, changes.data(), nullptr, 3), sefo::_rt::SefoNullPointerException);
    EXPECT_THROW(info.loadAnalysisInfo(0xC0000000u, changes.data(), sum.data(), 0),
                 sefo::_rt::SefoNullPointerException);
    // A failed build leaves nothing of the earlier record behind.
    EXPECT_TRUE(info.empty());
    EXPECT_EQ(info.getChecksumPtr(), nullptr);
}

}  // namespace vuri_transfer_file_analysis_info_test
