// The six kinds of file message in their single and multiple forms: the
// protocol's examples byte for byte, read back and refused when cut or
// malformed; the element lists, their iterators and length caches; the
// hand-over of received data without a copy.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/protocol/framing/filters/ZyrpMessageDecryptionFilter.h"
#include "engine/protocol/framing/filters/ZyrpMessageEncryptionFilter.h"
#include "engine/protocol/framing/ZyrpMessageException.h"
#include "engine/protocol/framing/message-kinds/ZyrpSecureMessage.h"
#include "engine/protocol/framing/structs/ZyrpStructException.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "engine/protocol/framing/tests/ZyrpEnvelopeFixture.h"
#include "engine/protocol/messages/tests/ZyrpFileMessageWire.h"
#include "engine/transport/ZyrtIOException.h"

using namespace _zyr::proto::msg;
using _zyr::proto::msg::filter::ZyrpMessageIOFilter;
using zyrptest::Bytes;
using zyrptest::expectGoldenMessage;
using zyrptest::hexBytes;
using zyrptest::readAs;
using zyrptest::sentPayload;

namespace {

const std::string FILE_REQUEST_66 = "01 00 00 00 00 00 0000 0000 0000";

// A malloc'd copy of text, as payload and digest buffers are.
uint8_t* buffer(const std::string& text) {
    auto* p = static_cast<uint8_t*>(std::malloc(text.size() == 0 ? 1 : text.size()));
    std::memcpy(p, text.data(), text.size());
    return p;
}

template <class M>
std::unique_ptr<M> toSend() {
    return std::unique_ptr<M>(M::createInstance());
}
template <class M>
std::unique_ptr<M> toSend(uint32_t fileSequence) {
    return std::unique_ptr<M>(M::createInstance(ZyrpMessageHeader::createInstance(false), fileSequence));
}

std::string text(const uint8_t* p, size_t n) {
    return n == 0 ? std::string() : std::string(reinterpret_cast<const char*>(p), n);
}

TEST(ZyrpFileMessages, FileRequestsTravelAsTheExamplesGive) {
    auto single = toSend<ZyrpSingleFileRequestMessage>(7);
    single->setAbort(0xA001);
    single->setSourceIndex(3);
    expectGoldenMessage<ZyrpSingleFileRequestMessage>(
        *single, "4E 00 0000 00000007 | 7E 00 0001 00000003 | 00 00 0001 A001 0000", [](auto& m) {
            EXPECT_EQ(m.getFileSequence(), 7u);
            EXPECT_EQ(m.getSourceIndex(), 3u);
            EXPECT_EQ(m.getAbortReason(), 0xA001);
            EXPECT_FALSE(m.hasFileRequest());
            EXPECT_EQ(m.getNumberOfFileRequests(), 1u);
        });

    auto multiple = toSend<ZyrpMultipleFileRequestMessage>();
    multiple->setFileSequence(7);
    multiple->setFileRequestType(1);
    multiple->fixFileRequest();
    multiple->setFileSequence(8);
    multiple->setSourceIndex(1);
    multiple->setFileRequestType(2);
    multiple->setFileAbortReason(1);
    multiple->fixFileRequest();
    expectGoldenMessage<ZyrpMultipleFileRequestMessage>(
        *multiple,
        "44 00 0000 00000000 | 42 00 0001 00000007 | 44 00 0002" + FILE_REQUEST_66 +
            "| 4E 00 0001 00000008 | 42 00 0001 00000001 | 7E 00 0002 02 00 00 00 00 00 0000 0000 0000"
            "| 00 00 0001 0001 0000",
        [](auto& m) {
            EXPECT_EQ(m.getNumberOfFileRequests(), 2u);
            EXPECT_FALSE(m.hasFileRequest());
            EXPECT_EQ(m.getFileSequence(), 0u);
            m.next();
            EXPECT_EQ(m.getFileSequence(), 7u);
            EXPECT_TRUE(m.isFileRequestType(1));
            EXPECT_FALSE(m.hasFileAbort());
            m.next();
            EXPECT_EQ(m.getFileSequence(), 8u);
            EXPECT_EQ(m.getSourceIndex(), 1u);
            EXPECT_EQ(m.getFileAbortReason(), 1);
            EXPECT_FALSE(m.hasNext());
        });
}

TEST(ZyrpFileMessages, FileSyncMessagesTravelAsTheExamplesGive) {
    auto request = toSend<ZyrpSingleFileSyncRequestMessage>(5);
    request->setPath('/', 2, "ab");
    request->setType(1);
    expectGoldenMessage<ZyrpSingleFileSyncRequestMessage>(
        *request, "49 00 0000 00000005 | 00 05 0002 2F 80 0002 6162 01 0000000000", [](auto& m) {
            EXPECT_EQ(m.getFileSequence(), 5u);
            EXPECT_TRUE(m.isType(1));
            EXPECT_TRUE(m.hasFlags(0x80));
            EXPECT_EQ(text(m.getPathPtr(), m.getPathLength()), "ab");
        });
    auto bare = toSend<ZyrpSingleFileSyncRequestMessage>(1);
    expectGoldenMessage<ZyrpSingleFileSyncRequestMessage>(*bare, "00 00 0000 00000001", [](auto& m) {
        EXPECT_EQ(m.getPathPtr(), nullptr);
        EXPECT_FALSE(m.isType(1));
    });

    auto requests = toSend<ZyrpMultipleFileSyncRequestMessage>();
    requests->setFileSequence(9);
    requests->setPath('/', 1, "x");
    requests->setFileAbortReason(0xA003);
    requests->fixFileSyncRequest();
    expectGoldenMessage<ZyrpMultipleFileSyncRequestMessage>(
        *requests,
        "44 00 0000 00000000 | 49 00 0001 00000009 | 7E 07 0002 2F 00 0001 78 00000000000000 | 00 00 0001 A003 0000",
        [](auto& m) {
            m.next();
            EXPECT_EQ(m.getFileAbortReason(), 0xA003);
            EXPECT_EQ(text(m.getPathPtr(), m.getPathLength()), "x");
        });

    auto response = toSend<ZyrpSingleFileSyncResponseMessage>(4);
    response->setError(0xA001);
    expectGoldenMessage<ZyrpSingleFileSyncResponseMessage>(*response, "7F 00 0000 00000004 | 00 00 0001 A001 0000",
                                                           [](auto& m) { EXPECT_EQ(m.getErrorReason(), 0xA001); });
    // The answer's bodies are taken in either order.
    auto swapped = readAs<ZyrpSingleFileSyncResponseMessage>(
        24, hexBytes("7F 00 0000 00000004 | 4A 00 0001 A002 0000 | 00 04 0001 00000000"));
    EXPECT_EQ(swapped->getErrorReason(), 0xA002);

    auto responses = toSend<ZyrpMultipleFileSyncResponseMessage>();
    responses->setFileSequence(1);
    responses->fixFileResponse();
    responses->setFileSequence(2);
    responses->setError(0xA001);
    responses->fixFileResponse();
    expectGoldenMessage<ZyrpMultipleFileSyncResponseMessage>(
        *responses,
        "44 00 0000 00000000 | 4A 00 0001 00000001 | 44 04 0001 00000000 | 4A 00 0001 00000002"
        "| 7F 04 0001 00000000 | 00 00 0001 A001 0000",
        [](auto& m) {
            m.next();
            EXPECT_FALSE(m.hasError());
            m.next();
            EXPECT_EQ(m.getErrorReason(), 0xA001);
        });
}

TEST(ZyrpFileMessages, FileResponsesTravelAsTheExamplesGive) {
    std::unique_ptr<ZyrpSingleFileResponseMessage> single(ZyrpSingleFileResponseMessage::createInstance(3));
    single->setFlags(0x01);
    single->setAcknowledgementSequence(0x10);
    single->setResumeSpec(0x1000);
    single->setError(0x2003);
    expectGoldenMessage<ZyrpSingleFileResponseMessage>(
        *single,
        "7F 00 0000 00000003 00 | 01 000000000000 0000000000000010 | 4C 00 0001 2003 0000"
        "| 00 00 0002 00000000 0000000000001000",
        [](auto& m) {
            EXPECT_EQ(m.getFileSequence(), 3u);
            EXPECT_TRUE(m.hasFlags(0x01));
            EXPECT_EQ(m.getAcknowledgementSequence(), 0x10u);
            EXPECT_EQ(m.getResumeSpecPosition(), 0x1000u);
            EXPECT_EQ(m.getErrorReason(), 0x2003);
        });
    std::unique_ptr<ZyrpSingleFileResponseMessage> bare(ZyrpSingleFileResponseMessage::createInstance(3));
    bare->setFlags(0x01);
    expectGoldenMessage<ZyrpSingleFileResponseMessage>(*bare,
                                                       "00 00 0000 00000003 00 | 01 000000000000 0000000000000000",
                                                       [](auto& m) { EXPECT_FALSE(m.hasError()); });

    auto multiple = toSend<ZyrpMultipleFileResponseMessage>();
    multiple->setFileSequence(6);
    multiple->setResponseFlags(0x02);
    multiple->setError(0x8001);
    multiple->fixFileResponse();
    expectGoldenMessage<ZyrpMultipleFileResponseMessage>(
        *multiple,
        "44 00 0000 00000000 | 45 00 0001 00000006 | 7F 04 0003 00 02 0000 00000000 0000000000000000 00000000"
        "| 00 00 0001 8001 0000",
        [](auto& m) {
            m.next();
            EXPECT_EQ(m.getFileSequence(), 6u);
            EXPECT_TRUE(m.hasResponseFlags(0x02));
            EXPECT_EQ(m.getErrorReason(), 0x8001);
        });
}

TEST(ZyrpFileMessages, DataChunksTravelAsTheExamplesGive) {
    std::unique_ptr<ZyrpSingleDataChunkMessage> single(ZyrpSingleDataChunkMessage::createInstance(9));
    single->setDigest(5, 2, buffer("\xAA\xBB"));
    single->setData(0x100, 3, buffer("\x01\x02\x03"));
    single->setSourceInfo(3);
    single->setFileOperation();
    expectGoldenMessage<ZyrpSingleDataChunkMessage>(
        *single, "48 | 05 0002 00000009 0000000000000100 | 4F 00 0001 00000003 | 00 04 0001 00000000 | AABB 010203",
        [](auto& m) {
            EXPECT_EQ(m.getFileSequence(), 9u);
            EXPECT_EQ(m.getDataOffset(), 0x100u);
            EXPECT_EQ(text(m.getDataPtr(), m.getDataLength()), "\x01\x02\x03");
            EXPECT_EQ(text(m.getDigestPtr(), m.getDigestLength()), "\xAA\xBB");
            EXPECT_EQ(m.getSourceInfoSize(), 3u);
            EXPECT_TRUE(m.hasFileOperation());
            EXPECT_FALSE(m.hasFin());
        });
    std::unique_ptr<ZyrpSingleDataChunkMessage> empty(ZyrpSingleDataChunkMessage::createInstance(1));
    expectGoldenMessage<ZyrpSingleDataChunkMessage>(*empty, "00 | 00 0000 00000001 0000000000000000",
                                                    [](auto& m) { EXPECT_EQ(m.getDataLength(), 0u); });

    auto multiple = toSend<ZyrpMultipleDataChunkMessage>();
    multiple->setFileSequence(1);
    multiple->setData(0, 1, buffer("a"));
    multiple->fixDataChunkSlice();
    multiple->setFileSequence(1);
    multiple->setData(1, 1, buffer("b"));
    multiple->setFin(2, 0, 0, nullptr);
    multiple->fixDataChunkSlice();
    expectGoldenMessage<ZyrpMultipleDataChunkMessage>(
        *multiple,
        "47 00 0000 00000000 | 47 03 0003 00 00 0000 00000001 0000000000000000 61 000000"
        "| 43 03 0003 00 00 0000 00000001 0000000000000001 62 000000 | 00 02 0002 0000000000000002 0000 0000",
        [](auto& m) {
            EXPECT_EQ(m.getNumberOfDataChunkSlices(), 2u);
            m.next();
            EXPECT_EQ(text(m.getDataPtr(), m.getDataLength()), "a");
            EXPECT_FALSE(m.hasFin());
            m.next();
            EXPECT_EQ(m.getDataOffset(), 1u);
            EXPECT_EQ(m.getFinFileSize(), 2u);
        });
}

TEST(ZyrpFileMessages, TextBlocksTravelAsTheExamplesGive) {
    auto single = readAs<ZyrpSingleTextBlockMessage>(13, hexBytes("00 | 40 00 00 80 0005 0002 6F6B"));
    EXPECT_EQ(single->getTextBlockSequence(), 5);
    EXPECT_TRUE(single->hasTextBlockFlags(0x40));
    EXPECT_EQ(single->getTextBlockFooterSeparator(), 0x80);
    EXPECT_EQ(text(single->getTextBlockTextPtr(), single->getTextBlockTextLength()), "ok");
    const uint8_t* kept = single->getTextBlockTextPtr();
    const std::vector<uint8_t> taken = single->takeTextBlockBufferPtr();
    EXPECT_EQ(taken.data(), kept);
    EXPECT_TRUE(single->takeTextBlockBufferPtr().empty());
    std::unique_ptr<ZyrpSingleTextBlockMessage> built(
        ZyrpSingleTextBlockMessage::createInstance(ZyrpMessageHeader::createInstance(false)));
    built->setTextBlockFlags(0x40);
    built->setTextBlockFooterSeparator(0x80);
    built->setTextBlockSequence(0x10005);
    built->setTextBlockText(2, "ok");
    expectGoldenMessage<ZyrpSingleTextBlockMessage>(*built, "00 | 40 00 00 80 0005 0002 6F6B",
                                                    [](auto& m) { EXPECT_EQ(m.getTextBlockSequence(), 5); });

    auto multiple = toSend<ZyrpMultipleTextBlockMessage>();
    multiple->setTextBlockFlags(0x40);
    multiple->setTextBlockFooterSeparator(0x80);
    multiple->setTextBlockSequence(1);
    multiple->setTextBlockText(2, "ab");
    multiple->fixTextBlock();
    multiple->setTextBlockSequence(2);
    multiple->fixTextBlock();
    expectGoldenMessage<ZyrpMultipleTextBlockMessage>(
        *multiple,
        "50 00 0000 00000000 | 50 02 0002 40 00 00 80 0001 0002 6162 0000 | 00 04 0002 00 00 00 00 0002 0000 00000000",
        [](auto& m) {
            EXPECT_EQ(m.getNumberOfTextBlocks(), 2u);
            m.next();
            EXPECT_EQ(text(m.getTextBlockTextPtr(), m.getTextBlockTextLength()), "ab");
            m.next();
            EXPECT_EQ(m.getTextBlockSequence(), 2);
            EXPECT_EQ(m.getTextBlockTextPtr(), nullptr);
        });
}

// Each kind refuses what its receiver does not take with the named
// exception: a code out of place, an element opened wrongly, a single text
// block that names a body.
TEST(ZyrpFileMessages, MalformedPayloadsAreRefusedWithTheMessageException) {
    struct Case {
        const char* name;
        std::function<void(const Bytes&)> read;
        std::string hex;
    };
    const std::vector<Case> cases = {
        {"first code 69 in a multiple request",
         [](const Bytes& b) { readAs<ZyrpMultipleFileRequestMessage>(b.size(), b); }, "45 00 0000 00000000"},
        {"an element's request body names 75 after 70",
         [](const Bytes& b) { readAs<ZyrpMultipleFileRequestMessage>(b.size(), b); },
         "44 00 0000 00000000 | 42 00 0001 00000007 | 46 00 0002" + FILE_REQUEST_66 +
             "| 4B 04 0002 00 00 0000 00 00 0000 00000000 | 00 00 0001 80000000"},
        {"a file indicator naming 87", [](const Bytes& b) { readAs<ZyrpMultipleFileRequestMessage>(b.size(), b); },
         "44 00 0000 00000000 | 57 00 0001 00000007 | 00 00 0002" + FILE_REQUEST_66},
        {"a second response announced with 69",
         [](const Bytes& b) { readAs<ZyrpMultipleFileResponseMessage>(b.size(), b); },
         "44 00 0000 00000000 | 45 00 0001 00000006 | 45 04 0003 00 02 0000 00000000 0000000000000000 00000000"},
        {"a text block naming 69", [](const Bytes& b) { readAs<ZyrpMultipleTextBlockMessage>(b.size(), b); },
         "50 00 0000 00000000 | 45 02 0002 40 00 00 80 0001 0002 6162 0000"},
        {"a single text block naming 80", [](const Bytes& b) { readAs<ZyrpSingleTextBlockMessage>(b.size(), b); },
         "50 | 40 00 00 80 0005 0002 6F6B"},
        {"code 67 in a single request", [](const Bytes& b) { readAs<ZyrpSingleFileRequestMessage>(b.size(), b); },
         "43 00 0000 00000007 | 00 00 0001 00000003"},
        {"code 127 in a single request", [](const Bytes& b) { readAs<ZyrpSingleFileRequestMessage>(b.size(), b); },
         "7F 00 0000 00000007 | 00 00 0001 00000003"},
        {"code 68 in a single data chunk", [](const Bytes& b) { readAs<ZyrpSingleDataChunkMessage>(b.size(), b); },
         "44 | 00 0000 00000001 0000000000000000 | 00 00 0001 00000003"},
        {"a digest longer than the data chunk", [](const Bytes& b) { readAs<ZyrpSingleDataChunkMessage>(b.size(), b); },
         "00 | 05 0004 00000009 0000000000000100 | AABB"},
        {"a slice named 72 first", [](const Bytes& b) { readAs<ZyrpMultipleDataChunkMessage>(b.size(), b); },
         "48 00 0000 00000000 | 00 00 0001 00000003"},
        {"a must-understand response element",
         [](const Bytes& b) { readAs<ZyrpMultipleFileSyncResponseMessage>(b.size(), b); },
         "44 00 0000 00000000 | CA 00 0001 00000001 | 00 04 0001 00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(c.read(hexBytes(c.hex)), ZyrpMessageException);
    }
}

TEST(ZyrpFileMessages, UnknownCodesNameTheKindsRefusal) {
    try {
        readAs<ZyrpSingleFileRequestMessage>(8, hexBytes("43 00 0000 00000007"));
        FAIL();
    } catch (const ZyrpMessageException& e) {
        EXPECT_NE(std::string(e.what()).find("Unknown next message body on ZyrpSingleFileRequestMessage."),
                  std::string::npos);
    }
    try {
        readAs<ZyrpMultipleDataChunkMessage>(8, hexBytes("44 00 0000 00000000"));
        FAIL();
    } catch (const ZyrpMessageException& e) {
        EXPECT_NE(std::string(e.what()).find("Unknown next message body on MultipleDataChunkMessage."),
                  std::string::npos);
    }
}

// Received digest and data land in one block that the consumer takes over:
// the pointers the message gave are inside that very block.
TEST(ZyrpFileMessages, ReceivedChunkDataReachesTheConsumerWithoutACopy) {
    const Bytes single = hexBytes("00 | 05 0002 00000009 0000000000000000 | AABB 010203");
    auto m = readAs<ZyrpSingleDataChunkMessage>(single.size(), single);
    const uint8_t* digest = m->getDigestPtr();
    const uint8_t* data = m->getDataPtr();
    uint8_t* block = m->takeBufferPtr();
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(digest, block);
    EXPECT_EQ(data, block + 2);
    EXPECT_EQ(m->takeBufferPtr(), nullptr);
    EXPECT_EQ(m->takeBufferDataPtr(), nullptr);
    m.reset();
    EXPECT_EQ(std::memcmp(block + 2, "\x01\x02\x03", 3), 0);
    std::free(block);

    const Bytes sliced = hexBytes("47 00 0000 00000000 | 00 03 0003 00 00 0000 00000001 0000000000000000 61 000000");
    auto slices = readAs<ZyrpMultipleDataChunkMessage>(sliced.size(), sliced);
    slices->resetIterator();
    slices->next();
    const uint8_t* sliceData = slices->getDataPtr();
    uint8_t* sliceBlock = slices->takeBufferPtr();
    EXPECT_EQ(sliceData, sliceBlock);
    std::free(sliceBlock);

    // The sender's buffer is written from where it is and stays the
    // message's until it is taken.
    std::unique_ptr<ZyrpSingleDataChunkMessage> out(ZyrpSingleDataChunkMessage::createInstance(1));
    uint8_t* payload = buffer("xyz");
    out->setData(0, 3, payload);
    EXPECT_EQ(out->getDataPtr(), payload);
    EXPECT_EQ(out->takeBufferDataPtr(), payload);
    std::free(payload);
}

// Read through a decryption filter, a chunk takes over the very block its
// envelope was read into and decrypted in, digest and data where the
// decryption put them; the next message is decrypted in its own envelope's
// block, so a chunk still held keeps its own bytes.
TEST(ZyrpFileMessages, DecryptedChunkDataStaysWhereItWasDecrypted) {
    const uint8_t key[32] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    for (uint8_t cipher : {uint8_t{0x17}, uint8_t{0x31}}) {
        SCOPED_TRACE(int(cipher));
        std::unique_ptr<ZyrpMessageIOFilter> out(
            ZyrpMessageIOFilter::createEncryptionIOFilter(cipher, key, sizeof key, 7, false, nullptr, 0));
        std::unique_ptr<ZyrpMessageIOFilter> in(
            ZyrpMessageIOFilter::createDecryptionIOFilter(cipher, key, sizeof key, 7, false, nullptr, 0));
        std::unique_ptr<ZyrpSingleDataChunkMessage> got[2];
        for (size_t i = 0; i < 2; ++i) {
            auto* chunk = ZyrpSingleDataChunkMessage::createInstance(1);
            chunk->setDigest(5, 2, buffer("\xAA\xBB"));
            chunk->setData(i, 70000, buffer(std::string(70000, static_cast<char>('a' + i))));
            chunk->_fix2send();
            chunk->s_send(out.get());
            std::unique_ptr<ZyrpSecureMessage> sealed(out->getEncryptionFilter()->takeEncrypted());
            auto secure = zyrptest::overTheWire(sealed.get());
            in->getDecryptionFilter()->setEncrypted(secure.get());
            std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
            bool end = false;
            header->s_recv(in.get(), &end);
            got[i].reset(ZyrpSingleDataChunkMessage::createInstance(header.release()));
            got[i]->s_recv(in.get());
        }
        uint8_t* blocks[2];
        for (size_t i = 0; i < 2; ++i) {
            ASSERT_EQ(got[i]->getDataLength(), 70000u);
            EXPECT_EQ(text(got[i]->getDataPtr(), 70000), std::string(70000, static_cast<char>('a' + i)));
            EXPECT_EQ(text(got[i]->getDigestPtr(), 2), "\xAA\xBB");
            const uint8_t* digest = got[i]->getDigestPtr();
            blocks[i] = got[i]->takeBufferPtr();
            // The block starts with the IV, then the decrypted headers and
            // fixed part.
            EXPECT_EQ(digest, blocks[i] + 16 + got[i]->getHeader()->_length() + 16);
            EXPECT_EQ(got[i]->getDataPtr(), digest + 2);
        }
        EXPECT_NE(blocks[0], blocks[1]);
        for (uint8_t* b : blocks) std::free(b);
    }
}

// A declared length beyond the negotiated message size is refused before
// anything is allocated for the data it would announce.
TEST(ZyrpFileMessages, DataChunkLengthsAreBoundedByTheNegotiatedSize) {
    const Bytes head = hexBytes("00 | 00 0000 00000001 0000000000000000");
    EXPECT_THROW(readAs<ZyrpSingleDataChunkMessage>(head.size() + 100000, head, 4096), sefo::_rt::SefoException);
    Bytes fits = head;
    fits.resize(head.size() + 1000, 0x5A);
    EXPECT_EQ(readAs<ZyrpSingleDataChunkMessage>(fits.size(), fits, 4096)->getDataLength(), 1000u);
}

TEST(ZyrpFileMessages, IteratorsStartAtTheFirstElementAndStopAtTheEnd) {
    const Bytes empty = hexBytes("00 00 0000 00000000");
    auto none = readAs<ZyrpMultipleFileResponseMessage>(empty.size(), empty);
    EXPECT_EQ(none->getNumberOfFileResponses(), 0u);
    EXPECT_FALSE(none->hasNext());
    try {
        none->next();
        FAIL();
    } catch (const ZyrpMessageException& e) {
        EXPECT_NE(std::string(e.what()).find("Already reached to the end of the iterator."), std::string::npos);
    }
    // Without resetIterator a received message walks from its first element.
    const Bytes two = hexBytes(
        "44 00 0000 00000000 | 4A 00 0001 00000001 | 44 04 0001 00000000 | 4A 00 0001 00000002 | 00 04 0001 00000000");
    auto m = readAs<ZyrpMultipleFileSyncResponseMessage>(two.size(), two);
    ASSERT_TRUE(m->hasNext());
    m->next();
    EXPECT_EQ(m->getFileSequence(), 1u);
    m->next();
    EXPECT_EQ(m->getFileSequence(), 2u);
    m->resetIterator();
    m->next();
    EXPECT_EQ(m->getFileSequence(), 1u);
}

TEST(ZyrpFileMessages, FixingAnElementKeepsTheLengthCacheCurrent) {
    auto m = toSend<ZyrpMultipleFileRequestMessage>();
    const uint32_t empty = m->_length();
    m->fixFileRequest();
    EXPECT_EQ(m->_length(), empty);
    m->setFileSequence(1);
    m->setFileLength(100);
    m->fixFileRequest();
    EXPECT_EQ(m->_length(), empty + 8 + 24);
    m->setFileSequence(2);
    m->setFileLength(250);
    m->fixFileRequest();
    m->setFileSequence(3);
    m->setRemoveFileRequestType(1);
    m->fixFileRequest();
    EXPECT_EQ(m->_lengthInFile(), 350u);
    EXPECT_EQ(m->getNumberOfFileRequests(), 3u);
    m->_reset_length_cache();
    const uint32_t before = m->_length();
    m->_reset_length_cache();
    EXPECT_EQ(m->_length(), before);
    // An element with a resume request but no file request is not sent.
    m->setFileSequence(4);
    m->setRemoveFileRequestType(1);
    m->setResumeRequestFlags(0x80);
    m->fixFileRequest();
    EXPECT_THROW(m->_fix2send(), ZyrpMessageException);
}

// Directory requests and extra options of one element: built, fixed, sent
// in list order and read back; past the end the named exceptions.
TEST(ZyrpFileMessages, ElementListsTravelInOrder) {
    auto m = toSend<ZyrpMultipleFileRequestMessage>();
    m->setFileSequence(1);
    m->setPath('/', 1, "f", true, false, false, true);
    for (const char* dir : {"a", "ab"}) {
        m->setDirectoryRequestFlags(_struct::body::ZyrpStructDirectoryRequestExtensionBody::FLAGS_IFMADE_);
        m->setDirectoryRequestPath(static_cast<uint16_t>(std::strlen(dir)), dir);
        m->fixDirectoryRequest();
    }
    m->setTransferFileRequestExtraOptionsFlags(0x8000);
    m->fixExtraOptions();
    m->setTransferFileRequestExtraOptionsFlags(0x0400);
    m->fixExtraOptions();
    m->fixFileRequest();
    const Bytes payload = sentPayload(*m);
    EXPECT_EQ(zyrptest::codesOf(payload, 8), (std::vector<uint8_t>{68, 66, 70, 70, 88, 88, 0}));
    auto back = readAs<ZyrpMultipleFileRequestMessage>(payload.size(), payload);
    back->next();
    EXPECT_TRUE(back->isPathIndicateFile());
    EXPECT_TRUE(back->isPathIndicateRelative());
    EXPECT_FALSE(back->isPathIndicateDirectory());
    EXPECT_EQ(back->getNumberOfDirectoryRequests(), 2u);
    back->resetDirectoryRequestIterator();
    back->nextDirectoryRequest();
    EXPECT_EQ(text(back->getDirectoryRequestPathPtr(), back->getDirectoryRequestPathLength()), "a");
    back->nextDirectoryRequest();
    EXPECT_EQ(text(back->getDirectoryRequestPathPtr(), back->getDirectoryRequestPathLength()), "ab");
    EXPECT_THROW(back->nextDirectoryRequest(), ZyrpMessageException);
    back->resetExtraOptionsIterator();
    back->nextExtraOptions();
    EXPECT_EQ(back->getTransferFileRequestExtraOptionsFlags() & 0x8000, 0x8000);
    back->nextExtraOptions();
    EXPECT_EQ(back->getTransferFileRequestExtraOptionsFlags() & 0x0400, 0x0400);
    EXPECT_THROW(back->nextExtraOptions(), _struct::ZyrpStructException);
}

TEST(ZyrpFileMessages, AccessorsWithoutAnElementCreateOnlyWhereTheyShould) {
    auto m = toSend<ZyrpMultipleFileRequestMessage>();
    m->clearSourceIndex();
    m->clearFileAbort();
    EXPECT_FALSE(m->hasFileRequest());
    EXPECT_EQ(m->getPathPtr(), nullptr);
    m->clearRemoveFileRequestType();
    EXPECT_TRUE(m->hasFileRequest());
    m->fixFileRequest();
    const Bytes payload = sentPayload(*m);
    EXPECT_EQ(zyrptest::codesOf(payload, 8), (std::vector<uint8_t>{68, 77, 0}));
    EXPECT_THROW(m->setPath('/', 5, nullptr, true, false, false, false), ZyrpMessageException);

    auto single = toSend<ZyrpSingleFileRequestMessage>(1);
    single->clearFileRequestType();
    EXPECT_FALSE(single->hasFileRequest());
    single->clearRemoveFileRequestFlags(0x01);
    single->setDirectoryRequestFlags(0x80);
    EXPECT_EQ(single->getNumberOfDirectoryRequests(), 0u);
    EXPECT_EQ(zyrptest::codesOf(sentPayload(*single), 8).front(), 77);
    EXPECT_THROW(single->nextDirectoryRequest(), ZyrpMessageException);
    EXPECT_THROW(single->setPath('/', 5, nullptr, true, false, false, false), ZyrpMessageException);

    auto sync = toSend<ZyrpSingleFileSyncRequestMessage>(1);
    EXPECT_THROW(sync->setPath('/', 3, nullptr), ZyrpMessageException);
}

TEST(ZyrpFileMessages, APayloadIsWrittenAndReadOnce) {
    auto m = toSend<ZyrpMultipleTextBlockMessage>();
    m->setTextBlockText(1, "x");
    m->fixTextBlock();
    m->_fix2send();
    const Bytes twice = zyrptest::written([&](auto* io) {
        m->s_send(io);
        m->s_send(io);
    });
    EXPECT_EQ(twice.size(), m->_length());
    const Bytes payload(twice.begin() + static_cast<long>(m->getHeader()->_length()), twice.end());
    auto back = readAs<ZyrpMultipleTextBlockMessage>(payload.size(), payload);
    EXPECT_EQ(back->getNumberOfTextBlocks(), 1u);
    zyrptest::Reading more(payload);
    back->s_recv(more.io());
    EXPECT_EQ(back->getNumberOfTextBlocks(), 1u);
}

TEST(ZyrpFileMessages, SingleRequestBodiesAreTakenInAnyOrderAndTheLaterOfTwoKept) {
    const Bytes payload =
        hexBytes("4E 00 0000 00000007 | 4E 00 0001 00000003 | 7E 00 0001 00000004 | 00 00 0001 A001 0000");
    auto m = readAs<ZyrpSingleFileRequestMessage>(payload.size(), payload);
    EXPECT_EQ(m->getSourceIndex(), 4u);
    EXPECT_EQ(m->getAbortReason(), 0xA001);
}

}  // namespace
