// The operation extra options body (code 23) and its three records: golden
// bytes, the setters' presence bits, refusals of malformed input, and a
// random cross-check against the independent Python reader and writer.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBody.h"
#include "engine/protocol/bodies/options/ZyrpStructOperationExtraOptionsExtensionBundle.h"
#include "engine/protocol/bodies/options/ZyrpStructTransferFileRequestExtraOptions.h"
#include "engine/protocol/bodies/options/tests/ZyrpStructOptionsJson.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"
#include "sefo/rt/SefoUnsupportedOperationException.h"

using _zyr::proto::msg::_struct::ZyrpStructException;
using _zyr::proto::msg::_struct::body::ZyrpStructChangeAttributesExtraOptions;
using _zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBody;
using _zyr::proto::msg::_struct::body::ZyrpStructOperationExtraOptionsExtensionBundle;
using _zyr::proto::msg::_struct::body::ZyrpStructTransferExtraOptions;
using _zyr::proto::msg::_struct::body::ZyrpStructTransferFileRequestExtraOptions;
using _zyr::transport::io::ZyrtIOException;
using zyrptest::Bytes;

namespace {

using ExtraBody = ZyrpStructOperationExtraOptionsExtensionBody;

using zyrptest::hexBytes;
using zyrptest::zeros;

const uint8_t OPS[8] = {1, 2, 3, 4, 5, 6, 7, 8};

// The layouts the protocol's own examples give, head first.
std::vector<zyrptest::GoldenBody<ExtraBody>> goldenBodies() {
    const std::string noFlags = zeros(32);
    return {
        {"transfer, every flag word zero", [](ExtraBody& b) { b.setOperationType(0x01); },
         "00000005 01000000" + noFlags},
        {"change attributes without names or modifier", [](ExtraBody& b) { b.setOperationType(0x0A); },
         "00040005 0A000000" + zeros(28) + zeros(4)},
        {"remote operation, a transfer",
         [](ExtraBody& b) {
             b.setOperationType(0x4F);
             b.getRemoteOperationExtraOptions().setApplicationType(0x01);
         },
         "00040002 4F000000 01000000 00000000"},
        {"transfer filter with a 5-byte pattern",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setFilter(0x2B, 0x01020304, 5, "abcde");
         },
         "00070008 01000000 0002 0000 0000 0200" + zeros(24) + "00008000 2B 00 01020304 0005 6162636465" + zeros(7)},
        {"transfer backup directory before the buffer size",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setBufferSize(0x1122334455667788);
             b.getTransferExtraOptions().setBackupDirectory(3, "dir");
         },
         "00030007 01000000 8000" + zeros(12) + "4000 0000" + zeros(14) + "0003 646972 1122334455667788" + zeros(3)},
        {"transfer files-from source directory before files-from",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setFilesFrom(2, "ff");
             b.getTransferExtraOptions().setFilesFromSourceDirectory(2, "sd");
         },
         "00040007 01000000 0002 0000 0000 0018" + zeros(24) + "00008000 0002 7364 0002 6666" + zeros(4)},
        {"transfer empty backup directory, empty owner name",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setOwnerName(0, nullptr);
             b.getTransferExtraOptions().setBackupDirectory(0, nullptr);
         },
         "00060006 01000000" + zeros(14) + "4000 0000" + zeros(14) + "0000" + zeros(6)},
        {"transfer pre-allocation byte right before its length",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setFileIOLocalAlignment(0);
             b.getTransferExtraOptions().setFileIOPreAllocation(0);
             b.getTransferExtraOptions().setFileIOPreAllocationLength(0x0102030405060708);
         },
         "00030007 01000000" + zeros(14) + "0008 0000" + zeros(14) + "00000300 00 0102030405060708" + zeros(3)},
        {"transfer mode modifier operations as stored",
         [](ExtraBody& b) {
             b.setOperationType(0x01);
             b.getTransferExtraOptions().setModeModifier(0x0102, 0x01FF, 0x0049, OPS);
         },
         "00020008 01000000 0002 0000 0000 0000 0080" + zeros(22) + "00008000 0102 000001FF 00000049 0102030405060708" +
             zeros(2)},
        {"change attributes uid name and number zero",
         [](ExtraBody& b) {
             b.setOperationType(0x0A);
             b.getChangeAttributesExtraOptions().setUidString(3, "abc");
             b.getChangeAttributesExtraOptions().setUidNumber(0);
         },
         "00010005 0A000000 00C0 0000 0003 0000" + zeros(20) + "616263" + zeros(1)},
        {"change attributes mode modifier",
         [](ExtraBody& b) {
             b.setOperationType(0x0A);
             b.getChangeAttributesExtraOptions().setModesNumberPlus(0x124);
             b.getChangeAttributesExtraOptions().setModeModifier(0x0001, 0x0FFF, 0x01ED, OPS);
         },
         "00020007 0A000000 5100 0000 0000 0000 00000000 00000124" + zeros(12) +
             "0001 00000FFF 000001ED 0102030405060708" + zeros(2)},
    };
}

TEST(ZyrpStructOperationExtraOptions, GoldenBodiesWriteReadBackAndRefuseTruncation) {
    zyrptest::checkGoldenBodies(goldenBodies(), zyrptest::extraOptionsJson);
}

TEST(ZyrpStructOperationExtraOptions, MalformedBodiesAreRefused) {
    const struct {
        const char* name;
        std::string hex;
        bool argument;  // SefoIllegalArgumentException, else ZyrpStructException
    } cases[] = {
        {"unknown operation type", "00000001 02000000", true},
        {"change attributes with 8 bytes to spare", "00000006 0A000000" + zeros(28) + zeros(12), false},
        {"change attributes longer than its body", "00000004 0A000000 0000 0000 0004 0000" + zeros(20), false},
        {"remote operation in a body of one unit", "00000001 4F000000", false},
        {"no room for a record", "00000000", false},
        {"transfer shorter than its flag words", "00000004 01000000" + zeros(24), false},
        {"transfer minimum and maximum size with 8 bytes left", "00000006 01000000 0000 0003" + zeros(28) + zeros(8),
         false},
        {"transfer string beyond the body", "00000006 01000000 4000" + zeros(30) + "0100" + zeros(6), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        zyrptest::Reading r(hexBytes(c.hex));
        ExtraBody back;
        if (c.argument) {
            EXPECT_THROW(back.s_recv(r.io()), sefo::_rt::SefoIllegalArgumentException);
        } else {
            EXPECT_THROW(back.s_recv(r.io()), ZyrpStructException);
        }
    }
}

TEST(ZyrpStructOperationExtraOptions, ABodyLongerThanTheMessageLeftIsRefusedBeforeReading) {
    const Bytes bytes = hexBytes("00000005 01000000" + zeros(32));
    zyrptest::Reading r(bytes);
    ExtraBody back;
    back._set_recv_limit(32);
    EXPECT_THROW(back.s_recv(r.io()), ZyrpStructException);
}

TEST(ZyrpStructOperationExtraOptions, BytesAfterTheLastTransferFieldAreIgnored) {
    zyrptest::Reading r(hexBytes("00000007 01000000 8000" + zeros(30) + "0000000000000400" + zeros(8)));
    ExtraBody back;
    EXPECT_EQ(back.s_recv(r.io()), 56u);
    EXPECT_EQ(back.getTransferExtraOptions().getBufferSize(), 0x400u);
}

TEST(ZyrpStructOperationExtraOptions, OperationTypeIsSetOnceAndOnlyToAKnownType) {
    ExtraBody body;
    EXPECT_THROW(body.setOperationType(0), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_THROW(body.setOperationType(0x02), sefo::_rt::SefoIllegalArgumentException);
    EXPECT_EQ(body.getOperationType(), 0);
    EXPECT_THROW(body.getTransferExtraOptions(), sefo::_rt::SefoIllegalStateException);
    // Without a record the body has nothing to send.
    EXPECT_THROW(body._fix2send(), ZyrpStructException);
    EXPECT_THROW(zyrptest::written([&](auto* io) { body.s_send(io); }), ZyrpStructException);
    body.setOperationType(0x01);
    EXPECT_THROW(body.setOperationType(0x01), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(body.getChangeAttributesExtraOptions(), sefo::_rt::SefoIllegalStateException);
    EXPECT_TRUE(body.hasTransferExtraOptions());
}

TEST(ZyrpStructOperationExtraOptions, ARecordTooLongForOneBodyIsRefused) {
    ExtraBody body;
    body.setOperationType(0x01);
    const std::string big(40000, 'x');
    body.getTransferExtraOptions().setBackupDirectory(static_cast<uint16_t>(big.size()), big.data());
    body.getTransferExtraOptions().setBackupSuffix(static_cast<uint16_t>(big.size()), big.data());
    EXPECT_EQ(body.getTransferExtraOptions()._length(), 32u + 2 * (2 + 40000));
    EXPECT_THROW(body._fix2send(), ZyrpStructException);
}

TEST(ZyrpStructTransferExtraOptions, SettersSetThePresenceBitsAndMarks) {
    ZyrpStructTransferExtraOptions t;
    t.setFileWriteFlags(0x0800);
    EXPECT_EQ(t.getExtraOptionFlags(), 0u);
    EXPECT_FALSE(t.hasFlags(0x0002));
    t.setFileWriteFlags(0x2000);
    EXPECT_EQ(t.getExtraOptionFlags(), 0x8000u);
    EXPECT_TRUE(t.hasFlags(0x0002));

    ZyrpStructTransferExtraOptions f;
    f.setAlterFilterFlags(0x0800);
    EXPECT_EQ(f.getExtraOptionFlags(), 0xC000u);
    EXPECT_TRUE(f.hasStrategyFlags(0x0100));

    ZyrpStructTransferExtraOptions io;
    io.setFileIOLocalAlignment(0);
    EXPECT_FALSE(io.hasFileReadWriteControlFlags(0x0008));
    io.setFileIORemoteAlignment(512);
    EXPECT_TRUE(io.hasFileIOFlags(0x4000));
    EXPECT_TRUE(io.hasFileReadWriteControlFlags(0x0008));

    ZyrpStructTransferExtraOptions d;
    d.setAlterDeleteFlags(0x8000 | 0x0008);
    EXPECT_TRUE(d.hasStrategyFlags(0x1000));
    d.clearAlterDeleteFlags(0x8000);
    EXPECT_TRUE(d.hasAlterDeleteFlags(0x0008));
    d.clearAlterDeleteFlags(0x0008);
    EXPECT_FALSE(d.hasStrategyFlags(0x1000));
    EXPECT_FALSE(d.hasAlterDeleteFlags(0));

    ZyrpStructTransferExtraOptions n;
    n.setOwnerName(2, "me");
    EXPECT_TRUE(n.hasFileAttributeFlags(0x0004));
    n.setOwnerName(0, nullptr);
    EXPECT_FALSE(n.hasFileAttributeFlags(0x0004));
    EXPECT_EQ(n.getOwnerNamePtr(), nullptr);
    EXPECT_THROW(n.setCopyAs(1, "x"), sefo::_rt::SefoUnsupportedOperationException);
}

TEST(ZyrpStructTransferExtraOptions, StringSettersRefuseALengthWithoutBytes) {
    using T = ZyrpStructTransferExtraOptions;
    const struct {
        std::function<void(T&)> set;
        const char* what;  // the word in the message, null for none
    } cases[] = {
        {[](T& t) { t.setGivenPathInfo(true, false, false, 1, nullptr); }, "path"},
        {[](T& t) { t.setFilter(1, 2, 1, nullptr); }, "filter"},
        {[](T& t) { t.setFilesFrom(1, nullptr); }, "filter"},
        {[](T& t) { t.setFilesFromSourceDirectory(1, nullptr); }, "filter"},
        {[](T& t) { t.setUsermap(0, 1, "a", 1, nullptr); }, "data"},
        {[](T& t) { t.setGroupmap(0, 1, nullptr, 1, "b"); }, "data"},
        {[](T& t) { t.setBackupDirectory(1, nullptr); }, "directory"},
        {[](T& t) { t.setBackupSuffix(1, nullptr); }, "suffix"},
        {[](T& t) { t.setAtomicLikeSavingSuffix(1, nullptr); }, "suffix"},
        {[](T& t) { t.setAtomicLikeSavingPrefix(1, nullptr); }, "prefix"},
        {[](T& t) { t.setAtomicLikeSavingTemporaryDirectory(1, nullptr); }, "ALS temporary directory"},
        {[](T& t) { t.setAtomicLikeSavingPartialDirectory(1, nullptr); }, "ALS partial directory"},
        {[](T& t) { t.setOwnerName(1, nullptr); }, nullptr},
        {[](T& t) { t.setGroupName(1, nullptr); }, nullptr},
        {[](T& t) { t.setPatternDirs(1, nullptr); }, nullptr},
    };
    for (const auto& c : cases) {
        T t;
        try {
            c.set(t);
            ADD_FAILURE() << (c.what ? c.what : "no text");
        } catch (const ZyrpStructException& e) {
            const std::string expected = c.what ? std::string("The given length of a ") + c.what +
                                                      " is over zero, but the given buffer for that is null."
                                                : "";
            EXPECT_EQ(e.getMessage(), expected);
        }
        EXPECT_EQ(zyrptest::transferJson(t).text(), zyrptest::transferJson(T()).text()) << "unchanged";
    }
}

TEST(ZyrpStructChangeAttributesExtraOptions, FlagsFollowTheSetters) {
    ZyrpStructChangeAttributesExtraOptions c;
    c.setModeModifier(1, 2, 3, OPS);
    EXPECT_TRUE(c.hasModeFlags(0x11));
    EXPECT_EQ(c._length(), 28u + 18);
    c.clearModeFlags(0x10);
    EXPECT_EQ(c._length(), 28u);
    c.setUidString(2, "ab");
    EXPECT_TRUE(c.hasOwnerFlags(0x40));
    c.setUidString(0, nullptr);
    EXPECT_FALSE(c.hasOwnerFlags(0x40));
    EXPECT_THROW(c.setGidString(1, nullptr), ZyrpStructException);
    EXPECT_FALSE(c.hasOwnerFlags(0x10));
}

TEST(ZyrpStructChangeAttributesExtraOptions, ReceivedNamesPointIntoOneBuffer) {
    zyrptest::Reading r(
        hexBytes("10 00 0000 0002 0003" + zeros(20) + "6162 636465 0001 00000002 00000003" + "0102030405060708"));
    ZyrpStructChangeAttributesExtraOptions c;
    EXPECT_EQ(c.s_recv(r.io(), 64), 28u + 2 + 3 + 18);
    EXPECT_EQ(c.getGidStringPtr(), c.getUidStringPtr() + 2);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.getGidStringPtr()), 3), "cde");
    uint8_t ops[8];
    c.getModeModifierOperations(ops);
    EXPECT_EQ(Bytes(ops, ops + 8), Bytes(OPS, OPS + 8));
    EXPECT_EQ(c.getModeModifierModifier(), 3u);
}

TEST(ZyrpStructTransferFileRequestExtraOptions, TravelsAsEightBytes) {
    ZyrpStructTransferFileRequestExtraOptions f;
    f.setFlags(0x8000);
    EXPECT_EQ(zyrptest::written([&](auto* io) {
                  f.s_send(io);
                  f.s_send(io);
              }),
              hexBytes("8000 0000 0000 0000"));
    zyrptest::Reading r(hexBytes("8000 FFFF FFFF FFFF"));
    ZyrpStructTransferFileRequestExtraOptions back;
    EXPECT_EQ(back.s_recv(r.io(), 8), 8u);
    EXPECT_EQ(back.getFlags(), 0x8000);
    zyrptest::Reading shortRoom(hexBytes("8000 0000 0000 0000"));
    EXPECT_THROW(ZyrpStructTransferFileRequestExtraOptions().s_recv(shortRoom.io(), 4), ZyrpStructException);
}

// Random bodies of the three kinds, filled through the public setters.
class Filler {
public:
    explicit Filler(uint32_t seed) : _rng(seed) {}
    bool coin() { return (_rng() % 3) == 0; }
    uint32_t u32() { return static_cast<uint32_t>(_rng()); }
    uint16_t u16() { return static_cast<uint16_t>(_rng()); }
    uint64_t u64() { return (uint64_t{u32()} << 32) | u32(); }
    std::string text() { return std::string(_rng() % 12, static_cast<char>('a' + _rng() % 26)); }

    void transfer(ZyrpStructTransferExtraOptions& t) {
        using T = ZyrpStructTransferExtraOptions;
        const std::vector<std::function<void()>> setters = {
            [&] { t.setFlags(u16() & 0x33C1); },
            [&] { t.setModifiedSizeChecksumFilterFlags(u16() & 0xEF80); },
            [&] { t.setStrategyFlags(u16() & 0xE000); },
            [&] { t.setFileAttributeFlags(u16() & 0xFC00); },
            [&] { t.setFileReadWriteControlFlags(0x8000); },
            [&] { t.setReservedFlags(u16()); },
            [&] { t.setNumberOfSources(u32()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setGivenPathInfo(coin(), coin(), coin(), n, p); }); },
            [&] { t.setBufferSize(u64()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setPatternDirs(n, p); }); },
            [&] { t.setExtraOptionFlags(u16()); },
            [&] { t.setAlterExcludeFlags(u16()); },
            [&] { t.setModifyWindow(u32()); },
            [&] { t.setMinimumFileSize(u64()); },
            [&] { t.setMaximumFileSize(u64()); },
            [&] { t.setAlterDeleteFlags(u16()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setFilter(static_cast<uint8_t>(u32()), u32(), n, p); }); },
            [&] { t.setAlterFilterFlags(u16()); },
            [&] { t.setAlterOptionFlags(u16()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setFilesFrom(n, p); }); },
            [&] { _string([&](uint16_t n, const char* p) { t.setFilesFromSourceDirectory(n, p); }); },
            [&] { t.setBwLimit(u64()); },
            [&] { t.setNumberOfMaximumDeletion(u32()); },
            [&] { t.setNumberOfMaximumDeletionHigh(u32()); },
            [&] {
                uint8_t ops[8];
                for (auto& o : ops) o = static_cast<uint8_t>(u32());
                t.setModeModifier(u16(), u16(), u16(), ops);
            },
            [&] { _map(&T::setUsermap, t); },
            [&] { _map(&T::setGroupmap, t); },
            [&] { _string([&](uint16_t n, const char* p) { t.setBackupDirectory(n, p); }); },
            [&] { _string([&](uint16_t n, const char* p) { t.setBackupSuffix(n, p); }); },
            [&] { t.setFileWriteFlags(u16()); },
            [&] { t.setLinkWriteFlags(u16()); },
            [&] { t.setAtomicLikeSavingThreshold(u64()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setAtomicLikeSavingPrefix(n, p); }); },
            [&] { _string([&](uint16_t n, const char* p) { t.setAtomicLikeSavingSuffix(n, p); }); },
            [&] { t.setAtomicLikeSavingRandomPrefixLength(u16()); },
            [&] { t.setAtomicLikeSavingRandomSuffixLength(u16()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setAtomicLikeSavingTemporaryDirectory(n, p); }); },
            [&] { _string([&](uint16_t n, const char* p) { t.setAtomicLikeSavingPartialDirectory(n, p); }); },
            [&] { t.setFileIOFlags(u32() & 0xC00E0000); },
            [&] { t.setFileIOLocalAlignment(u32()); },
            [&] { t.setFileIORemoteAlignment(u32()); },
            [&] { t.setFileIOAlignmentIOThreshold(u64()); },
            [&] { t.setFileIOAsyncMaxEvents(u32()); },
            [&] { t.setFileIOPreAllocation(static_cast<uint8_t>(u32())); },
            [&] { t.setFileIOPreAllocationLength(u64()); },
            [&] { t.setAlterPreserveFlags(u16()); },
            [&] { t.setModePlus(u32()); },
            [&] { t.setModeMinus(u32()); },
            [&] { t.setModeDirectoryPlus(u32()); },
            [&] { t.setModeDirectoryMinus(u32()); },
            [&] { t.setOwnerNumber(u32()); },
            [&] { t.setGroupNumber(u32()); },
            [&] { _string([&](uint16_t n, const char* p) { t.setOwnerName(n, p); }); },
            [&] { _string([&](uint16_t n, const char* p) { t.setGroupName(n, p); }); },
        };
        for (const auto& set : setters) {
            if (coin()) set();
        }
    }

    void changeAttributes(ZyrpStructChangeAttributesExtraOptions& c) {
        if (coin()) c.setModesNumberSubst(u32());
        if (coin()) c.setModesNumberPlus(u32());
        if (coin()) c.setModesNumberMinus(u32());
        if (coin()) c.setUidNumber(u32());
        if (coin()) c.setGidNumber(u32());
        if (coin()) _string([&](uint16_t n, const char* p) { c.setUidString(n, p); });
        if (coin()) _string([&](uint16_t n, const char* p) { c.setGidString(n, p); });
        if (coin()) c.setModeModifier(u16(), u16(), u16(), OPS);
        if (coin()) c.setOwnerFlags(static_cast<uint8_t>(u32()));
        if (coin()) c.setModeFlags(static_cast<uint8_t>(u32() & 0xEF));
    }

    // A body, or the current body of a bundle.
    template <class Holder>
    void body(Holder& b) {
        static constexpr uint8_t TYPES[] = {0x01, 0x0A, 0x4F};
        b.setOperationType(TYPES[_rng() % 3]);
        if (b.hasTransferExtraOptions()) transfer(b.getTransferExtraOptions());
        if (b.hasChangeAttributesExtraOptions()) changeAttributes(b.getChangeAttributesExtraOptions());
        if (b.hasRemoteOperationExtraOptions()) {
            b.getRemoteOperationExtraOptions().setApplicationType(static_cast<uint8_t>(u32()));
        }
    }

private:
    void _string(const std::function<void(uint16_t, const char*)>& set) {
        _texts.push_back(text());
        set(static_cast<uint16_t>(_texts.back().size()), _texts.back().data());
    }
    void _map(void (ZyrpStructTransferExtraOptions::*set)(uint16_t, uint16_t, const void*, uint16_t, const void*),
              ZyrpStructTransferExtraOptions& t) {
        const std::string from = text(), to = text();
        (t.*set)(u16(), static_cast<uint16_t>(from.size()), from.data(), static_cast<uint16_t>(to.size()), to.data());
    }

    std::mt19937 _rng;
    std::vector<std::string> _texts;
};

// Bundles of one to three random bodies: Python decodes our bytes into our
// fields, its bytes for those fields are ours, and we read its bytes back.
TEST(ZyrpStructOperationExtraOptions, RandomBundlesAgreeWithThePythonCodecBothWays) {
    if (!zyrtest::haveProgram("python3")) GTEST_SKIP() << "python3 is missing";
    std::vector<zyrptest::ChainCase> chains;
    for (uint32_t seed = 1; seed <= 150; ++seed) {
        Filler fill(seed);
        ZyrpStructOperationExtraOptionsExtensionBundle bundle;
        for (uint32_t i = 0, n = 1 + seed % 3; i < n; ++i) {
            fill.body(bundle);
            bundle.fixExtraOptions();
        }
        bundle._fix2send();
        const Bytes bytes = zyrptest::written([&](auto* io) { bundle.s_send(io); });
        chains.push_back({zyrptest::bundleJson(bundle), bytes});
    }
    const auto verdicts = zyrptest::crossCheckChains(chains, "23");
    ASSERT_EQ(verdicts.size(), chains.size());
    for (size_t i = 0; i < chains.size(); ++i) {
        SCOPED_TRACE(verdicts[i].expected);
        EXPECT_EQ(verdicts[i].decoded, verdicts[i].expected);
        const Bytes theirs = hexBytes(verdicts[i].encoded);
        EXPECT_EQ(theirs, chains[i].bytes);
        zyrptest::Reading r(theirs);
        ZyrpStructOperationExtraOptionsExtensionBundle back;
        EXPECT_EQ(back.s_recv(r.io()), theirs.size());
        EXPECT_EQ(back.getNextMessageBody(), 0);
        EXPECT_EQ(zyrptest::bundleJson(back), chains[i].bodies);
    }
}

TEST(ZyrpStructOperationExtraOptionsExtensionBundle, BodiesChainByCode23AndEndWithWhatFollows) {
    ZyrpStructOperationExtraOptionsExtensionBundle bundle;
    EXPECT_EQ(bundle.getOperationType(), 0);
    EXPECT_FALSE(bundle.hasTransferExtraOptions());
    EXPECT_THROW(bundle.getTransferExtraOptions(), sefo::_rt::SefoIllegalStateException);
    // A refused type leaves no body behind.
    EXPECT_THROW(bundle.setOperationType(0x02), sefo::_rt::SefoIllegalArgumentException);
    bundle.fixExtraOptions();
    EXPECT_EQ(bundle.getNumberOfExtraOptions(), 0u);

    bundle.setOperationType(0x01);
    EXPECT_THROW(bundle.setOperationType(0x01), sefo::_rt::SefoIllegalStateException);
    bundle.getTransferExtraOptions().setBufferSize(1);
    bundle.fixExtraOptions();
    bundle.setOperationType(0x01);
    bundle.getTransferExtraOptions().setFilter(1, 0, 1, "a");
    bundle.fixExtraOptions();
    bundle.setOperationType(0x0A);
    bundle.getChangeAttributesExtraOptions().setUidNumber(7);
    bundle.fixExtraOptions();
    EXPECT_EQ(bundle.getNumberOfExtraOptions(), 3u);
    bundle._fix2send();
    bundle.setNextMessageBody(27);
    const Bytes bytes = zyrptest::written([&](auto* io) { bundle.s_send(io); });
    ASSERT_EQ(bytes.size(), bundle._length());
    const size_t second = 48, third = second + 56;
    EXPECT_EQ(bytes[0], 23);
    EXPECT_EQ(bytes[second], 23);
    EXPECT_EQ(bytes[third], 27);

    // Read back with a body of code 27 behind it: exactly three bodies.
    Bytes stream = bytes;
    for (uint8_t b : hexBytes("00000001 00010000")) stream.push_back(b);
    zyrptest::Reading r(stream);
    ZyrpStructOperationExtraOptionsExtensionBundle back;
    EXPECT_EQ(back.s_recv(r.io()), bytes.size());
    EXPECT_EQ(back.getNextMessageBody(), 27);
    EXPECT_EQ(back.getNumberOfExtraOptions(), 3u);
    back.resetExtraOptionsIterator();
    back.nextExtraOptions();
    EXPECT_EQ(back.getTransferExtraOptions().getBufferSize(), 1u);
    back.nextExtraOptions();
    back.nextExtraOptions();
    EXPECT_EQ(back.getChangeAttributesExtraOptions().getUidNumber(), 7u);
    // A listed body is never appended a second time.
    back.fixExtraOptions();
    EXPECT_EQ(back.getNumberOfExtraOptions(), 3u);
    EXPECT_FALSE(back.hasNextExtraOptions());
    EXPECT_THROW(back.nextExtraOptions(), ZyrpStructException);
    back.resetExtraOptionsIterator();
    back.nextExtraOptions();
    EXPECT_TRUE(back.hasTransferExtraOptions());
}

TEST(ZyrpStructOperationExtraOptionsExtensionBundle, AnEmptyBundleWritesNothing) {
    ZyrpStructOperationExtraOptionsExtensionBundle bundle;
    bundle._fix2send();
    bundle.setNextMessageBody(5);
    EXPECT_EQ(bundle._length(), 0u);
    EXPECT_TRUE(bundle._is_empty());
    EXPECT_TRUE(zyrptest::written([&](auto* io) { bundle.s_send(io); }).empty());
    EXPECT_EQ(bundle.getNextMessageBody(), 5);
}

}  // namespace
