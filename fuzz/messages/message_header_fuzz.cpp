// Reads outside bytes as one message from a peer: the protocol header, the
// message header and its extension header chain, then a NOP or SIGNAL around
// that header, through the message I/O filter over a local socket
// pair. Malformed input must end in a transport or protocol
// exception; a crash, a hang or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "sefo/rt/SefoException.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input is written before it is read: keep within what the
    // socket buffers take.
    if (size > 65536) return 0;
    try {
        zyrptest::receive(zyrptest::Bytes(data, data + size));
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No socket pair to be had: nothing was read.
    }
    return 0;
}
