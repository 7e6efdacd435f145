// Hands outside bytes, read as one message from a peer, to the receiving
// side's session adapter as the session does: a FILE REQUEST, DATA CHUNK
// or FILE SYNC RESPONSE in either form or a REQUEST, decoded into
// calls on a facade that only records them. Every path, offset, length and
// digest the peer names passes the adapter; what it cannot take must end
// in one of the system's exceptions.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/protocol/messages/ZyrpMultipleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpMultipleFileSyncResponseMessage.h"
#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleDataChunkMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileRequestMessage.h"
#include "engine/protocol/messages/ZyrpSingleFileSyncResponseMessage.h"
#include "engine/transfer/session/halves/ZyrpSessionResponder_.h"
#include "engine/transfer/session/tests/RecordingResponder.h"
#include "fuzz/ReceivedMessage.h"

namespace {

using namespace _zyr::proto::msg;
using _zyr::driver::transfer::session::ZyrpSessionResponder_;

void handOver(ZyrpSessionResponder_& adapter, const uint8_t* data, size_t size) {
    if (auto m = zyrfuzz::receive<ZyrpSingleFileRequestMessage>(data, size)) return adapter.notifyFileRequest(m.get());
    if (auto m = zyrfuzz::receive<ZyrpMultipleFileRequestMessage>(data, size))
        return adapter.notifyFileRequest(m.get());
    if (auto m = zyrfuzz::receive<ZyrpSingleDataChunkMessage>(data, size)) return adapter.notifyDataChunk(m.get());
    if (auto m = zyrfuzz::receive<ZyrpMultipleDataChunkMessage>(data, size)) return adapter.notifyDataChunk(m.get());
    if (auto m = zyrfuzz::receive<ZyrpSingleFileSyncResponseMessage>(data, size))
        return adapter.notifyFileSyncResponse(m.get());
    if (auto m = zyrfuzz::receive<ZyrpMultipleFileSyncResponseMessage>(data, size))
        return adapter.notifyFileSyncResponse(m.get());
    if (auto m = zyrfuzz::receive<ZyrpRequestMessage>(data, size)) return adapter.notifyRequest(m.get());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    transfertest::RecordingResponder facade;
    for (const bool loopback : {false, true}) {
        ZyrpSessionResponder_ adapter(loopback, false);
        adapter.setSessionDriver(&facade);
        try {
            handOver(adapter, data, size);
        } catch (const sefo::_rt::SefoException&) {
        } catch (const std::runtime_error&) {
            // No socket pair to be had: nothing was read.
        }
    }
    return 0;
}
