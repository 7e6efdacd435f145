#pragma once

#include "engine/runtime/ZyrpHeldMessage.h"

#include "engine/session/operations/ZyrpSessionHub.h"
#include "engine/session/filter/ZyrpChannelBondingHub.h"
#include "engine/transport/ZyrtEndPoint.h"

namespace _zyr::proto {

// What the data plane does with a plain message of class M, by kind: the
// endpoint's send and notified operations, the session handler's complete,
// fail and notify operations and the bonding filter's notify operation.
// content marks the kinds that only a content-carrying channel takes and
// that the content switches of the stages govern.
template <class M>
struct ZyrpMessageKind;

#define ZYRP_MESSAGE_KIND(M, SEND, NOTIFIED, NAME, CONTENT)                                 \
    template <>                                                                             \
    struct ZyrpMessageKind<msg::M> {                                                        \
        static constexpr auto send = &_zyr::transport::ZyrtEndPoint::SEND;                  \
        static constexpr auto onNotified = &_zyr::transport::ZyrtEndPoint::NOTIFIED;        \
        static constexpr auto complete = &ZyrpSessionHub::complete##NAME;                   \
        static constexpr auto fail = &ZyrpSessionHub::fail##NAME;                           \
        static constexpr auto notify = &ZyrpSessionHub::notify##NAME;                       \
        static constexpr auto notifyBonding = &filter::ZyrpChannelBondingHub::notify##NAME; \
        static constexpr bool content = CONTENT;                                            \
    };

ZYRP_MESSAGE_KIND(ZyrpRequestMessage, sendReq, requestOnNotified, Request, false)
ZYRP_MESSAGE_KIND(ZyrpResponseMessage, sendResp, responseOnNotified, Response, false)
ZYRP_MESSAGE_KIND(ZyrpFileRequestMessage, sendFReq, fileRequestOnNotified, FileRequest, false)
ZYRP_MESSAGE_KIND(ZyrpFileResponseMessage, sendFResp, fileResponseOnNotified, FileResponse, false)
ZYRP_MESSAGE_KIND(ZyrpFileSyncRequestMessage, sendFSReq, fileSyncRequestOnNotified, FileSyncRequest, false)
ZYRP_MESSAGE_KIND(ZyrpFileSyncResponseMessage, sendFSResp, fileSyncResponseOnNotified, FileSyncResponse, false)
ZYRP_MESSAGE_KIND(ZyrpDataChunkMessage, sendFDChunk, dataChunkOnNotified, DataChunk, true)
ZYRP_MESSAGE_KIND(ZyrpTextBlockMessage, sendTBlock, textBlockOnNotified, TextBlock, true)
ZYRP_MESSAGE_KIND(ZyrpSignalMessage, sendSignal, signalOnNotified, Signal, false)
ZYRP_MESSAGE_KIND(ZyrpNopMessage, sendNop, nopOnNotified, Nop, false)

#undef ZYRP_MESSAGE_KIND

}  // namespace _zyr::proto
