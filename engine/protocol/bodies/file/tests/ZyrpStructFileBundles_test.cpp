// The per-file bundles and the slice bundle: how their members chain and
// end, what a sender refuses and how a receiver finds the bundle's end by
// the codes alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/protocol/bodies/datachunk/ZyrpStructDataChunkSliceExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileRequestExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileResponseExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncRequestExtensionBundle.h"
#include "engine/protocol/bodies/file/ZyrpStructFileSyncResponseExtensionBundle.h"
#include "engine/protocol/bodies/tests/ZyrpBodyCrossCheck.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "sefo/rt/SefoIllegalStateException.h"

namespace {

using namespace _zyr::proto::msg::_struct::body;
using _zyr::proto::msg::_struct::ZyrpStructException;
using zyrptest::Bytes;
using zyrptest::hexBytes;
using zyrptest::zeros;

// One body in hex: head (next code, pad, units) and content, padded.
std::string body(uint8_t next, const std::string& spaced) {
    // Spaces only make the test strings readable; they are dropped first so that two characters
    // always count as one byte.
    std::string content;
    for (char c : spaced) {
        if (c != ' ') content += c;
    }
    const size_t mean = 4 + content.size() / 2;
    // The outer modulo turns 8 into 0 when the length already fits. A length of 8 gets no padding,
    // while 17 gets 7 and becomes 24 / 8 = 3 units.
    const size_t pad = (8 - mean % 8) % 8;
    char head[32];
    std::snprintf(head, sizeof head, "%02x%02x%04zx", next, static_cast<unsigned>(pad), (mean + pad) / 8);
    return head + content + zeros(pad);
}

// The bundle as its holder sends it: the next code first, then settled.
template <class B>
Bytes sent(B& bundle, uint8_t next) {
    bundle.setNextMessageBody(next);
    bundle._fix2send();
    // s_send is called twice on purpose: the size checks below hold only if the second call adds
    // no bytes.
    const Bytes bytes = zyrptest::written([&](auto* io) {
        bundle.s_send(io);
        bundle.s_send(io);
    });
    // The size its holder counts for it is what it writes.
    EXPECT_EQ(bundle.getLengthInBytes(), bytes.size());
    EXPECT_EQ(bundle._length(), bytes.size());
    return bytes;
}

template <class B>
void received(B& bundle, const std::string& hex) {
    // The returned count is compared with the whole input, so the bundle must find its own end at
    // the last body given, from that body's next code.
    const Bytes bytes = hexBytes(hex);
    zyrptest::Reading r(bytes);
    EXPECT_EQ(bundle.s_recv(r.io()), bytes.size());
}

TEST(ZyrpStructFileBundles, FileRequestBundleChainsItsMembersInWireOrder) {
    ZyrpStructFileRequestExtensionBundle remove;
    remove.setSequence(1);
    // A body's code stands in the head before it: the indicator's head carries 77 for this remove
    // request, whose own head carries the 68 given to sent. Together they take 8 + 24 = 32 bytes.
    remove.setRemoveFileRequestPath('/', 5, "abcde", true, false, false, false);
    EXPECT_EQ(sent(remove, 68), hexBytes(body(77, "00000001") + body(68, "00800000 2f000005 6162636465")));
    EXPECT_EQ(remove._length(), 32u);

    ZyrpStructFileRequestExtensionBundle full;
    full.setSequence(2);
    full.setSourceIndex(3);
    full.setType(2);
    full.setResumeRequestFlags(0x80);
    full.setDirectoryRequestPath(1, "a");
    // This ends the directory request being filled, so the flags set next go into a second one.
    // The expected bytes show two bodies, one with the path and one with flags 40.
    full.fixDirectoryRequest();
    full.setDirectoryRequestFlags(0x40);
    full.fixDirectoryRequest();
    full.setOperationType(1);
    full.fixExtraOptions();
    // The abort reason travels most significant byte first, as 0102, unlike the delete reason of a
    // file stat.
    full.setAbortReason(0x0102);
    EXPECT_EQ(sent(full, 0),
              hexBytes(body(78, "00000002") + body(66, "00000003") + body(75, "02" + zeros(11)) + body(70, "80000000") +
                       body(70, "00000001 00000000 61") + body(88, "40000000 00000000") +
                       body(126, "01000000" + zeros(8)) + body(0, "01020000")));
}

TEST(ZyrpStructFileBundles, FileRequestBundleRefusesWhatItCannotSend) {
    ZyrpStructFileRequestExtensionBundle onlyIndicator;
    EXPECT_THROW(onlyIndicator._fix2send(), ZyrpStructException);
    ZyrpStructFileRequestExtensionBundle renameWithStat;
    // Both setters succeed, and the pair is refused only when the bundle is settled. A remove
    // request with a file stat, by contrast, is read without an error in the receiving test below.
    renameWithStat.setRenameFileRequestPath('/', 1, "a");
    renameWithStat.setFileStatFlags(0x01);
    EXPECT_THROW(renameWithStat._fix2send(), ZyrpStructException);
    // A second operation body is refused, so the bundle never counts more
    // than it writes.
    EXPECT_THROW(renameWithStat.setType(1), ZyrpStructException);
    EXPECT_THROW(renameWithStat.setLinkFileRequestFlags(1), ZyrpStructException);
    // The refusal must come before the link body is made, otherwise the failed call would leave a
    // second operation in the bundle.
    EXPECT_FALSE(renameWithStat.hasLinkFileRequest());
    // clearType makes an empty file request body, which is then sent.
    ZyrpStructFileRequestExtensionBundle cleared;
    cleared.clearType();
    EXPECT_EQ(sent(cleared, 0), hexBytes(body(66, "00000000") + body(0, zeros(12))));
    // Getters of absent members make nothing.
    ZyrpStructFileRequestExtensionBundle empty;
    EXPECT_EQ(empty.getPathPtr(), nullptr);
    EXPECT_EQ(empty.getOperationType(), 0);
    EXPECT_FALSE(empty.hasTransferFileRequestExtraOptions());
    // Absent options cannot be answered with a zero or null as the plain getters do, so callers
    // have to ask hasTransferFileRequestExtraOptions first.
    EXPECT_THROW(empty.getTransferFileRequestExtraOptions(), sefo::_rt::SefoIllegalStateException);
    EXPECT_THROW(empty._fix2send(), ZyrpStructException);
}

TEST(ZyrpStructFileBundles, FileRequestBundleEndsAtTheFirstCodeOutOfPlace) {
    const std::string indicator = "00000009";
    ZyrpStructFileRequestExtensionBundle statAfterRemove;
    // The first head names the remove request (77), the second the file stat (87). The stat's own
    // next code, 68, ends the bundle and stays readable for whoever handles the next body.
    received(statAfterRemove, body(77, indicator) + body(87, "00000000 2f000000") + body(68, "00000000"));
    EXPECT_TRUE(statAfterRemove.hasRemoveFileRequest());
    EXPECT_TRUE(statAfterRemove.hasFileStat());
    EXPECT_EQ(statAfterRemove.getNextMessageBody(), 68);

    ZyrpStructFileRequestExtensionBundle directoryAfterOptions;
    // Directory requests come before the options (88) in a bundle. Code 70 after them is therefore
    // out of place and ends the bundle, with no error raised.
    received(directoryAfterOptions, body(66, indicator) + body(88, zeros(12)) + body(70, "01000000" + zeros(8)));
    EXPECT_EQ(directoryAfterOptions.getNextMessageBody(), 70);
    EXPECT_EQ(directoryAfterOptions.getOperationType(), 0);
    // Received options are reached by stepping: the type reads 0 until this call moves to the
    // first of them.
    directoryAfterOptions.nextExtraOptions();
    EXPECT_EQ(directoryAfterOptions.getOperationType(), 1);

    ZyrpStructFileRequestExtensionBundle three;
    received(three, body(66, indicator) + body(70, zeros(12)) + body(70, zeros(8)) + body(70, "00000001 00000000 61") +
                        body(0, "00000002 00000000 6263"));
    ASSERT_EQ(three.getNumberOfDirectoryRequests(), 3u);
    three.resetDirectoryRequestIterator();
    // The three bodies carry paths of 0, 1 and 2 bytes, so the counter doubles as the expected
    // length and a wrong order would show.
    for (uint16_t length = 0; length < 3; ++length) {
        ASSERT_TRUE(three.hasNextDirectoryRequest());
        three.nextDirectoryRequest();
        EXPECT_EQ(three.getDirectoryRequestPathLength(), length);
    }
    // All three have been visited, so a further step throws and does not start again from the
    // first.
    EXPECT_THROW(three.nextDirectoryRequest(), ZyrpStructException);

    // The indicator leads straight to 75, a resume request, with no operation body before it.
    const Bytes resumeFirst = hexBytes(body(75, indicator) + body(0, "80000000"));
    zyrptest::Reading r(resumeFirst);
    EXPECT_THROW(ZyrpStructFileRequestExtensionBundle().s_recv(r.io()), ZyrpStructException);
}

TEST(ZyrpStructFileBundles, FileResponseBundle) {
    ZyrpStructFileResponseExtensionBundle plain;
    plain.setSequence(4);
    plain.setAcknowledgementSequence(5);
    EXPECT_EQ(sent(plain, 68), hexBytes(body(69, "00000004") + body(68, "00 00 000000000000 0000000000000005")));

    ZyrpStructFileResponseExtensionBundle both;
    // The setters run in another order than the wire: stat, resume spec, error and source index go
    // in, but error, resume spec, source index and stat come out. The response body is sent too,
    // filled with zeros, although no setter touched it.
    both.setFileStatSpecifier('/', 1, "s");
    both.setResumeSpec(7);
    both.setError(0x0203);
    both.setSourceIndex(1);
    EXPECT_EQ(sent(both, 0),
              hexBytes(body(69, "00000000") + body(127, zeros(16)) + body(76, "02030000") +
                       body(78, "00000000 0000000000000007") + body(87, "00000001") + body(0, "80000000 2f000001 73")));
    // Received in another order, a repeated error keeping the last.
    ZyrpStructFileResponseExtensionBundle back;
    received(back, body(69, "00000004") + body(87, zeros(16)) + body(76, "80000000 2f000001 73") +
                       body(127, "00000000 0000000000000009") + body(127, "00010000") + body(0, "00020000"));
    EXPECT_EQ(back.getErrorReason(), 2);
    EXPECT_EQ(back.getResumeSpecPosition(), 9u);
    EXPECT_EQ(back.getFileStatSpecifierLength(), 1);

    ZyrpStructFileResponseExtensionBundle stat;
    // Even clearing a flag makes the file stat. The length then counts 8 for the indicator, 24 for
    // the response and 8 for the stat.
    stat.clearFileStatFlags(0x01);
    EXPECT_TRUE(stat.hasFileStat());
    EXPECT_EQ(stat._length(), 8u + 24u + 8u);
    // The indicator's next code is 87, a file stat, where the response body has to stand.
    const Bytes noResponse = hexBytes(body(87, "00000004") + body(0, "00000000"));
    zyrptest::Reading r(noResponse);
    EXPECT_THROW(ZyrpStructFileResponseExtensionBundle().s_recv(r.io()), ZyrpStructException);
}

TEST(ZyrpStructFileBundles, FileSyncBundles) {
    ZyrpStructFileSyncRequestExtensionBundle request;
    request.setSequence(3);
    request.setPath('/', 1, "a");
    request.setType(1);
    request.setAbortReason(9);
    EXPECT_EQ(sent(request, 68), hexBytes(body(73, "00000003") + body(126, "2f800001 6101") + body(68, "00090000")));
    // Two aborts: the first is read, the second's code ends the bundle.
    ZyrpStructFileSyncRequestExtensionBundle twoAborts;
    // One abort is taken, and a second code 126 is out of place. A repeated error in a response
    // bundle is handled differently: it is read, and the later one wins.
    received(twoAborts, body(73, "00000003") + body(126, "2f000000") + body(126, "00010000"));
    EXPECT_EQ(twoAborts.getAbortReason(), 1);
    EXPECT_EQ(twoAborts.getNextMessageBody(), 126);

    ZyrpStructFileSyncResponseExtensionBundle response;
    response.setSequence(3);
    EXPECT_EQ(sent(response, 0), hexBytes(body(74, "00000003") + body(0, "")));
    ZyrpStructFileSyncResponseExtensionBundle twoErrors;
    received(twoErrors, body(74, "00000003") + body(127, "") + body(127, "00010000") + body(0, "00020000"));
    EXPECT_EQ(twoErrors.getErrorReason(), 2);
    // Code 73 announces a sync request and this bundle expects 74, so the body after the indicator
    // is refused by its code.
    const Bytes wrong = hexBytes(body(73, "00000003") + body(0, ""));
    zyrptest::Reading r(wrong);
    EXPECT_THROW(ZyrpStructFileSyncResponseExtensionBundle().s_recv(r.io()), ZyrpStructException);
}

TEST(ZyrpStructFileBundles, SliceBundle) {
    ZyrpStructDataChunkSliceExtensionBundle slice;
    slice.setFileSequence(1);
    // The buffer comes from calloc and is not freed by this test, unlike the string data given to
    // other setters.
    slice.setData(0, 2, static_cast<uint8_t*>(std::calloc(2, 1)));
    slice.setFin(10, 0, 0, nullptr);
    slice.setSourceInfo(4);
    slice.setFileOperation();
    const Bytes bytes = sent(slice, 71);
    EXPECT_EQ(bytes.size(), slice._length());
    ZyrpStructDataChunkSliceExtensionBundle back;
    zyrptest::Reading r(bytes);
    EXPECT_EQ(back.s_recv(r.io()), bytes.size());
    EXPECT_EQ(back.getNextMessageBody(), 71);
    EXPECT_EQ(back.getDataLength(), 2u);
    EXPECT_EQ(back.getSourceInfoSize(), 4u);
    EXPECT_EQ(back.getFinFileSize(), 10u);
    EXPECT_TRUE(back.hasFileOperation());
    // The order of the wire: slice, source info, file fin, file operation.
    EXPECT_EQ(bytes[0], 72);
    EXPECT_EQ(bytes[24], 67);
    EXPECT_EQ(bytes[32], 79);
    EXPECT_EQ(bytes[48], 71);
}

}  // namespace
