#pragma once

// The twelve kinds that the complete, fail and notify operations of the
// session's operation handlers and operation table take, in the driver
// table's order: X(Name, class of the argument).
#define ZYRP_SESSION_OPERATION_KINDS(X)                   \
    X(Welcome, msg::ZyrpWelcomeMessage)                   \
    X(Hello, msg::ZyrpHelloMessage)                       \
    X(Request, msg::ZyrpRequestMessage)                   \
    X(Response, msg::ZyrpResponseMessage)                 \
    X(FileRequest, msg::ZyrpFileRequestMessage)           \
    X(DataChunk, msg::ZyrpDataChunkMessage)               \
    X(FileResponse, msg::ZyrpFileResponseMessage)         \
    X(FileSyncRequest, msg::ZyrpFileSyncRequestMessage)   \
    X(FileSyncResponse, msg::ZyrpFileSyncResponseMessage) \
    X(TextBlock, msg::ZyrpTextBlockMessage)               \
    X(Signal, msg::ZyrpSignalMessage)                     \
    X(Event, evt::ZyrpEvent)
