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

template <class M, auto Slot>
void readInto(ZyrtMessageHolders& holders, Header& header, ZyrpMessageIOFilter* io) {
    ZyrtMessageHolders::place<M, Slot>(holders, readMessage<M>(header, io).release());
}

// One kind of message after the handshake.
struct ReadKind {
    bool (ZyrpMessageHeader::*is)() const;
    bool (*offered)(const ZyrtMessageHolders&);
    void (*read)(ZyrtMessageHolders&, Header&, ZyrpMessageIOFilter*);
    const char* nullHolder;
};

using H = ZyrtMessageHolders;
constexpr ReadKind READ_KINDS[] = {
    {&ZyrpMessageHeader::isSecure, &H::offered<&H::secure>, &readInto<ZyrpSecureMessage, &H::secure>,
     "A holder for a secure message is null."},
    {&ZyrpMessageHeader::isCompressed, &H::offered<&H::compressed>, &readInto<ZyrpCompressedMessage, &H::compressed>,
     "A holder for a compressed message is null."},
    {&ZyrpMessageHeader::isSingleDataChunk, &H::offered<&H::dataChunk>,
     &readInto<ZyrpSingleDataChunkMessage, &H::dataChunk>, "A holder for a data chunk message is null."},
    {&ZyrpMessageHeader::isMultipleDataChunk, &H::offered<&H::dataChunk>,
     &readInto<ZyrpMultipleDataChunkMessage, &H::dataChunk>,
     "A holder for a data chunk message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleTextBlock, &H::offered<&H::textBlock>,
     &readInto<ZyrpSingleTextBlockMessage, &H::textBlock>, "A holder for a text block message is null."},
    {&ZyrpMessageHeader::isMultipleTextBlock, &H::offered<&H::textBlock>,
     &readInto<ZyrpMultipleTextBlockMessage, &H::textBlock>,
     "A holder for a text block message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileRequest, &H::offered<&H::fileRequest>,
     &readInto<ZyrpSingleFileRequestMessage, &H::fileRequest>, "A holder for a file request message is null."},
    {&ZyrpMessageHeader::isMultipleFileRequest, &H::offered<&H::fileRequest>,
     &readInto<ZyrpMultipleFileRequestMessage, &H::fileRequest>,
     "A holder for a file request message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileResponse, &H::offered<&H::fileResponse>,
     &readInto<ZyrpSingleFileResponseMessage, &H::fileResponse>, "A holder for a file response message is null."},
    {&ZyrpMessageHeader::isMultipleFileResponse, &H::offered<&H::fileResponse>,
     &readInto<ZyrpMultipleFileResponseMessage, &H::fileResponse>,
     "A holder for a file response message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileSyncRequest, &H::offered<&H::fileSyncRequest>,
     &readInto<ZyrpSingleFileSyncRequestMessage, &H::fileSyncRequest>, "A holder for a file request message is null."},
    {&ZyrpMessageHeader::isMultipleFileSyncRequest, &H::offered<&H::fileSyncRequest>,
     &readInto<ZyrpMultipleFileSyncRequestMessage, &H::fileSyncRequest>,
     "A holder for a file request message is null (multiple message)."},
    {&ZyrpMessageHeader::isSingleFileSyncResponse, &H::offered<&H::fileSyncResponse>,
     &readInto<ZyrpSingleFileSyncResponseMessage, &H::fileSyncResponse>,
     "A holder for a file response message is null."},
    {&ZyrpMessageHeader::isMultipleFileSyncResponse, &H::offered<&H::fileSyncResponse>,
     &readInto<ZyrpMultipleFileSyncResponseMessage, &H::fileSyncResponse>,
     "A holder for a file response message is null (multiple message)."},
    {&ZyrpMessageHeader::isRequest, &H::offered<&H::request>, &readInto<ZyrpRequestMessage, &H::request>,
     "A holder for a request message is null."},
    {&ZyrpMessageHeader::isResponse, &H::offered<&H::response>, &readInto<ZyrpResponseMessage, &H::response>,
     "A holder for a response message is null."},
    {&ZyrpMessageHeader::isSignal, &H::offered<&H::signal>, &readInto<ZyrpSignalMessage, &H::signal>,
     "A holder for a signal message is null."},
    {&ZyrpMessageHeader::isNop, &H::offered<&H::nop>, &readInto<ZyrpNopMessage, &H::nop>,
     "A holder for a NOP message is null."},
};

}  // namespace

bool ZyrtMessageReader::read(ZyrtMessageHolders& holders, Header& header, ZyrpMessageIOFilter* io, const char* clazz) {
    for (const ReadKind& row : READ_KINDS) {
        if (!((*header).*row.is)()) continue;
        if (!row.offered(holders)) throw sefo::_rt::SefoNullPointerException(clazz, __LINE__, row.nullHolder);
        row.read(holders, header, io);
        return true;
    }
    return false;
}

}  // namespace _zyr::transport
