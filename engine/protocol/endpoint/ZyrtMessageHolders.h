#pragma once

#include "engine/transport/ZyrtEndPoint.h"

namespace _zyr::transport {

// The holders that a caller of receiveNextMessage hands in, one per kind;
// null for the kinds it does not expect. Both endpoints decide the kind of
// a received message with a table of rows naming one of these slots.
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

    // Whether the caller offered the slot.
    template <auto Slot>
    static bool offered(const ZyrtMessageHolders& h) {
        return h.*Slot != nullptr;
    }
    // Hands the message of class M over to the caller through the slot.
    template <class M, auto Slot>
    static void place(ZyrtMessageHolders& h, M* message) {
        *(h.*Slot) = message;
    }
};

}  // namespace _zyr::transport
