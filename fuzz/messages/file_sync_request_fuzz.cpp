// Reads outside bytes as one FILE SYNC REQUEST from a peer, in its single or
// multiple form as the header's type says, through the message I/O filter
// over a local socket pair.
#include <cstddef>
#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleFileSyncRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncRequestMessage.h"
#include "fuzz/ReceivedFileMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace _zyr::proto::msg;
    return zyrfuzz::receiveEitherForm<ZyrpSingleFileSyncRequestMessage, ZyrpMultipleFileSyncRequestMessage>(data, size);
}
