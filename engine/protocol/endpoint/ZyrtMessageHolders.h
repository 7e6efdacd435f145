#pragma once

#include "engine/transport/ZyrtReceived.h"

namespace _zyr::transport {

// One holder per kind, null for the kinds not wanted: what a stage's
// nextMessage fills, the message going into the holder of its kind.
struct ZyrtMessageHolders {
    _zyr::proto::msg::ZyrpRequestMessage** request;
    _zyr::proto::msg::ZyrpResponseMessage** response;
    _zyr::proto::msg::ZyrpFileRequestMessage** fileRequest;
    _zyr::proto::msg::ZyrpFileResponseMessage** fileResponse;
    _zyr::proto::msg::ZyrpFileSyncRequestMessage** fileSyncRequest;
    _zyr::proto::msg::ZyrpFileSyncResponseMessage** fileSyncResponse;
    _zyr::proto::msg::ZyrpDataChunkMessage** dataChunk;
    _zyr::proto::msg::ZyrpTextBlockMessage** textBlock;
    _zyr::proto::msg::ZyrpSignalMessage** signal;
    _zyr::proto::msg::ZyrpNopMessage** nop;
    _zyr::proto::msg::ZyrpCompressedMessage** compressed;
    _zyr::proto::msg::ZyrpSecureMessage** secure;
};

}  // namespace _zyr::transport
