// Reads outside bytes as one REQUEST from a peer: the protocol header, the
// message header and its extension header chain, then the REQUEST around
// that header with its chain of bodies, through the message I/O filter over
// a local socket pair. Malformed input must end in a transport or
// protocol exception; a crash, a hang or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/protocol/messages/ZyrpRequestMessage.h"
#include "fuzz/ReceivedMessage.h"
#include "sefo/rt/SefoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > zyrfuzz::MOST_INPUT) return 0;
    try {
        zyrfuzz::receive<_zyr::proto::msg::ZyrpRequestMessage>(data, size);
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
