#pragma once

#include <type_traits>

#include "engine/session/operations/ZyrpNextMessages.h"
#include "engine/transport/ZyrtReceived.h"

namespace _zyr::proto {

// One slot per message kind for one turn of a sender, receiver or stage
// loop. A filled slot holds a message the loop owns until it passes it on.
// The visits call f with each filled slot's message, in the order of the
// loop that uses them.
struct ZyrpMessageSlots {
    msg::ZyrpRequestMessage* request = nullptr;
    msg::ZyrpResponseMessage* response = nullptr;
    msg::ZyrpFileRequestMessage* fileRequest = nullptr;
    msg::ZyrpFileResponseMessage* fileResponse = nullptr;
    msg::ZyrpFileSyncRequestMessage* fileSyncRequest = nullptr;
    msg::ZyrpFileSyncResponseMessage* fileSyncResponse = nullptr;
    msg::ZyrpDataChunkMessage* dataChunk = nullptr;
    msg::ZyrpTextBlockMessage* textBlock = nullptr;
    msg::ZyrpSignalMessage* signal = nullptr;
    msg::ZyrpNopMessage* nop = nullptr;
    msg::ZyrpCompressedMessage* compressed = nullptr;
    msg::ZyrpSecureMessage* secure = nullptr;

    void clear() { *this = ZyrpMessageSlots{}; }

    // The slot of messages of class M.
    template <class M>
    M*& slotOf() {
        if constexpr (std::is_same_v<M, msg::ZyrpRequestMessage>) return request;
        if constexpr (std::is_same_v<M, msg::ZyrpResponseMessage>) return response;
        if constexpr (std::is_same_v<M, msg::ZyrpFileRequestMessage>) return fileRequest;
        if constexpr (std::is_same_v<M, msg::ZyrpFileResponseMessage>) return fileResponse;
        if constexpr (std::is_same_v<M, msg::ZyrpFileSyncRequestMessage>) return fileSyncRequest;
        if constexpr (std::is_same_v<M, msg::ZyrpFileSyncResponseMessage>) return fileSyncResponse;
        if constexpr (std::is_same_v<M, msg::ZyrpDataChunkMessage>) return dataChunk;
        if constexpr (std::is_same_v<M, msg::ZyrpTextBlockMessage>) return textBlock;
        if constexpr (std::is_same_v<M, msg::ZyrpSignalMessage>) return signal;
        if constexpr (std::is_same_v<M, msg::ZyrpNopMessage>) return nop;
        if constexpr (std::is_same_v<M, msg::ZyrpCompressedMessage>) return compressed;
        if constexpr (std::is_same_v<M, msg::ZyrpSecureMessage>) return secure;
    }
    // Puts a plain message into the slot of its kind; false for a message
    // of no plain kind.
    bool placePlain(msg::ZyrpMessage* message);
    // Moves the message a receive brought into the slot of its kind.
    void take(_zyr::transport::ZyrtReceived& received);
    // Moves what a pull brought into the slots of their kinds, and the
    // slots' messages into a pull's value.
    void take(ZyrpNextMessages& next);
    void moveInto(ZyrpNextMessages& next);

    // Fills the slots from a sending stage's nextMessage.
    template <class Stage>
    void pullFrom(Stage* stage) {
        ZyrpNextMessages next = stage->nextMessage();
        take(next);
    }
    bool empty() const {
        return request == nullptr && response == nullptr && fileRequest == nullptr && fileResponse == nullptr &&
               fileSyncRequest == nullptr && fileSyncResponse == nullptr && dataChunk == nullptr &&
               textBlock == nullptr && signal == nullptr && nop == nullptr && compressed == nullptr &&
               secure == nullptr;
    }
    // Releases every filled slot and clears it.
    void releaseAll();

    // The stages' order: data chunk, text block, request, response, file
    // request, file response, file sync request, file sync response, signal,
    // NOP (then COMPRESSED and SECURE, which each stage treats itself).
    template <class F>
    void visitStageOrder(F&& f) {
        _visit(f, dataChunk, textBlock, request, response, fileRequest, fileResponse, fileSyncRequest, fileSyncResponse,
               signal, nop);
    }
    // The sender's order of writing.
    template <class F>
    void visitSenderOrder(F&& f) {
        _visit(f, fileRequest, fileResponse, dataChunk, textBlock, fileSyncRequest, fileSyncResponse, request, response,
               signal, nop);
    }
    // The receiver's order of delivery.
    template <class F>
    void visitReceiverOrder(F&& f) {
        _visit(f, dataChunk, textBlock, fileRequest, fileResponse, fileSyncRequest, fileSyncResponse, request, response,
               signal, nop);
    }

private:
    template <class F, class... M>
    static void _visit(F& f, M*&... slots) {
        (
            [&](auto*& slot) {
                if (slot != nullptr) f(slot);
            }(slots),
            ...);
    }
};

}  // namespace _zyr::proto
