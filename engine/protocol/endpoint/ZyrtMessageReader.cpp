#include "engine/protocol/endpoint/ZyrtMessageReader.h"

#include "engine/protocol/framing/message-kinds/ZyrpNopMessage.h"
#include "engine/protocol/framing/message-kinds/ZyrpSignalMessage.h"
#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpMultipleTextBlockMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpSingleTextBlockMessage.h"
#include "sefo/rt/SefoNullPointerException.h"

namespace _zyr::transport {

using namespace reader;

namespace {

// Reads a message of class M, which the received value holds as kind K.
template <class M, ZyrtMessageKind K>
ZyrtReceived readAs(Header& header, ZyrpMessageIOFilter* io) {
    return ZyrtReceived::of(K, proto::Held<M>(readMessage<M>(header, io).release()));
}

// One kind of message after the handshake.
struct ReadKind {
    bool (ZyrpMessageHeader::*is)() const;
    ZyrtMessageKind kind;
    ZyrtReceived (*read)(Header&, ZyrpMessageIOFilter*);
    const char* notExpected;
};

using K = ZyrtMessageKind;
constexpr ReadKind READ_KINDS[] = {
    {&ZyrpMessageHeader::isSecure, K::SECURE, &readAs<ZyrpSecureMessage, K::SECURE>,
     "A holder for a secure message is null."},
    {&ZyrpMessageHeader::isCompressed, K::COMPRESSED, &readAs<ZyrpCompressedMessage, K::COMPRESSED>,
     "A holder for a compressed message is null."},
    {&ZyrpMessageHeader::isSingleDataChunk, K::DATA_CHUNK, &readAs<ZyrpSingleDataChunkMessage, K::DATA_CHUNK>,
     "A holder for a data chunk message is null."},
    {&ZyrpMessageHeader::isMultipleDataChunk, K::DATA_CHUNK, &readAs<ZyrpMultipleDataChunkMessage, K::DATA_CHUNK>,
     "A holder for a data chunk message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleTextBlock, K::TEXT_BLOCK, &readAs<ZyrpSingleTextBlockMessage, K::TEXT_BLOCK>,
     "A holder for a text block message is null."},
    {&ZyrpMessageHeader::isMultipleTextBlock, K::TEXT_BLOCK, &readAs<ZyrpMultipleTextBlockMessage, K::TEXT_BLOCK>,
     "A holder for a text block message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileRequest, K::FILE_REQUEST, &readAs<ZyrpSingleFileRequestMessage, K::FILE_REQUEST>,
     "A holder for a file request message is null."},
    {&ZyrpMessageHeader::isMultipleFileRequest, K::FILE_REQUEST,
     &readAs<ZyrpMultipleFileRequestMessage, K::FILE_REQUEST>,
     "A holder for a file request message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileResponse, K::FILE_RESPONSE,
     &readAs<ZyrpSingleFileResponseMessage, K::FILE_RESPONSE>, "A holder for a file response message is null."},
    {&ZyrpMessageHeader::isMultipleFileResponse, K::FILE_RESPONSE,
     &readAs<ZyrpMultipleFileResponseMessage, K::FILE_RESPONSE>,
     "A holder for a file response message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileSyncRequest, K::FILE_SYNC_REQUEST,
     &readAs<ZyrpSingleFileSyncRequestMessage, K::FILE_SYNC_REQUEST>, "A holder for a file request message is null."},
    {&ZyrpMessageHeader::isMultipleFileSyncRequest, K::FILE_SYNC_REQUEST,
     &readAs<ZyrpMultipleFileSyncRequestMessage, K::FILE_SYNC_REQUEST>,
     "A holder for a file request message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileSyncResponse, K::FILE_SYNC_RESPONSE,
     &readAs<ZyrpSingleFileSyncResponseMessage, K::FILE_SYNC_RESPONSE>,
     "A holder for a file response message is null."},
    {&ZyrpMessageHeader::isMultipleFileSyncResponse, K::FILE_SYNC_RESPONSE,
     &readAs<ZyrpMultipleFileSyncResponseMessage, K::FILE_SYNC_RESPONSE>,
     "A holder for a file response message is null (multiple message)."},
    {&ZyrpMessageHeader::isRequest, K::REQUEST, &readAs<ZyrpRequestMessage, K::REQUEST>,
     "A holder for a request message is null."},
    {&ZyrpMessageHeader::isResponse, K::RESPONSE, &readAs<ZyrpResponseMessage, K::RESPONSE>,
     "A holder for a response message is null."},
    {&ZyrpMessageHeader::isSignal, K::SIGNAL, &readAs<ZyrpSignalMessage, K::SIGNAL>,
     "A holder for a signal message is null."},
    {&ZyrpMessageHeader::isNop, K::NOP, &readAs<ZyrpNopMessage, K::NOP>, "A holder for a NOP message is null."},
};

}  // namespace

ZyrtReceived ZyrtMessageReader::read(ZyrtMessageKinds expected, Header& header, ZyrpMessageIOFilter* io,
                                     const char* clazz) {
    for (const ReadKind& row : READ_KINDS) {
        if (!((*header).*row.is)()) continue;
        if (!expected.contains(row.kind)) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__, row.notExpected);
        return row.read(header, io);
    }
    return ZyrtReceived();
}

}  // namespace _zyr::transport
