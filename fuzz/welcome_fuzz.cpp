// Reads outside bytes as one WELCOME from a peer: the protocol header, the
// message header and its extension header chain, then the WELCOME around
// that header, through the message I/O filter over a loopback TCP
// connection. Malformed input must end in a transport or protocol
// exception; a crash, a hang or a huge allocation is a finding.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "engine/protocol/framing/ZyrpMessageHeader.h"
#include "engine/protocol/framing/ZyrpMessageIOFilter.h"
#include "engine/protocol/framing/ZyrpWelcomeMessage.h"
#include "engine/transport/ZyrtSocketUtil.h"
#include "engine/transport/tests/ZyrtLoopbackPair.h"
#include "sefo/rt/SefoException.h"

using namespace _zyr::proto::msg;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The whole input is written before it is read: keep within what the
    // socket buffers take.
    if (size > 65536) return 0;
    std::unique_ptr<zyrttest::LoopbackPair> pair;
    try {
        pair = std::make_unique<zyrttest::LoopbackPair>();
    } catch (const std::runtime_error&) {
        return 0;
    }
    for (size_t done = 0; done < size;) {
        const ssize_t n = ::send(pair->client, data + done, size - done, MSG_NOSIGNAL);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    // Closing the client side ends the stream; the filter owns the server side.
    ::close(pair->client);
    try {
        std::unique_ptr<filter::ZyrpMessageIOFilter> io(
            filter::ZyrpMessageIOFilter::createSocketIOFilter(new _zyr::transport::ZyrtSocketUtil(pair->server)));
        pair->server = -1;
        std::unique_ptr<ZyrpMessageHeader> header(ZyrpMessageHeader::createInstance(false));
        bool end = false;
        header->s_recv(io.get(), &end);
        if (end) return 0;
        std::unique_ptr<ZyrpWelcomeMessage> welcome(ZyrpWelcomeMessage::createInstance(header.release()));
        welcome->s_recv(io.get());
    } catch (const sefo::_rt::SefoException&) {}
    return 0;
}
