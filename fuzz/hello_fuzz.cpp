// Reads outside bytes as one HELLO from a peer: the protocol header, the
// message header and its extension header chain, then the HELLO around
// that header, through the message I/O filter over a loopback TCP
// connection. Malformed input must end in a transport or protocol
// exception; a crash, a hang or a huge allocation is a finding.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/protocol/framing/ZyrpHelloMessage.h"
#include "engine/protocol/framing/tests/ZyrpFramingWire.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input is written before it is read: keep within what the
    // socket buffers take.
    if (size > 65536) return 0;
    try {
        zyrptest::Reading r(zyrptest::Bytes(data, data + size));
        std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
        bool end = false;
        header->s_recv(r.io(), &end);
        if (end) return 0;
        std::unique_ptr<ZyrpHelloMessage> hello(ZyrpHelloMessage::createInstance(header.release()));
        hello->s_recv(r.io());
    } catch (const sefo::_rt::SefoException&) {
    } catch (const std::runtime_error&) {
        // No loopback connection to be had: nothing was read.
    }
    return 0;
}
