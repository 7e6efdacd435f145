// Reads outside bytes as one FILE REQUEST from a peer, in its single or
// multiple form as the header's type says, through the message I/O filter
// over a local socket pair.
#include <cstddef>
#include <cstdint>

#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "fuzz/ReceivedFileMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace _zyr::proto::msg;
    return zyrfuzz::receiveEitherForm<ZyrpSingleFileRequestMessage, ZyrpMultipleFileRequestMessage>(data, size);
}
