// The per-file bodies on the wire: the examples the protocol gives, written
// and read back byte for byte, and what a receiver refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/protocol/bodies/file/tests/ZyrpStructFileJson.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/transport/ZyrtIOException.h"
#include "sefo/io/SefoFileAttributes.h"
#include "sefo/rt/SefoIllegalArgumentException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace {

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using zyrptest::Bytes;
using zyrptest::GoldenBody;
using zyrptest::hexBytes;
using zyrptest::zeros;

// The hex of the three ASCII characters abc, spliced into expected wire strings.
const std::string ABC = "616263";

// Repeats a hex string n times: "d5" with 32 gives 64 characters, which stand for 32 bytes. An n
// of 0 gives an empty string.
std::string repeat(const std::string& hex, size_t n) {
    std::string out;
    for (size_t i = 0; i < n; ++i) out += hex;
    return out;
}

// Each expected string opens with a 4-byte head: next code, padding count, and length in 8-byte
// units. The 3-byte specifier makes 4 head + 4 flags + 4 item head + 3 data = 15 bytes, so its
// head reads padding 1 and 2 units.
TEST(ZyrpStructFileBodies, FileStatExamples) {
    const std::vector<GoldenBody<ZyrpStructFileStatExtensionBody>> golden = {
        {"no item, no reason: 8 bytes", [](auto&) {}, "00000001 00000000"},
        {"a 3-byte specifier alone: mean 15, one padding byte", [](auto& b) { b.setSpecifier('/', 3, "abc"); },
         "00010002 80000000 2f000003" + ABC + "00"},
        {"a reason alone travels least significant byte first", [](auto& b) { b.setDeleteResultReason(0x0102); },
         "00060002 08000000 0201" + zeros(6)},
        {"four items: the heads first, then the bytes without gaps",
         [](auto& b) {
             // Four item heads of 4 bytes follow the flags, then 1 + 2 + 3 + 1 data bytes and the
             // 2-byte reason: 4 + 4 + 16 + 7 + 2 = 33, padded by 7 to 40, which is 5 units. The
             // flags f8 are five bits, one for each setter called.
             b.setSpecifier('/', 1, "s");
             b.setDestination('\\', 2, "dd");
             b.setFileAttributes(1, 3, "aaa");
             b.setFileAnalysisInformation(7, 1, "i");
             b.setDeleteResultReason(0xBEEF);
         },
         "00070005 f8000000 2f000001 5c000002 01000003 07000001 73 6464 616161 69 efbe" + zeros(7)},
    };
    zyrptest::checkGoldenBodies(golden, zyrptest::fileStatJson);
}

TEST(ZyrpStructFileBodies, PackedAttributesTravelUnchanged) {
    using sefo::io::SefoFileAttributes;
    // The record comes from the root directory of the machine running the test, so its bytes vary
    // and are compared buffer to buffer, not with a fixed hex string.
    std::unique_ptr<SefoFileAttributes> attributes(SefoFileAttributes::createByLoadStat("/", 0));
    ZyrpStructFileStatExtensionBody stat;
    stat.setFileAttributes(attributes->getType(), static_cast<uint16_t>(attributes->getLength()),
                           attributes->getBufferPtr());
    zyrptest::Reading r(zyrptest::sentBody(stat));
    ZyrpStructFileStatExtensionBody back;
    back.s_recv(r.io());
    // The record is rebuilt only from the type, pointer and length that the received body exposes,
    // so a change to any of them on the way would show here.
    std::unique_ptr<SefoFileAttributes> again(SefoFileAttributes::createInstance(
        back.getFileAttributesType(), back.getFileAttributesPtr(), back.getFileAttributesLength()));
    // Asserted first, because memcmp then reads that many bytes from both buffers.
    ASSERT_EQ(again->getLength(), attributes->getLength());
    EXPECT_EQ(std::memcmp(again->getBufferPtr(), attributes->getBufferPtr(), attributes->getLength()), 0);
}

TEST(ZyrpStructFileBodies, FileStatRefusesEmptyItemsAndOverrunningLengths) {
    ZyrpStructFileStatExtensionBody stat;
    // An empty item could never be sent: the setter refuses it at once.
    EXPECT_THROW(stat.setSpecifier('/', 0, nullptr), ZyrpStructException);
    // The refused call must leave the flag off, or the body would announce a specifier it does not
    // hold.
    EXPECT_FALSE(stat.hasFlags(ZyrpStructFileStatExtensionBody::FLAGS_SPECIFIER_));
    // A try block with FAIL takes the place of EXPECT_THROW because the message text is checked
    // too.
    try {
        stat.setDestination('/', 2, nullptr);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(),
                  "The given length of a destination is over zero, but the given buffer for that is null.");
    }
    // A received empty item reads back null with its bit kept.
    zyrptest::Reading empty(hexBytes("00000002 80000000 2f000000 00000000"));
    // The wire has flag 80 and separator 2f with length 0. The flag survives, but the separator
    // reads back as 0 and not as 2f.
    ZyrpStructFileStatExtensionBody back;
    back.s_recv(empty.io());
    EXPECT_TRUE(back.hasFlags(0x80));
    EXPECT_EQ(back.getSpecifierPtr(), nullptr);
    EXPECT_EQ(back.getSpecifierSeparator(), 0);
    // Item lengths past the body, an item head past it, a reason past it.
    for (const char* hex : {"00000002 80000000 2f000009 00000000", "00000001 f0000000", "00000001 08000000"}) {
        // In the first case 12 of 16 bytes are used by head, flags and item head, so 4 remain for
        // a claimed length of 9. The other two bodies are full after their 8 bytes, with no room
        // for the four item heads of f0 or the 2-byte reason of 08.
        zyrptest::Reading r(hexBytes(hex));
        EXPECT_THROW(ZyrpStructFileStatExtensionBody().s_recv(r.io()), ZyrpStructException) << hex;
    }
}

// After the head come 12 fixed bytes: type, flags, digest id, digest length, path separator,
// attribute type, then the 16-bit lengths of attributes, path and link target name. Optional data
// starts at offset 16.
TEST(ZyrpStructFileBodies, FileRequestExamples) {
    const std::string digest = repeat("d5", 32);
    const std::vector<GoldenBody<ZyrpStructFileRequestExtensionBody>> golden = {
        {"empty: 16 bytes of 12 zero content bytes", [](auto&) {}, "00000002" + zeros(12)},
        {"length, time and a 9-byte path: mean 41, the path at offset 32",
         [](auto& b) {
             // Flags 8b join 0x01 for the length, 0x02 for the time, and 0x80 with 0x08 from the
             // first and last path booleans. Two 8-byte values put the path at 4 + 12 + 16 = 32.
             // Its 9 bytes give 41, padded by 7 to 48, or 6 units. The time -2 travels in two's
             // complement.
             b.setFileLength(0x0102030405060708);
             b.setLastModified(-2);
             b.setPath('/', 9, "dir/a.txt", true, false, false, true);
         },
         "00070006 00 8b 0000 2f 00 0000 0009 0000 0102030405060708 fffffffffffffffe 6469722f612e747874" + zeros(7)},
        {"a 32-byte digest travels with length byte 31",
         [&](auto& b) {
             // The length argument is one less than the byte count, so 31 stands for the 32 bytes
             // in raw, and one byte can express 1 to 256. Flag 04 marks the digest as present.
             const std::string raw = zyrtest::fromHex(digest);
             b.setDigest(7, 31, raw.data());
             b.setType(2);
         },
         "00000006 02 04 07 1f 00 00 0000 0000 0000" + digest},
        {"attributes, a link target name and the path separator",
         [](auto& b) {
             // The lengths 0002, 0001 and 0003 are followed by attributes, path and name in that
             // order without gaps: 4 + 12 + 2 + 1 + 3 = 22, padded by 2 to 24.
             b.setFileAttributes(1, 2, "\x01\x02");
             b.setPath('\\', 1, "p", false, true, true, false);
             b.setLinkTargetName(3, "abc");
         },
         "00020003 00 70 0000 5c 01 0002 0001 0003 0102 70" + ABC + zeros(2)},
    };
    zyrptest::checkGoldenBodies(golden, zyrptest::fileRequestJson);

    // A digest of id 1 is not sent, its id and length byte are.
    ZyrpStructFileRequestExtensionBody none;
    none.setDigest(1, 3, "abcd");
    EXPECT_EQ(zyrptest::sentBody(none), hexBytes("00000002 00 00 01 03" + zeros(8)));

    ZyrpStructFileRequestExtensionBody b;
    b.setPath('/', 4, "abcd", true, false, false, true);
    EXPECT_TRUE(b.hasFlags(0x88));
    // Only the second boolean is true now, yet 0xC8 is expected: 0x88 from the first call plus
    // 0x40 from this one. A false boolean does not take back a flag raised before.
    b.setPath('/', 4, "abcd", false, true, false, false);
    EXPECT_TRUE(b.hasFlags(0xC8));
    // An empty link target name is accepted and still raises its flag, unlike an empty specifier
    // of a file stat, which is refused.
    b.setLinkTargetName(0, nullptr);
    EXPECT_TRUE(b.hasFlags(0x20));
    EXPECT_EQ(b.getLinkTargetNamePtr(), nullptr);
    // Null digest bytes leave flag 0x04 off, but the length byte is kept and both length getters
    // answer from it: 31 + 1 = 32 bytes, and 32 * 8 = 256 bits.
    b.setDigest(7, 31, nullptr);
    EXPECT_FALSE(b.hasFlags(0x04));
    EXPECT_EQ(b.getDigestLengthInBytes(), 32);
    EXPECT_EQ(b.getDigestLengthInBits(), 256);
}

TEST(ZyrpStructFileBodies, FileRequestReceiverKeepsItemsInsideTheBody) {
    // Without flag 0x04 the wire's digest bytes are ignored.
    zyrptest::Reading r(hexBytes("00000002 00 00 07 1f" + zeros(8)));
    ZyrpStructFileRequestExtensionBody back;
    back.s_recv(r.io());
    EXPECT_EQ(back.getDigestAlgorithm(), 0);
    EXPECT_EQ(back.getDigestLength(), 0);
    // The head and the fixed part already fill these 16-byte bodies, so a single byte of optional
    // data would be too much. The length byte ff in the last one announces 256 digest bytes.
    for (const char* hex : {
             "00000002 0000 0000 0000 ffff 0000 0000",  // attributes past the body
             "00000002 0001 0000 0000 0000 0000 0000",  // a file length past it
             "00000002 0004 00ff 0000 0000 0000 0000",  // a digest past it
         }) {
        zyrptest::Reading bad(hexBytes(hex));
        EXPECT_THROW(ZyrpStructFileRequestExtensionBody().s_recv(bad.io()), ZyrpStructException) << hex;
    }
    // Items that sum past what one body holds are refused, the sum taken
    // wide so that it cannot wrap.
    const std::string big(40000, 'p');
    ZyrpStructFileRequestExtensionBody huge;
    // Each item alone fits its 16-bit length, but together they make 80000 bytes; a 16-bit sum
    // would wrap to 14464 and look acceptable. The setters take both items, and the refusal comes
    // when _fix2send adds them up.
    huge.setPath('/', static_cast<uint16_t>(big.size()), big.data(), true, false, false, false);
    huge.setFileAttributes(1, static_cast<uint16_t>(big.size()), big.data());
    EXPECT_THROW(huge._fix2send(), ZyrpStructException);
    ZyrpStructFileStatExtensionBody hugeStat;
    hugeStat.setSpecifier('/', static_cast<uint16_t>(big.size()), big.data());
    hugeStat.setDestination('/', static_cast<uint16_t>(big.size()), big.data());
    EXPECT_THROW(hugeStat._fix2send(), ZyrpStructException);
    // A digest flag set by hand without digest bytes is refused before
    // anything is written.
    ZyrpStructFileRequestExtensionBody flagged;
    // setFlags reaches the presence bit without going through setDigest, so _fix2send has to
    // compare the flag with the bytes held.
    flagged.setFlags(ZyrpStructFileRequestExtensionBody::FLAGS_DIGEST_);
    EXPECT_THROW(flagged._fix2send(), ZyrpStructException);
}

TEST(ZyrpStructFileBodies, DirectoryRequestExamples) {
    const std::vector<GoldenBody<ZyrpStructDirectoryRequestExtensionBody>> golden = {
        {"10-byte path, 56 bytes of attributes: mean 78 in 80 bytes",
         [](auto& b) {
             // Here the path precedes the attributes, the reverse of the file request. The size is
             // 4 head + 8 fixed + 10 + 56 = 78, padded by 2 to 80, or 000a units; 0038 is the 56.
             b.setFlags(ZyrpStructDirectoryRequestExtensionBody::FLAGS_IFMADE_);
             b.setPath(10, "0123456789");
             b.setFileAttributes(1, 56, std::string(56, 'x').data());
         },
         "0002000a 80 00 000a 01 00 0038 30313233343536373839" + repeat("78", 56) + "0000"},
    };
    zyrptest::checkGoldenBodies(golden, zyrptest::directoryRequestJson);

    zyrptest::Reading r(hexBytes("00040002 40000000 00000000 00000000"));
    ZyrpStructDirectoryRequestExtensionBody back;
    back.s_recv(r.io());
    // An empty received path gives a pointer that is not null, so only the length tells that there
    // is nothing to read.
    EXPECT_NE(back.getPathPtr(), nullptr);
    EXPECT_EQ(back.getPathLength(), 0);
    // Path length 1 and attribute length 8 need 9 bytes, while 4 are left after the 12 of head and
    // fixed part.
    zyrptest::Reading bad(hexBytes("00000002 4000 0001 0000 0008 00000000"));
    EXPECT_THROW(ZyrpStructDirectoryRequestExtensionBody().s_recv(bad.io()), ZyrpStructException);
}

TEST(ZyrpStructFileBodies, FileOperationRequestExamples) {
    const std::vector<GoldenBody<ZyrpStructRemoveFileRequestExtensionBody>> remove = {
        {"type 1, flags 0x81, extension 0xC1, a 3-byte path",
         [](auto& b) {
             // Type, flags, a zero byte and the flags extension come first, then the separator,
             // another zero byte and the 16-bit path length, which puts the path at offset 12.
             b.setType(1);
             b.setFlags(0x81);
             b.setFlagsExtension(0xC1);
             // Four false booleans add nothing, so the flags stay 0x81. In the next entry the
             // second and third are true and give 0x60, and 12 + 5 = 17 bytes take 7 of padding to
             // fill 24.
             b.setPath('/', 3, "abc", false, false, false, false);
         },
         "00010002 018100c1 2f000003" + ABC + "00"},
        {"a 5-byte path: mean 17 in 3 units", [](auto& b) { b.setPath('/', 5, "abcde", false, true, true, false); },
         "00070003 00600000 2f000005 6162636465" + zeros(7)},
    };
    zyrptest::checkGoldenBodies(
        remove, [](const auto& b) { return zyrptest::fileOperationRequestJson(b, "remove_file_request"); });
    const std::vector<GoldenBody<ZyrpStructMakeDirectoryRequestExtensionBody>> mkdir = {
        {"type 1, flags 0x05",
         [](auto& b) {
             b.setType(1);
             b.setFlags(0x05);
             b.setPath('/', 3, "abc");
         },
         "00010002 01050000 2f000003" + ABC + "00"},
    };
    zyrptest::checkGoldenBodies(
        mkdir, [](const auto& b) { return zyrptest::fileOperationRequestJson(b, "make_directory_request"); });
    const std::vector<GoldenBody<ZyrpStructChangeFileAttributesRequestExtensionBody>> chattr = {
        {"the separator at offset 7, the length at 8",
         [](auto& b) {
             // The separator sits in the byte that holds the flags extension in the remove and
             // link requests. The path still starts at offset 12, because two zero bytes follow
             // the length.
             b.setType(1);
             b.setFlags(0x01);
             b.setPath('/', 3, "abc");
         },
         "00010002 0101002f 00030000" + ABC + "00"},
    };
    zyrptest::checkGoldenBodies(
        chattr, [](const auto& b) { return zyrptest::fileOperationRequestJson(b, "change_file_attributes_request"); });
    const std::vector<GoldenBody<ZyrpStructRenameFileRequestExtensionBody>> rename = {
        {"rename keeps its flags",
         [](auto& b) {
             b.setFlags(0x02);
             b.setPath('/', 3, "abc");
         },
         "00010002 0002 0000 2f000003" + ABC + "00"},
    };
    zyrptest::checkGoldenBodies(
        rename, [](const auto& b) { return zyrptest::fileOperationRequestJson(b, "rename_file_request"); });
    const std::vector<GoldenBody<ZyrpStructLinkFileRequestExtensionBody>> link = {
        {"link with an extension",
         [](auto& b) {
             b.setFlagsExtension(0x10);
             // A null buffer is accepted with length 0. The separator is written all the same, and
             // the 12 bytes are padded by 4 to 16.
             b.setPath('/', 0, nullptr);
         },
         "00040002 00000010 2f000000 00000000"},
    };
    zyrptest::checkGoldenBodies(
        link, [](const auto& b) { return zyrptest::fileOperationRequestJson(b, "link_file_request"); });

    // An empty received path: null for change-attributes, a pointer for
    // rename; a path past the body is refused.
    zyrptest::Reading c(hexBytes("00040002 01010000 00000000 00000000"));
    ZyrpStructChangeFileAttributesRequestExtensionBody cb;
    cb.s_recv(c.io());
    EXPECT_EQ(cb.getPathPtr(), nullptr);
    zyrptest::Reading rn(hexBytes("00040002 01010000 2f000000 00000000"));
    ZyrpStructRenameFileRequestExtensionBody rb;
    rb.s_recv(rn.io());
    EXPECT_NE(rb.getPathPtr(), nullptr);
    // Head and fixed part end at offset 12 of 16, which leaves 4 bytes for a claimed path of 5.
    zyrptest::Reading bad(hexBytes("00040002 01010000 2f000005 00000000"));
    EXPECT_THROW(ZyrpStructRenameFileRequestExtensionBody().s_recv(bad.io()), ZyrpStructException);
    try {
        ZyrpStructRemoveFileRequestExtensionBody().setPath('/', 1, nullptr, true, false, false, false);
        FAIL();
    } catch (const ZyrpStructException& e) {
        EXPECT_EQ(e.getMessage(), "The given length of a path is over zero, but the given buffer for that is null.");
    }
}

TEST(ZyrpStructFileBodies, SmallBodiesExamples) {
    const std::vector<GoldenBody<ZyrpStructFileRequestExtraOptionsExtensionBody>> extra = {
        {"a transfer's options with flags 0x8000",
         [](auto& b) {
             // The type has to be set first: the options record can be fetched only afterwards,
             // and the getter throws while there is no type.
             b.setOperationType(1);
             b.getTransferFileRequestExtraOptions()->setFlags(0x8000);
         },
         "00000002 01000000 8000" + zeros(6)},
    };
    zyrptest::checkGoldenBodies(extra, zyrptest::fileRequestExtraOptionsJson);
    const std::vector<GoldenBody<ZyrpStructSourceIndicatorExtensionBody>> source = {
        {"index 3", [](auto& b) { b.setIndex(3); }, "00000001 00000003"},
    };
    zyrptest::checkGoldenBodies(source, zyrptest::sourceIndicatorJson);
    const std::vector<GoldenBody<ZyrpStructFileResumeRequestExtensionBody>> resume = {
        {"flags 0x80", [](auto& b) { b.setFlags(0x80); }, "00000001 80000000"},
    };
    zyrptest::checkGoldenBodies(resume, zyrptest::resumeRequestJson);
    const std::vector<GoldenBody<ZyrpStructFileResponseExtensionBody>> response = {
        {"24 bytes: a reserved byte, the 15-byte record, 4 padding bytes",
         [](auto& b) {
             // The record starts at offset 5 with the flags, then 6 zero bytes and the 8-byte
             // sequence. 4 + 1 + 15 = 20 bytes are padded by 4 to 24.
             b.setFlags(0x41);
             b.setAcknowledgementSequence(0x1122334455667788);
         },
         "00040003 00 41 000000000000 1122334455667788 00000000"},
    };
    zyrptest::checkGoldenBodies(response, zyrptest::fileResponseJson);
    const std::vector<GoldenBody<ZyrpStructFileResumeSpecExtensionBody>> spec = {
        {"position", [](auto& b) { b.setPosition(0x0000000100000002); }, "00000002 00000000 0000000100000002"},
    };
    zyrptest::checkGoldenBodies(spec, zyrptest::resumeSpecJson);
    const std::vector<GoldenBody<ZyrpStructFileSyncRequestExtensionBody>> sync = {
        {"a 4-byte path and type 1: the type at offset 12",
         [](auto& b) {
             // Bit 0x80 in the byte after the separator tells that a type follows the path. Its
             // offset moves with the path length: 4 + 4 + 4 = 12 here, and the 13 bytes take 3 of
             // padding.
             b.setPath('/', 4, "abcd");
             b.setType(1);
         },
         "00030002 2f800004 61626364 01000000"},
        {"no type, an empty path: 8 bytes", [](auto&) {}, "00000001 00000000"},
        {"clearType keeps the flag: a zero type byte is sent",
         [](auto& b) {
             // With the flag still on, 4 + 4 + 1 = 9 bytes are sent in 16, against 8 for the body
             // above whose type was never set.
             b.setType(1);
             b.clearType();
         },
         "00070002 00800000 00000000 00000000"},
    };
    zyrptest::checkGoldenBodies(sync, zyrptest::syncRequestJson);
    const std::vector<GoldenBody<ZyrpStructFileSyncResponseExtensionBody>> syncResponse = {
        {"head and 4 padding bytes", [](auto&) {}, "00040001 00000000"},
    };
    zyrptest::checkGoldenBodies(syncResponse, zyrptest::syncResponseJson);
}

TEST(ZyrpStructFileBodies, SmallBodiesRefusals) {
    ZyrpStructFileRequestExtraOptionsExtensionBody extra;
    EXPECT_THROW(extra.setOperationType(2), sefo::_rt::SefoIllegalArgumentException);
    // The refused type is not stored, and with type 0 there is no options record to hand out, so
    // the getter throws.
    EXPECT_EQ(extra.getOperationType(), 0);
    EXPECT_THROW(extra.getTransferFileRequestExtraOptions(), sefo::_rt::SefoIllegalStateException);
    extra.setOperationType(1);
    // A second call is refused even with the same value, so the type of one body can be set only
    // once.
    EXPECT_THROW(extra.setOperationType(1), sefo::_rt::SefoIllegalStateException);
    // A body whose type was never set is 8 bytes, and refused on receipt.
    ZyrpStructFileRequestExtraOptionsExtensionBody unset;
    // The type travels as 0 here, which the receiver rejects with the same kind of exception that
    // the setter throws for type 2.
    const Bytes eight = zyrptest::sentBody(unset);
    EXPECT_EQ(eight, hexBytes("00000001 00000000"));
    zyrptest::Reading r(eight);
    EXPECT_THROW(ZyrpStructFileRequestExtraOptionsExtensionBody().s_recv(r.io()),
                 sefo::_rt::SefoIllegalArgumentException);
    // 8 bytes left after the record.
    zyrptest::Reading longer(hexBytes("00000003 01000000 8000" + zeros(14)));
    // The body declares 24 bytes, and its record ends at 4 + 4 + 8 = 16.
    EXPECT_THROW(ZyrpStructFileRequestExtraOptionsExtensionBody().s_recv(longer.io()), ZyrpStructException);

    // A source indicator declared as 16 bytes is refused; a longer resume
    // request or resume spec is read to its end, so that what follows is
    // the next body.
    zyrptest::Reading s(hexBytes("00000002 00000003 00000000 00000000"));
    EXPECT_THROW(ZyrpStructSourceIndicatorExtensionBody().s_recv(s.io()), ZyrpStructException);
    zyrptest::Reading resume(hexBytes("4b000002 80000000 ffffffff ffffffff"));
    ZyrpStructFileResumeRequestExtensionBody rb;
    // The count covers all 16 declared bytes although only the flags at offset 4 are used. A
    // return of 8 would leave the ff bytes to be read as the head of the next body.
    EXPECT_EQ(rb.s_recv(resume.io()), 16u);
    EXPECT_TRUE(rb.hasFlags(0x80));
    // The position needs 4 + 4 + 8 = 16 bytes, and this body declares 8.
    zyrptest::Reading shortSpec(hexBytes("00000001 00000000"));
    EXPECT_THROW(ZyrpStructFileResumeSpecExtensionBody().s_recv(shortSpec.io()), ZyrpStructException);
    // A file response declared as 32 bytes leaves 12 after its record.
    zyrptest::Reading fr(hexBytes("00000004" + zeros(28)));
    EXPECT_THROW(ZyrpStructFileResponseExtensionBody().s_recv(fr.io()), ZyrpStructException);
    // A sync response of 16 bytes is taken whole.
    zyrptest::Reading sr(hexBytes("00000002" + zeros(12)));
    EXPECT_EQ(ZyrpStructFileSyncResponseExtensionBody().s_recv(sr.io()), 16u);
    // A sync request whose path or type runs past the body.
    for (const char* hex : {"00000001 2f000009", "00000002 2f800008 61626364 65666768"}) {
        // The first body claims 9 path bytes with none left. In the second the 8 path bytes end
        // exactly at 16, so the type byte announced by flag 80 would be the 17th.
        zyrptest::Reading bad(hexBytes(hex));
        EXPECT_THROW(ZyrpStructFileSyncRequestExtensionBody().s_recv(bad.io()), ZyrpStructException) << hex;
    }
}

}  // namespace
